// Doctors & Staff: the designation rules, the checks in order, and the planner
// places that Save and Edit move, swap or keep.
#include "app/AllModules.h"
#include "backoffice/StaffScreen.h"
#include "core/ScreenKeys.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A missing item fails the test. QVERIFY returns only from this helper, so the calling test goes
// on after the failure has been recorded.
void choose(QWidget* s, const char* box, const QString& text) {
    auto* combo = control<QComboBox>(s, box);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

void pick(QWidget* s, const QString& firstName) {
    // Column 7 of the employee grid holds the first name.
    TestClinic::clickGridRow(control<Grid>(s, "grd_Employee"), {{7, firstName}});
}

// A doctor's planner place is stored in emp_rights.
int place(TestClinic& clinic, const QString& firstName) {
    return clinic.db().scalar("select emp_rights from employees where emp_firstname=?", {firstName}).toInt();
}

// Doctors A (place 2), B (place 5), C (hidden, 0) and the administrator.
void seedDoctors(TestClinic& clinic) {
    // Anna holds place 2, Bo holds place 5, and Cy's 0 keeps him out of the planner. With the one
    // employee the clinic already has (checksInOrder counts 1), there are four rows.
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,"
        "emp_degree,emp_rights,emp_status) values(2,7,'Anna','Lee',1,2,'DDS',2,1),"
        "(3,7,'Bo','Berg',1,1,'MD',5,1),(4,7,'Cy','Dahl',1,1,'MD',0,1)");
}

void fillNewDoctor(QWidget* s, const QString& order) {
    choose(s, "cmb_Title", "Dr.");
    TestClinic::type(control<QLineEdit>(s, "txt_FirstName"), "Zoë");
    TestClinic::type(control<QLineEdit>(s, "txt_LastName"), "O'Hara");
    choose(s, "cmb_Designation", "doctor");
    choose(s, "cmb_Speciality", "Dermatology");
    choose(s, "cmb_Order", order);
}

}  // namespace

class TestStaff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void addTakesAPlace_data();
    void addTakesAPlace();
    void editPlaces_data();
    void editPlaces();
    void pickLoadsTheStoredMember();
    void nonDoctorHasNoSpecialityOrPlace();
    void checksInOrder_data();
    void checksInOrder();
    void search();
    void designationsSortWithoutCase();
};

void TestStaff::addTakesAPlace_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("newPlace");
    QTest::addColumn<int>("bPlace");
    // The places in use are 2 and 5, so the first free place behind them is 6, and the minimum of
    // 9 raises it to 9. With Yes, Bo is moved there and the new doctor takes 5. With No, the new
    // doctor is placed at 9 instead and Bo keeps 5.
    QTest::newRow("Yes moves the holder out") << Answer::Yes << 5 << 9;
    QTest::newRow("No hides the new doctor") << Answer::No << 9 << 5;
}

