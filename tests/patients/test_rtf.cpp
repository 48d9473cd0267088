// The RTF reader on small documents: paragraphs and tabs, escapes in the code
// page, Unicode with its fallback, nested groups and skipped destinations.
#include "patients/RtfReader.h"

#include <QtTest>

// Each row feeds one RTF byte string through Rtf::toPlainText and compares the whole result, so a
// stray space, newline or dropped character fails the row.
class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
};

void TestRtf::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // \par and \line each give a newline, and \tab gives a tab character.
    QTest::newRow("paragraphs, line, tab")
        << QByteArray("{\\rtf1\\ansi Cholera\\par 001\\tab due\\line to}") << QStringLiteral("Cholera\n001\tdue\nto");
    // The blank after \b ends the control word and is dropped. Of the two blanks after \b0, the
    // first ends the word and the second is text.
    QTest::newRow("delimiter blank is not text")
        << QByteArray("{\\rtf1 \\b bold\\b0  plain}") << QStringLiteral("bold plain");
    QTest::newRow("line breaks in the source are not text")
        << QByteArray("{\\rtf1 Typhoid\r\n fever}") << QStringLiteral("Typhoid fever");
    // Under \ansicpg1252 each \'hh byte is read through that code page, so \'80 comes out as the
    // euro sign.
    QTest::newRow("cp1252 escapes") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 Ren\\'e9 \\'93x\\'94 \\'80}")
                                    << QStringLiteral("René “x” €");
    QTest::newRow("another code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}") << QStringLiteral("Аб");
    QTest::newRow("unicode with one fallback")
        << QByteArray("{\\rtf1 Zo\\u235?\\u-3913?!}") << (QStringLiteral("Zoë") + QChar(0xF0B7) + QStringLiteral("!"));
    QTest::newRow("unicode with two fallbacks, one an escape")
        << QByteArray("{\\rtf1\\uc2 a\\u8364\\'80Eb}") << QStringLiteral("a€b");
    QTest::newRow("uc0 and uc back in the outer group")
        << QByteArray("{\\rtf1 {\\uc0 \\u945 x}\\u946?y}") << QStringLiteral("αxβy");
    QTest::newRow("nested groups keep their text")
        << QByteArray("{\\rtf1 a{\\i b{\\b c}d}e}") << QStringLiteral("abcde");
    QTest::newRow("skipped destinations")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0\\froman Times;}}{\\colortbl;\\red0\\green0\\blue0;}"
               "{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}{\\author A}}"
               "{\\*\\generator Writer;}{\\pict\\pngblip 89504e47}{\\header Page}Body}")
        << QStringLiteral("Body");
    QTest::newRow("unknown starred destination")
        << QByteArray("{\\rtf1 a{\\*\\unknownthing {x} y}b}") << QStringLiteral("ab");
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}") << QStringLiteral("link");
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{a\\}\\\\b\\~c\\-d\\_e}")
                                     << (QStringLiteral("{a}\\b") + QChar(0xA0) + QStringLiteral("cd") + QChar(0x2011) +
                                         QStringLiteral("e"));
    QTest::newRow("named characters") << QByteArray("{\\rtf1 \\lquote a\\rquote \\emdash\\bullet}")
                                      << QStringLiteral("‘a’—•");
    // \bin4 skips the next four bytes unread, braces included, so "}{}b" is not text and the
    // following } closes the picture group.
    QTest::newRow("binary data is skipped") << QByteArray("{\\rtf1 a{\\pict\\bin4 }{}b}c}") << QStringLiteral("ac");
    QTest::newRow("bin in running text") << QByteArray("{\\rtf1 a\\bin3 {}}b}") << QStringLiteral("ab");
    // The extra } is ignored, the unclosed group still yields c, and the cut-off \'9 gives
    // nothing.
    QTest::newRow("unbalanced and cut short") << QByteArray("{\\rtf1 a}}b{c\\'9") << QStringLiteral("abc");
    // Input with no RTF header comes back as its bytes read as cp1252.
    QTest::newRow("not rtf at all") << QByteArray("plain \x93text\x94") << QStringLiteral("plain “text”");
}

void TestRtf::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(Rtf::toPlainText(rtf), expected);
}

QTEST_MAIN(TestRtf)
#include "test_rtf.moc"
