// The Doctors & Staff entry's rules without its widgets.
#include "backoffice/StaffForm.h"

#include <QtTest>

namespace {

// Every form built here has a chosen title and both names typed, a diacritic and an apostrophe
// among them. Only the designation and the speciality vary. A true speciality sets the speciality
// id to 4 and marks it chosen; false leaves it at 0 and not chosen.
StaffForm member(qint64 designation, bool speciality) {
    StaffForm f;
    f.titleChosen = true;
    f.typed.firstName = QStringLiteral("Zoë");
    f.typed.lastName = QStringLiteral("O'Neil");
    f.typed.designation = designation;
    f.typed.speciality = speciality ? 4 : 0;
    f.specialityChosen = speciality;
    return f;
}

}  // namespace

class TestStaffForm : public QObject {
    Q_OBJECT
private slots:
    void state_data();
    void state();
    void checksInOrder();
    void onlyDoctorsKeepASpeciality();
};

// Each row's last column lists the State flags expected on, in the order state() appends them. For
// example, designation 1 with a speciality in Add mode gives "save star speciality". A nurse (2)
// in Edit mode gives only "modify".
void TestStaffForm::state_data() {
    QTest::addColumn<qint64>("designation");
    QTest::addColumn<bool>("speciality");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("a doctor with a speciality") << qint64(1) << true << false << "save star speciality";
    QTest::newRow("a doctor without one") << qint64(1) << false << false << "star speciality";
    QTest::newRow("a nurse") << qint64(2) << false << true << "modify";
    QTest::newRow("no designation yet") << qint64(0) << false << false << "speciality";
}

// The flags are joined into one string so a single QCOMPARE checks all four at once. The append
// order must match the order used in state_data's strings.
void TestStaffForm::state() {
    QFETCH(qint64, designation);
    QFETCH(bool, speciality);
    QFETCH(bool, edit);
    QFETCH(QString, enabled);
    StaffForm f = member(designation, speciality);
    f.mode = edit ? EditMode::Edit : EditMode::Add;
    const StaffForm::State s = f.state();
    QStringList on;
    if (s.save) on << "save";
    if (s.modify) on << "modify";
    if (s.specialityRequired) on << "star";
    if (s.specialityEditable) on << "speciality";
    QCOMPARE(on.join(' '), enabled);
}

// Each step spoils one more field, working backwards, so each refusal names the earliest failing
// check. The order is title, first name, last name, designation, and then a speciality for a
// doctor.
void TestStaffForm::checksInOrder() {
    StaffForm f = member(1, false);
    QCOMPARE(f.refusal()->field, QStringLiteral("cmb_Speciality"));
    f.typed.designation = 0;
    QCOMPARE(f.refusal()->message, QStringLiteral("Select the Deisgnation"));
    // A single space counts as no last name.
    f.typed.lastName = QStringLiteral(" ");
    QCOMPARE(f.refusal()->field, QStringLiteral("txt_LastName"));
    f.typed.firstName.clear();
    QCOMPARE(f.refusal()->field, QStringLiteral("txt_FirstName"));
    f.titleChosen = false;
    QCOMPARE(f.refusal()->message, QStringLiteral("Select the Title"));
    // A nurse needs no speciality, so an otherwise complete form has no refusal.
    QVERIFY(!member(2, false).refusal());
}

void TestStaffForm::onlyDoctorsKeepASpeciality() {
    // A doctor's chosen speciality is stored as typed.
    QCOMPARE(member(1, true).toStore().speciality, 4);
    StaffForm nurse = member(2, false);
    nurse.typed.speciality = 4;  // left from an earlier choice
    QCOMPARE(nurse.toStore().speciality, 0);
    // The search speciality box is editable for designation 0 and 1 but not for 2.
    QVERIFY(StaffForm::searchSpecialityEditable(0));
    QVERIFY(StaffForm::searchSpecialityEditable(1));
    QVERIFY(!StaffForm::searchSpecialityEditable(2));
}

QTEST_MAIN(TestStaffForm)
#include "test_staffform.moc"
