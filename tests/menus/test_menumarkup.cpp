// The menu caption markup and the side-bar menus built from it.
#include "menus/MenuMarkup.h"
#include "menus/SideBarMenu.h"
#include "menus/SmallImages.h"

#include <QtTest>

using namespace Menus;

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestMenuMarkup : public QObject {
    Q_OBJECT
private slots:
    void programSideBars();
    void sideBarOptions_data();
    void sideBarOptions();
    void notASideBar();
    void itemCaptions_data();
    void itemCaptions();
    void titleShrinksToFit();
    void menuFromMarkup();
};

// One full program caption covers most options at once: keys are read whatever their case (Font,
// Fsize, Gradient), a bare BOLD is a flag, and colours are decimal numbers. Bcolor:255 gives
// QColor(255,0,0), so the low byte is red.
void TestMenuMarkup::programSideBars() {
    const auto bar =
        parseSideBar("{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}");
    QVERIFY(bar);
    QCOMPARE(bar->kind, SideBarStyle::Kind::Text);
    QCOMPARE(bar->caption, QStringLiteral("MASTERS"));
    QCOMPARE(bar->fontFace, QStringLiteral("Arial"));
    QVERIFY(bar->bold);
    QVERIFY(!bar->italic);
    QCOMPARE(bar->pointSize, 12);
    QCOMPARE(bar->foreground, std::optional<QColor>(QColor(Qt::white)));
    QCOMPARE(bar->background, std::optional<QColor>(QColor(255, 0, 0)));
    QVERIFY(bar->gradient);
    // No WIDTH option is given, so 32 is the default bar width.
    QCOMPARE(bar->width, 32);
}

// Each row gives a side-bar caption, the name of the one property sideBarOptions checks, and the
// expected value; an invalid QVariant means the colour must be absent.
void TestMenuMarkup::sideBarOptions_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("lower case") << "{sidebar:text|caption:Tools|fsize:10}" << "caption" << QVariant("Tools");
    QTest::newRow("width") << "{SIDEBAR:TEXT|WIDTH:40}" << "width" << QVariant(40);
    // A non-numeric WIDTH is ignored rather than rejecting the bar: the width stays at 32 and the
    // later CAPTION:X is still read.
    QTest::newRow("bad width skipped") << "{SIDEBAR:TEXT|WIDTH:wide|CAPTION:X}" << "width" << QVariant(32);
    // Out-of-range sizes are handled unevenly: below 4 falls back to the default 12, not to 4,
    // while above 24 is capped at 24.
    QTest::newRow("size below 4 is 12") << "{SIDEBAR:TEXT|FSIZE:2}" << "size" << QVariant(12);
    QTest::newRow("size above 24 is 24") << "{SIDEBAR:TEXT|FSIZE:40}" << "size" << QVariant(24);
    QTest::newRow("bad size skipped") << "{SIDEBAR:TEXT|FSIZE:big}" << "size" << QVariant(12);
    QTest::newRow("default font") << "{SIDEBAR:TEXT}" << "font" << QVariant("Arial");
    // Colours are in BGR order: 16711680 is 0xFF0000, whose high byte lands in blue, giving
    // QColor(0,0,255).
    QTest::newRow("bgr colour") << "{SIDEBAR:TEXT|BCOLOR:16711680}" << "background" << QVariant(QColor(0, 0, 255));
    // An unreadable colour and NONE both leave the optional background empty instead of failing
    // the parse.
    QTest::newRow("bad colour keeps menu colour") << "{SIDEBAR:TEXT|BCOLOR:red}" << "background" << QVariant();
    QTest::newRow("NONE colour") << "{SIDEBAR:TEXT|BCOLOR:NONE}" << "background" << QVariant();
    QTest::newRow("styles") << "{SIDEBAR:TEXT|ITALIC|UNDERLINE}" << "styles" << QVariant("iu");
    QTest::newRow("unknown option skipped") << "{SIDEBAR:TEXT|SPARKLE|CAPTION:Help}" << "caption" << QVariant("Help");
    // A numeric SIDEBAR value makes a picture bar holding that handle; GRADIENT is still given,
    // but sideBarOptions expects it to be dropped.
    QTest::newRow("picture handle") << "{SIDEBAR:1234|GRADIENT}" << "picture" << QVariant(1234);
    // name(index) is split into the control name and its index, and BCOLOR:BACK sets
    // backgroundFromPicture rather than a colour.
    QTest::newRow("control with index") << "{SIDEBAR:imgLogo(2)|BCOLOR:BACK}" << "control" << QVariant("imgLogo/2");
}