void TestStaff::addTakesAPlace() {
    QFETCH(Answer, answer);
    QFETCH(int, newPlace);
    QFETCH(int, bPlace);
    TestClinic clinic;
    seedDoctors(clinic);
    QWidget* s = clinic.open(ScreenKey::DoctorsStaff);
    fillNewDoctor(s, "5");
    QVERIFY(control<QPushButton>(s, "cmd_save")->isEnabled());
    // Another workstation can write while the question waits for its answer.
    clinic.checkNoLockWhileAsking();
    clinic.messages().queueAnswer(answer);
    // The queued answer is used for the replace question that this click raises.
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(clinic.messages().seen().first().text,
             QStringLiteral("This place assigned to Bo Berg. You want to replace?"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    QCOMPARE(place(clinic, "Zoë"), newPlace);
    // Moved out of the planner: behind every place in use and at least 9.
    QCOMPARE(place(clinic, "Bo"), bPlace);
    // The stored dept reflects the chosen speciality: Dermatology gives 3, while the Nurse test
    // below stores 0 for "None".
    QCOMPARE(clinic.db()
                 .scalar("select emp_lastname||'/'||emp_dept||'/'||emp_status from employees where emp_firstname='Zoë'")
                 .toString(),
             QStringLiteral("O'Hara/3/1"));
}

void TestStaff::editPlaces_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("order");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("memberPlace");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("otherPlace");
    // Yes swaps the two places: Anna gets 5 and Bo gets Anna's old 2. Choosing her own place still
    // asks the question, naming Anna herself, and with either answer nothing moves. A hidden
    // member taking place 5 does not hand a hidden place back to Bo: with Yes, Bo goes behind the
    // planner to 9. With No, Cy is hidden at 9, not at 0.
    QTest::newRow("swap") << "Anna"
                          << "5" << Answer::Yes << "Bo Berg" << 5 << "Bo" << 2;
    QTest::newRow("no swap keeps the place") << "Anna"
                                             << "5" << Answer::No << "Bo Berg" << 2 << "Bo" << 5;
    QTest::newRow("own place, Yes") << "Anna"
                                    << "2" << Answer::Yes << "Anna Lee" << 2 << "Bo" << 5;
    QTest::newRow("own place, No") << "Anna"
                                   << "2" << Answer::No << "Anna Lee" << 2 << "Bo" << 5;
    QTest::newRow("hidden takes a place, Yes") << "Cy"
                                               << "5" << Answer::Yes << "Bo Berg" << 5 << "Bo" << 9;
    QTest::newRow("hidden takes a place, No") << "Cy"
                                              << "5" << Answer::No << "Bo Berg" << 9 << "Bo" << 5;
}

void TestStaff::editPlaces() {
    QFETCH(QString, member);
    QFETCH(QString, order);
    QFETCH(Answer, answer);
    QFETCH(QString, asked);
    QFETCH(int, memberPlace);
    QFETCH(QString, other);
    QFETCH(int, otherPlace);
    TestClinic clinic;
    seedDoctors(clinic);
    QWidget* s = clinic.open(ScreenKey::DoctorsStaff);
    pick(s, member);
    // Picking a stored member turns on modify and leaves save off.
    QVERIFY(control<QPushButton>(s, "cmd_modify")->isEnabled());
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
    choose(s, "cmb_Order", order);
    clinic.checkNoLockWhileAsking();
    clinic.messages().queueAnswer(answer);
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(clinic.messages().seen().first().text,
             QStringLiteral("This place assigned to %1. You want to replace?").arg(asked));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    QCOMPARE(place(clinic, member), memberPlace);
    QCOMPARE(place(clinic, other), otherPlace);
}

void TestStaff::pickLoadsTheStoredMember() {
    TestClinic clinic;
    // Title 0 "None" shares its code with the box's "Select"; place 12 is behind the planner.
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,"
        "emp_degree,emp_rights,emp_status) values(7,0,'Ola','Nordmann',2,0,'RN, MSc',12,1)");
    QWidget* s = clinic.open(ScreenKey::DoctorsStaff);
    pick(s, "Ola");
    QCOMPARE(control<QComboBox>(s, "cmb_Title")->currentText(), QStringLiteral("None"));
    QCOMPARE(control<QComboBox>(s, "cmb_Designation")->currentText(), QStringLiteral("Nurse"));
    QCOMPARE(control<QComboBox>(s, "cmb_Order")->currentText(), QStringLiteral("Hide"));
    QCOMPARE(control<QLineEdit>(s, "txt_Degree")->text(), QStringLiteral("RN, MSc"));
    QVERIFY(control<QPushButton>(s, "cmd_modify")->isEnabled());
    // Edit without changes keeps him hidden (at the first hidden place) and asks nothing.
    TestClinic::click(control<QPushButton>(s, "cmd_modify"));
    QCOMPARE(clinic.messages().texts(), QStringList{"Stored successfully!!!"});
    // The stored place 12 is rewritten to 9 even though nothing was changed, and title 0 is kept.
    QCOMPARE(clinic.db()
                 .scalar("select emp_title||'/'||emp_rights||'/'||emp_degree from employees where empid=7")
                 .toString(),
             QStringLiteral("0/9/RN, MSc"));
}

void TestStaff::nonDoctorHasNoSpecialityOrPlace() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::DoctorsStaff);
    // Choosing the doctor designation turns on the speciality box and shows its star. Switching to
    // Nurse resets the speciality to None, turns off both the speciality box and the order box,
    // and hides the star.
    choose(s, "cmb_Designation", "doctor");
    QVERIFY(control<QComboBox>(s, "cmb_Speciality")->isEnabled());
    QVERIFY(!control<QLabel>(s, "lbl_Speciality_Star")->isHidden());
    choose(s, "cmb_Speciality", "Dentistry");
    choose(s, "cmb_Designation", "Nurse");
    QCOMPARE(control<QComboBox>(s, "cmb_Speciality")->currentText(), QStringLiteral("None"));
    QVERIFY(!control<QComboBox>(s, "cmb_Speciality")->isEnabled());
    QVERIFY(!control<QComboBox>(s, "cmb_Order")->isEnabled());
    QVERIFY(control<QLabel>(s, "lbl_Speciality_Star")->isHidden());
    choose(s, "cmb_Title", "Ms.");
    TestClinic::type(control<QLineEdit>(s, "txt_FirstName"), "Ingrid");
    TestClinic::type(control<QLineEdit>(s, "txt_LastName"), "Åsen");
    TestClinic::click(control<QPushButton>(s, "cmd_save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    // A non-doctor is stored with dept 0 and the hidden place 9.
    QCOMPARE(clinic.db().scalar("select emp_dept||'/'||emp_rights from employees where emp_lastname='Åsen'").toString(),
             QStringLiteral("0/9"));
    // Listed through the speciality "None".
    auto* grid = control<Grid>(s, "grd_Employee");
    bool listed = false;
    // Column 8 holds the last name. The loop reads rows 1 up to rows().
    for (int row = 1; row <= grid->rows(); ++row) listed = listed || grid->textMatrix(row, 8) == "Åsen";
    QVERIFY(listed);
}

void TestStaff::checksInOrder_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    // Each row breaks one field of an otherwise complete doctor entry and names the message that
    // check gives.
    QTest::newRow("title") << "title"
                           << "Select the Title";
    QTest::newRow("first name") << "first"
                                << "Type the First Name";
    QTest::newRow("last name") << "last"
                               << "Type the Last Name";
    QTest::newRow("designation") << "designation"
                                 << "Select the Deisgnation";
    QTest::newRow("speciality of a doctor") << "speciality"
                                            << "Select the Speciality";
}

