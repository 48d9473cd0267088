// Report documents written to PDF: every script's text comes back out of the
// file as it went in (written straight for scripts drawn letter by letter, by
// Qt's PDF engine for those that need shaping), every page is there and
// numbered, and a file that cannot be written says so.
#include "reports/GlyphTable.h"
#include "reports/ReportDocument.h"
#include "support/TestClinic.h"

#include <QtTest>

using namespace Reports;

namespace {

// Builds a one-table report with columns Sl and Name. Each of the rows holds "Row n" and the given
// text.
ReportDocument documentWith(const QString& text, int rows = 1) {
    ReportDocument doc;
    doc.clinicName = QStringLiteral("Harbour Clinic");
    doc.caption = QStringLiteral("PATIENT LIST");
    QList<TableRow> list;
    for (int i = 1; i <= rows; ++i) list << TableRow{TableRow::Kind::Data, {QStringLiteral("Row %1").arg(i), text}};
    doc.addTable({{QStringLiteral("Sl"), 1}, {QStringLiteral("Name"), 4}}, list);
    return doc;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a later contains check on it fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Asks pdfinfo for the page count, giving it up to 30 seconds. It returns -1 when the output has
// no Pages line, which fails any compare with a real count.
int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

class TestPdfFile : public QObject {
    Q_OBJECT
private slots:
    void widthsAreQtsWidths_data();
    void widthsAreQtsWidths();
    void textComesBackOut_data();
    void textComesBackOut();
    void everyPageIsNumbered();
    void unwritableFileSaysSo_data();
    void unwritableFileSaysSo();
};

// Layout measures from the table and Qt paints the preview: the two must agree
// to the last fraction, or right-aligned figures would stand off their column.
void TestPdfFile::widthsAreQtsWidths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("inTable");
    // Rows with inTable true must be measured by the table exactly as Qt measures them. The others
    // must be refused with a negative width.
    QTest::newRow("figures") << QStringLiteral("9,999,999,999.99") << false << true;
    QTest::newRow("bold total") << QStringLiteral("Total 135,195.00") << true << true;
    QTest::newRow("kerning pairs") << QStringLiteral("AVAVAV To Ty") << false << true;
    QTest::newRow("accents") << QStringLiteral("Zoë Ağaoğlu, Tromsø") << true << true;
    QTest::newRow("combining mark") << QStringLiteral("Zoe\u0308") << false << false;
    QTest::newRow("arabic") << QStringLiteral("محمد") << false << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false << false;
}

void TestPdfFile::widthsAreQtsWidths() {
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, inTable);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setBold(bold);
    // Kerning is turned off on the one font that both the glyph table and QFontMetricsF read.
    font.setKerning(false);
    const GlyphTable table(QRawFont::fromFont(font));
    QVERIFY(table.isValid());
    // A combining mark, Arabic letters and a tab must not be measured by the table, which signals
    // this with a negative width.
    if (!inTable) {
        QVERIFY(table.width(text) < 0);
        return;
    }
    QCOMPARE(table.width(text), QFontMetricsF(font).horizontalAdvance(text));
}

void TestPdfFile::textComesBackOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("straight");  // written without Qt's PDF engine
    QTest::newRow("latin accents") << QStringLiteral("Zoë Ağaoğlu & Seán O'Brien (3M Clinic)") << true;
    QTest::newRow("letters without marks") << QStringLiteral("Tromsø Łódź Straße Œuvre") << true;
    QTest::newRow("greek and cyrillic") << QStringLiteral("Παπαδόπουλος Кузнецова") << true;
    QTest::newRow("vietnamese") << QStringLiteral("Nguyễn Thị Ánh") << true;
    QTest::newRow("pdf syntax characters") << QStringLiteral("a\\b (c) <d> %e [f] /g") << true;
    QTest::newRow("currency") << QStringLiteral("€ 1,250.50 ₺ £") << true;
    QTest::newRow("combining mark") << QStringLiteral("Zoe\u0308") << false;
    QTest::newRow("hebrew") << QStringLiteral("שלום") << false;
}

// The text goes into both the filter line and the table cell, so it must be found exactly twice in
// the extracted page.
void TestPdfFile::textComesBackOut() {
    QFETCH(QString, text);
    QFETCH(bool, straight);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    ReportDocument doc = documentWith(text);
    doc.filterLine = text;
    doc.writePdf(path);
    // Both sides are put in composed form, since the extracted text may spell ë as one code point
    // or as e plus a combining mark.
    const QString out = TestClinic::pdfText(path).normalized(QString::NormalizationForm_C);
    const QString want = text.normalized(QString::NormalizationForm_C);
    QCOMPARE(out.count(want), 2);  // the filter line and the table cell
    QVERIFY(out.contains(QStringLiteral("Harbour Clinic - PATIENT LIST")));
    // A font name ending in +DejaVuSans-Book must be in the file exactly for the rows marked
    // straight, and absent for text drawn through Qt.
    QCOMPARE(fileBytes(path).contains("+DejaVuSans-Book"), straight);
}

void TestPdfFile::everyPageIsNumbered() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    // 300 rows must spread over more than three pages. The page count the document computes must
    // then equal the one pdfinfo reads from the file.
    ReportDocument doc = documentWith(QStringLiteral("Zoë Ağaoğlu"), 300);
    const int pages = doc.pageCount();
    QVERIFY(pages > 3);
    doc.writePdf(path);
    QCOMPARE(pdfPages(path), pages);
    const QString out = TestClinic::pdfText(path);
    // "Page n of n" appears only on the last page, so finding it shows the final page was numbered
    // with the right total.
    QVERIFY(out.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    // Rows 1, 150 and 300 check the first, a middle and the last page. \s+ allows for the spacing
    // that layout extraction puts between columns.
    for (int row : {1, 150, 300}) QVERIFY(out.contains(QRegularExpression(QStringLiteral("Row %1\\s+Zoë").arg(row))));
}

// There is one row per writing path: Zoë is written straight, and the Hebrew goes through Qt.
void TestPdfFile::unwritableFileSaysSo_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("written straight") << QStringLiteral("Zoë");
    QTest::newRow("through Qt") << QStringLiteral("שלום");
}

void TestPdfFile::unwritableFileSaysSo() {
    QFETCH(QString, text);
    QTemporaryDir dir;
    // The folder part of this path does not exist inside the temporary folder, so writing must
    // fail.
    const QString path = dir.filePath(QStringLiteral("no such folder/list.pdf"));
    ReportDocument doc = documentWith(text);
    try {
        doc.writePdf(path);
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        // Both paths must throw std::runtime_error with this exact message naming the path.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("The file \"%1\" cannot be written.").arg(path));
    }
    // A failed write must leave no file behind.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestPdfFile)
#include "test_pdffile.moc"
