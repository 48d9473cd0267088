// The three lists of names kept on one screen shape: diseases, referral
// sources and specialities, driven through their controls.
#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "patients/DiseaseStore.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"
#include "ui/NameListScreen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// One row per list screen. It holds the screen key, the expected form name and caption, and the
// object names of the name box, the grid and the delete button, whose spelling differs between
// screens. It also holds the table with its id and name columns.
struct Screen {
    QString key, form, caption, nameBox, grid, deleteButton, table, idColumn, nameColumn;
    QString linkSql;  // makes the entry with id ? used
    // The warning expected when an entry that is in use is deleted.
    QString refusal;
    // True where the screen asks "Are you sure to delete?" before it looks for links, so a Yes
    // must be queued before the link check is reached.
    bool askBeforeCheck;
    // The report number that the print button is expected to run.
    int report;
};

// Built once on first use. The data functions name each row by its caption, and the tests fetch
// the row back by index.
const QList<Screen>& screens() {
    static const QList<Screen> list = {
        {ScreenKey::Diseases, "frm_Diseases", "Diseases", "txt_DiseaseName", "grd_Diseases", "cmd_delete", "diseases",
         "diseaseid", "disease_name", "insert into patient_diseases values(99,1,?)",
         "This disease is linked with patients. You cannot delete", false, 7},
        {ScreenKey::Referral, "frm_Reference", "Referral Sources", "txt_ReferenceName", "grd_Reference", "cmd_delete",
         "reference", "reference_id", "reference_name",
         "insert into patient_details(patientid,patient_firstname,patient_reference) values(99,'X',?)",
         "This referral source is linked with patients. You cannot delete", false, 28},
        {ScreenKey::Specialities, "frm_Departments", "Specialities", "txt_DepartmentName", "grd_Departments",
         "cmd_Delete", "departments", "deptid", "dept_name",
         "insert into treatments(treatid,treat_name,treat_parentid) values(99,'X',?)",
         "This speciality already link with Treatments/Doctors & Staff. You cannot delete", true, 6}};
    return list;
}

// The id and name of the first entry of the seeded list.
std::pair<qint64, QString> firstEntry(TestClinic& clinic, const Screen& s) {
    // The smallest id above 0, so rows with an id of 0 or below are never picked.
    const qint64 id =
        clinic.db().scalar(QString("select min(%1) from %2 where %1>0").arg(s.idColumn, s.table)).toLongLong();
    return {id, clinic.db()
                    .scalar(QString("select %1 from %2 where %3=?").arg(s.nameColumn, s.table, s.idColumn), {id})
                    .toString()};
}

// Clicks the grid row whose name column shows text.
void pickRow(QWidget* screen, const Screen& s, const QString& text) {
    // Column 2 of every one of these grids holds the name, so the row is found by its text.
    TestClinic::clickGridRow(control<Grid>(screen, s.grid), {{2, text}});
}

}  // namespace

class TestNameLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    // Every window is closed after each test function, so a screen from one data row never stays
    // open into the next.
    void cleanup() { TestClinic::closeAllWindows(); }
    void addEditDelete_data();
    void addEditDelete();
    // The three tests share the data rows of addEditDelete, one row per screen.
    void linkedEntryIsNotDeleted_data() { addEditDelete_data(); }
    void linkedEntryIsNotDeleted();
    void linkedWhileAskingIsNotDeleted_data() { addEditDelete_data(); }
    void linkedWhileAskingIsNotDeleted();
    void deleteWithNothingPickedAsksNothing_data() { addEditDelete_data(); }
    void deleteWithNothingPickedAsksNothing();
    void listWithoutAReportHasNoPrint();
    void printNeedsTheReportsRight_data() { addEditDelete_data(); }
    void printNeedsTheReportsRight();
};

void TestNameLists::addEditDelete_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < screens().size(); ++i) QTest::newRow(qPrintable(screens()[i].caption)) << i;
}

