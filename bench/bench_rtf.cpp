// The ICD-9-CM reference as the Medical Records screen loads it: a generated 5 MB
// RTF file read by the RTF reader and shown in the read-only text box, then one
// Find near its end; and the same reference kept in the clinic's database (what a
// workstation without the file reads). Goal: the whole load under 1 s.

#include "BenchSupport.h"
#include "patients/DiseaseReferenceStore.h"
#include "patients/RtfReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cstdio>

namespace {

// Chapters, codes and descriptions with the markup a word processor writes.
QByteArray generatedReference(qsizetype size) {
    // The header carries font, colour, style and info groups, so the reader must skip these
    // destinations before any text.
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\b Heading 1;}}{\\info{\\title ICD-9-CM}}\n";
    int code = 1;
    // Grows until at least size bytes, so the last entry can overshoot by one entry's length.
    while (rtf.size() < size) {
        // A heading before codes 1, 51, 101 and so on: code / 50 + 1 gives chapter 1 for code 1
        // and chapter 2 for code 51.
        if (code % 50 == 1) rtf += "\\pard\\s1\\b\\fs28 CHAPTER " + QByteArray::number(code / 50 + 1) + "\\b0\\par\n";
        rtf += "\\pard\\plain\\f0\\fs20 {\\b " + QByteArray::number(code).rightJustified(3, '0') +
               "}\\tab Infections caused by {\\i Salmonella} and other organisms \\'96 caf\\'e9 \\u8226? "
               "excludes: conditions of the newborn (760\\'96779)\\par\n"
               "\\pard\\li720 Use additional code to identify the organism\\par\n";
        ++code;
    }
    // The marker comes after every entry, so the Find below has to search nearly the whole text.
    // The last brace closes the group that \rtf1 opened.
    rtf += "\\pard Zymotic end marker\\par}";
    return rtf;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray rtf = generatedReference(5 * 1024 * 1024);
    QTemporaryDir dir;
    bench::openFreshClinic(dir);
    DiseaseReferenceStore references;
    // Stored once, before any timing, so the rounds measure only the reading.
    references.store(rtf);
    double best = 1e18, bestRead = 1e18, bestFind = 1e18, bestStored = 1e18, bestFromDb = 1e18;
    for (int round = 0; round < 3; ++round) {
        QPlainTextEdit box;
        box.resize(500, 400);
        box.show();
        QElapsedTimer t;
        t.start();
        // bestFromDb covers only the bytes arriving from the database. bestStored adds the
        // conversion and the display.
        const QByteArray bytes = references.stored();
        bestFromDb = std::min(bestFromDb, t.nsecsElapsed() / 1e6);
        box.setPlainText(Rtf::toPlainText(bytes));
        // Processing events lets the box lay out and paint, so that work is counted.
        QApplication::processEvents();
        bestStored = std::min(bestStored, t.nsecsElapsed() / 1e6);
    }
    // The best of three rounds is kept, for the file path as for the stored one.
    for (int round = 0; round < 3; ++round) {
        QPlainTextEdit box;
        box.setReadOnly(true);
        box.resize(500, 400);
        box.show();
        QElapsedTimer t;
        t.start();
        const QString text = Rtf::toPlainText(rtf);
        const double read = t.nsecsElapsed() / 1e6;
        box.setPlainText(text);
        QApplication::processEvents();
        const double shown = t.nsecsElapsed() / 1e6;
        t.restart();
        // Without flags the search ignores case, so "zymotic" matches the marker.
        const QTextCursor found = box.document()->find(QStringLiteral("zymotic"), 0);
        const double find = t.nsecsElapsed() / 1e6;
        // A null cursor means text was lost on the way. The run ends with 1 before any figures are
        // printed.
        if (found.isNull()) {
            std::fprintf(stderr, "the end marker was not found\n");
            return 1;
        }
        best = std::min(best, shown);
        bestRead = std::min(bestRead, read);
        bestFind = std::min(bestFind, find);
    }
    std::printf("reference of %.1f MB\n", rtf.size() / 1048576.0);
    std::printf("%-40s %9.1f ms\n", "RTF reader", bestRead);
    std::printf("%-40s %9.1f ms\n", "read and shown (goal < 1000 ms)", best);
    std::printf("%-40s %9.1f ms\n", "Find of the last word", bestFind);
    std::printf("%-40s %9.1f ms\n", "kept in the database: read", bestFromDb);
    std::printf("%-40s %9.1f ms\n", "the same, read and shown (goal < 1000)", bestStored);
    // Only the two read-and-shown figures are judged. The reader alone, the Find and the database
    // read are printed for information.
    const bool met = best < 1000 && bestStored < 1000;
    std::printf("%s\n", met ? "goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