// Only the branch matching the row's field runs, so each row checks one property besides the parse
// succeeding.
void TestMenuMarkup::sideBarOptions() {
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    const auto bar = parseSideBar(caption);
    QVERIFY(bar);
    if (field == "caption") QCOMPARE(bar->caption, value.toString());
    if (field == "width") QCOMPARE(bar->width, value.toInt());
    if (field == "size") QCOMPARE(bar->pointSize, value.toInt());
    if (field == "font") QCOMPARE(bar->fontFace, value.toString());
    if (field == "background") {
        // Whether the optional colour is present must match whether the row gave a value; only
        // then are the colours compared.
        QCOMPARE(bar->background.has_value(), value.isValid());
        if (value.isValid()) QCOMPARE(*bar->background, value.value<QColor>());
    }
    // Builds "i", "u", "iu" or "" from the two flags so one string comparison checks both.
    if (field == "styles") QCOMPARE(QString(bar->italic ? "i" : "") + (bar->underline ? "u" : ""), value.toString());
    if (field == "picture") {
        QCOMPARE(bar->kind, SideBarStyle::Kind::Picture);
        QCOMPARE(bar->pictureHandle, value.toLongLong());
        QVERIFY(!bar->gradient);  // gradients are for text bars
    }
    if (field == "control") {
        QCOMPARE(bar->kind, SideBarStyle::Kind::Control);
        QCOMPARE(bar->controlName + "/" + QString::number(bar->controlIndex), value.toString());
        QVERIFY(bar->backgroundFromPicture);
    }
}

// Anything not opening with the SIDEBAR markup gives an empty result, including an item caption
// with an IMG prefix and the empty string.
void TestMenuMarkup::notASideBar() {
    QVERIFY(!parseSideBar("Clinic Data"));
    QVERIFY(!parseSideBar("{IMG:9}Backup Database"));
    QVERIFY(!parseSideBar(""));
}

// The columns hold the expected text, the shortcut, the icon number with 0 for none, and the
// status, which is 0 with no flag, 1 for |Y and 2 for |N.
void TestMenuMarkup::itemCaptions_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("status");
    QTest::newRow("icon") << "{IMG:9}Backup Database" << "Backup Database" << "" << 9 << 0;
    // An icon number the image set does not hold, such as 36 here, gives icon 0, yet the prefix is
    // still removed from the text.
    QTest::newRow("icon above the count") << "{IMG:36}Backup Database" << "Backup Database" << "" << 0 << 0;
    QTest::newRow("icon 0") << "{IMG:0}Calculator" << "Calculator" << "" << 0 << 0;
    QTest::newRow("icon not a number") << "{IMG:x}Notepad" << "Notepad" << "" << 0 << 0;
    QTest::newRow("status Y") << "{IMG:3|Y}Security Policy" << "Security Policy" << "" << 3 << 1;
    QTest::newRow("status N") << "{IMG:3|N}Security Policy" << "Security Policy" << "" << 3 << 2;
    // A shortcut comes either after a tab or as a trailing word recognised as a key: Ctrl+, SHIFT+
    // or Alt+ combinations, F1 to F15, DEL and PGDN. The case is kept as written.
    QTest::newRow("tab shortcut") << "Exit\tCtrl+Q" << "Exit" << "Ctrl+Q" << 0 << 0;
    QTest::newRow("ctrl in caption") << "Exit Ctrl+Q" << "Exit" << "Ctrl+Q" << 0 << 0;
    QTest::newRow("shift") << "Select all SHIFT+A" << "Select all" << "SHIFT+A" << 0 << 0;
    QTest::newRow("alt") << "Close Alt+F4" << "Close" << "Alt+F4" << 0 << 0;
    QTest::newRow("function key") << "Patient File F3" << "Patient File" << "F3" << 0 << 0;
    QTest::newRow("function key 15") << "Other F15" << "Other" << "F15" << 0 << 0;
    // F16 is past the recognised range, so the whole caption stays as text with no shortcut.
    QTest::newRow("F16 is no shortcut") << "Other F16" << "Other F16" << "" << 0 << 0;
    QTest::newRow("del") << "Remove line DEL" << "Remove line" << "DEL" << 0 << 0;
    QTest::newRow("pgdn") << "Next page PGDN" << "Next page" << "PGDN" << 0 << 0;
    QTest::newRow("icon and tab") << "{IMG:13}Restore Database\tCtrl+R" << "Restore Database" << "Ctrl+R" << 13 << 0;
    QTest::newRow("plain") << "Clinic Data" << "Clinic Data" << "" << 0 << 0;
    // Without a closing brace the prefix is not markup and is kept word for word.
    QTest::newRow("unclosed icon prefix") << "{IMG:9 Backup" << "{IMG:9 Backup" << "" << 0 << 0;
}