void TestNameLists::addEditDelete() {
    QFETCH(int, index);
    const Screen& s = screens()[index];
    TestClinic clinic;
    QWidget* screen = clinic.open(s.key);
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), s.form);
    QCOMPARE(screen->windowTitle(), s.caption);
    auto* name = control<QLineEdit>(screen, s.nameBox);
    auto* save = control<QPushButton>(screen, "cmd_save");
    auto* edit = control<QPushButton>(screen, "cmd_modify");
    QVERIFY(!save->isEnabled());
    QVERIFY(!edit->isEnabled());
    // Blanks alone keep Save disabled, so the name is judged after trimming.
    TestClinic::type(name, "   ");
    QVERIFY(!save->isEnabled());

    // Add: an apostrophe and letters beyond ASCII are stored as typed.
    const QString added = "Zoë's Ağrı";
    // The blanks around the name are dropped: the count below looks for the name without them and
    // finds exactly one row.
    TestClinic::type(name, "  " + added + " ");
    QVERIFY(save->isEnabled());
    QVERIFY(!edit->isEnabled());
    TestClinic::click(save);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored Successfully!!!"));
    const QString count = QString("select count(*) from %1 where %2=?").arg(s.table, s.nameColumn);
    QCOMPARE(clinic.db().scalar(count, {added}).toInt(), 1);
    QCOMPARE(name->text(), QString());
    // Ready for the next name.
    QCOMPARE(screen->focusWidget(), name);

    // Edit: pick the row, rename it.
    pickRow(screen, s, added);
    QCOMPARE(name->text(), added);
    QVERIFY(edit->isEnabled());
    QVERIFY(!save->isEnabled());
    const QString renamed = "Müller & Co \"quoted\"";
    TestClinic::type(name, renamed);
    TestClinic::click(edit);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited Successfully!!!"));
    QCOMPARE(clinic.db().scalar(count, {renamed}).toInt(), 1);
    QCOMPARE(clinic.db().scalar(count, {added}).toInt(), 0);

    // Delete: answered No keeps it, Yes removes it.
    pickRow(screen, s, renamed);
    // The queued answer is taken by the next question box; No must leave the row in place.
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(control<QPushButton>(screen, s.deleteButton));
    QCOMPARE(clinic.messages().last().text, QStringLiteral("Are you sure to delete?"));
    QCOMPARE(clinic.db().scalar(count, {renamed}).toInt(), 1);
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(screen, s.deleteButton));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Deleted Successfully!!!"));
    QCOMPARE(clinic.db().scalar(count, {renamed}).toInt(), 0);
    // Both queued answers were taken.
    QCOMPARE(clinic.messages().unanswered(), 0);
}

void TestNameLists::linkedEntryIsNotDeleted() {
    QFETCH(int, index);
    const Screen& s = screens()[index];
    TestClinic clinic;
    // The first listed entry of the seeded list, linked to something.
    const auto [id, entry] = firstEntry(clinic, s);
    // Marks the entry as in use with the screen's own statement, which binds the entry's id to its
    // single placeholder.
    clinic.db().execute(s.linkSql, {id});
    QWidget* screen = clinic.open(s.key);
    pickRow(screen, s, entry);
    // Without the Yes, a screen that asks first would never reach the link check, and no warning
    // would appear.
    if (s.askBeforeCheck) clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(screen, s.deleteButton));
    QCOMPARE(clinic.messages().lastText(), s.refusal);
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Warning);
    QCOMPARE(clinic.db().scalar(QString("select count(*) from %1 where %2=?").arg(s.table, s.idColumn), {id}).toInt(),
             1);
    QCOMPARE(clinic.messages().unanswered(), 0);
}