void TestStaff::checksInOrder() {
    QFETCH(QString, missing);
    QFETCH(QString, message);
    TestClinic clinic;
    auto* s = qobject_cast<StaffScreen*>(clinic.open(ScreenKey::DoctorsStaff));
    QVERIFY(s);
    fillNewDoctor(s, "Hide");
    if (missing == "title") control<QComboBox>(s, "cmb_Title")->setCurrentIndex(0);
    // A first name made only of spaces counts as missing.
    if (missing == "first") control<QLineEdit>(s, "txt_FirstName")->setText("  ");
    if (missing == "last") control<QLineEdit>(s, "txt_LastName")->clear();
    if (missing == "designation") control<QComboBox>(s, "cmb_Designation")->setCurrentIndex(0);
    if (missing == "speciality") control<QComboBox>(s, "cmb_Speciality")->setCurrentIndex(0);
    // Save stays disabled for incomplete entries; the checks still hold when it is pressed.
    QVERIFY(!control<QPushButton>(s, "cmd_save")->isEnabled());
    // save() is called directly because the button is disabled.
    s->save();
    // Exactly one message shows that the checks stop at the first one that fails.
    QCOMPARE(clinic.messages().texts(), QStringList{message});
    // The count stays at the one employee the clinic starts with.
    QCOMPARE(clinic.db().scalar("select count(*) from employees").toInt(), 1);
}

void TestStaff::search() {
    TestClinic clinic;
    seedDoctors(clinic);
    QWidget* s = clinic.open(ScreenKey::DoctorsStaff);
    // Among Anna Lee, Bo Berg, Cy Dahl and the administrator, only Anna matches "a l". Column 6
    // shows her place, 2.
    TestClinic::type(control<QLineEdit>(s, "txt_s_EmployeeName"), "a l");
    TestClinic::click(control<QPushButton>(s, "cmd_Search"));
    auto* grid = control<Grid>(s, "grd_Employee");
    QCOMPARE(grid->rows(), 1);
    QCOMPARE(grid->textMatrix(1, 7), QStringLiteral("Anna"));
    QCOMPARE(grid->textMatrix(1, 6), QStringLiteral("2"));
    TestClinic::type(control<QLineEdit>(s, "txt_s_EmployeeName"), "nobody");
    TestClinic::click(control<QPushButton>(s, "cmd_Search"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("No search result found"));
    // A list that cannot be read is reported once, not also as an empty result.
    clinic.messages().clear();
    // Dropping the titles table makes the list impossible to read. The single message that follows
    // names that table.
    clinic.db().execute("drop table titles");
    TestClinic::click(control<QPushButton>(s, "cmd_Search"));
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().contains("titles"), qPrintable(clinic.messages().lastText()));
}

void TestStaff::designationsSortWithoutCase() {
    TestClinic clinic;
    QWidget* s = clinic.open(ScreenKey::DoctorsStaff);
    auto* box = control<QComboBox>(s, "cmb_Designation");
    QStringList names;
    // The loop starts at index 1, after "Select".
    for (int i = 1; i < box->count(); ++i) names << box->itemText(i);  // after "Select"
    // The delivered "doctor" is written in lower case; it stands among the D's.
    QStringList sorted = names;
    // The names are compared without regard to case. The test checks that the box already holds
    // them in that order.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);
    QVERIFY(names.indexOf("doctor") < names.indexOf("Nurse"));
}

QTEST_MAIN(TestStaff)
#include "test_staff.moc"