void TestMenuMarkup::itemCaptions() {
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(int, icon);
    QFETCH(int, status);
    // The image count is passed in so that icon numbers beyond the set become 0.
    const ItemCaption item = parseItemCaption(caption, kSmallImageCount);
    QCOMPARE(item.text, text);
    QCOMPARE(item.shortcut, shortcut);
    QCOMPARE(item.icon, icon);
    QCOMPARE(item.status, status);
}

// fitSideBarPointSize takes the font, the title, the panel height and the bar width. The title
// runs along the bar, so its horizontal advance at the returned size must fit the height.
void TestMenuMarkup::titleShrinksToFit() {
    const auto bar =
        parseSideBar("{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}");
    const QFont font = bar->font();
    // A tall panel keeps the asked size.
    QCOMPARE(fitSideBarPointSize(font, bar->caption, 1000, bar->width), 12);
    // A short panel shrinks the title until it fits its height.
    QFont probe = font;
    const int shrunk = fitSideBarPointSize(font, bar->caption, 50, bar->width);
    QVERIFY(shrunk < 12);
    QVERIFY(shrunk >= 4);
    probe.setPointSize(shrunk);
    // Either the 4-point floor was reached, or the caption's advance at the shrunk size fits
    // within the 50-pixel panel.
    QVERIFY(shrunk == 4 || QFontMetrics(probe).horizontalAdvance(bar->caption) <= 50);
    // Never below 4 points, however short the panel.
    QCOMPARE(fitSideBarPointSize(font, bar->caption, 5, bar->width), 4);
}

// A side-bar caption gives no action, hence the null return; it becomes the menu's side bar, and
// its width of 32 is reserved as the left contents margin.
void TestMenuMarkup::menuFromMarkup() {
    SideBarMenu menu("Tools");
    QVERIFY(!menu.addMarkupItem("{SIDEBAR:TEXT|CAPTION:Tools|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}"));
    QVERIFY(menu.sideBar());
    QCOMPARE(menu.contentsMargins().left(), 32);
    // An explicit shortcut argument sets the action's shortcut, and originalCaption still returns
    // the unparsed markup.
    QAction* backup = menu.addMarkupItem("{IMG:9}Backup Database", "Ctrl+B");
    QCOMPARE(backup->text(), QStringLiteral("Backup Database"));
    QCOMPARE(backup->shortcut(), QKeySequence("Ctrl+B"));
    QVERIFY(!backup->icon().isNull());
    QCOMPARE(originalCaption(backup), QStringLiteral("{IMG:9}Backup Database"));
    // IMG:99 names no image, so the action has no icon but is still added.
    QAction* odd = menu.addMarkupItem("{IMG:99}Odd");
    QVERIFY(odd->icon().isNull());
    QVERIFY(menu.addMarkupItem("-")->isSeparator());
    // IMG35 is the last name that yields an image; IMG36 gives a null one.
    QVERIFY(!smallImage("IMG35").isNull());
    QVERIFY(smallImage("IMG36").isNull());
    // The title size is checked only after showing, and it must stay between the 4-point floor and
    // the asked 10.
    menu.show();
    QVERIFY(menu.titlePointSize() >= 4);
    QVERIFY(menu.titlePointSize() <= 10);
}

QTEST_MAIN(TestMenuMarkup)
#include "test_menumarkup.moc"