void TestNameLists::linkedWhileAskingIsNotDeleted() {
    QFETCH(int, index);
    const Screen& s = screens()[index];
    TestClinic clinic;
    const auto [id, entry] = firstEntry(clinic, s);
    QWidget* screen = clinic.open(s.key);
    pickRow(screen, s, entry);
    // Another desk links the entry while this one asks "Are you sure to delete?".
    DbConnection otherDesk;
    // A second connection writes the link from outside this screen's own database session.
    clinic.connectAnotherDesk(otherDesk);
    // The callback runs while each message is open. Only the confirmation question triggers the
    // write, so the link appears after the screen has asked but before it deletes.
    clinic.messages().whileOpen([&](const RecordedMessage& m) {
        if (m.kind == RecordedMessage::Kind::Question) otherDesk.execute(s.linkSql, {id});
    });
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(control<QPushButton>(screen, s.deleteButton));
    // This refusal can only appear if the link check runs after the Yes has been given.
    QCOMPARE(clinic.messages().lastText(), s.refusal);
    QCOMPARE(clinic.db().scalar(QString("select count(*) from %1 where %2=?").arg(s.table, s.idColumn), {id}).toInt(),
             1);
}

void TestNameLists::deleteWithNothingPickedAsksNothing() {
    QFETCH(int, index);
    const Screen& s = screens()[index];
    TestClinic clinic;
    // The row count before any click, used to prove that no entry was removed.
    const int before = clinic.db().scalar("select count(*) from " + s.table).toInt();
    QWidget* screen = clinic.open(s.key);
    TestClinic::click(control<QPushButton>(screen, s.deleteButton));
    // No question and no other message: Delete does nothing while no row is picked.
    QVERIFY(clinic.messages().seen().isEmpty());
    // An entry picked, then Add: the next Delete has nothing picked either.
    pickRow(screen, s, firstEntry(clinic, s).second);
    // Add clears the pick, so the Delete that follows must stay just as silent.
    TestClinic::click(control<QPushButton>(screen, "cmd_Add"));
    TestClinic::click(control<QPushButton>(screen, s.deleteButton));
    QVERIFY(clinic.messages().seen().isEmpty());
    QCOMPARE(clinic.db().scalar("select count(*) from " + s.table).toInt(), before);
}

void TestNameLists::listWithoutAReportHasNoPrint() {
    TestClinic clinic;
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Plain");
    t.nameBox = QStringLiteral("txt_Name");
    t.gridName = QStringLiteral("grd_Plain");
    // The first text names the grid's columns, separated by "|"; the second holds one number per
    // column.
    t.layout = {QStringLiteral("No|DiseaseId|Disease Name"), QStringLiteral("500|0|6000")};
    NameListScreen plain(t, std::make_unique<DiseaseStore>());
    // reportNumber is still unset here, and the screen hides its print button; setting it below
    // brings the button back.
    QVERIFY(control<QPushButton>(&plain, "cmd_print")->isHidden());
    t.reportNumber = 7;
    NameListScreen printed(t, std::make_unique<DiseaseStore>());
    QVERIFY(!control<QPushButton>(&printed, "cmd_print")->isHidden());
}

void TestNameLists::printNeedsTheReportsRight() {
    QFETCH(int, index);
    const Screen& s = screens()[index];
    // This rights string differs from the one set below in a single position, and with it the
    // print is refused.
    TestClinic clinic("111111011");
    QWidget* screen = clinic.open(s.key);
    TestClinic::click(control<QPushButton>(screen, "cmd_print"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to print the reports"));
    // The refusal comes before any report viewer opens.
    QVERIFY(!clinic.host().find(ScreenKey::ReportViewer));
    clinic.setRights("111111111");
    TestClinic::click(control<QPushButton>(screen, "cmd_print"));
    QVERIFY(clinic.host().find(ScreenKey::ReportViewer));
    // Each screen runs its own report, the number given in its row of the table above.
    QCOMPARE(Reports::lastReportRun().Number, s.report);
    // Refused or printed, the wait cursor is gone afterwards.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestNameLists)
#include "test_namelists.moc"
