// Patient File: the record with its checks, numbering, diseases and photo, Delete
// of booking patients, the list, the pop-up search, Search and the prints.
#include "app/AllModules.h"
#include "core/Locations.h"
#include "core/PictureStore.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "patients/PatientFileScreen.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Dr. Hana Ito (11), Dr. Omar Said (12); insurers None (1) and Aetna Care (2).
void seed(TestClinic& clinic, int numbering = 1, const QString& prefix = QString()) {
    // Adds doctors 11 and 12 and insurer 2, beside insurer 1 that the clinic already holds.
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
        "values(11,7,'Hana','Ito',1,1,1),(12,7,'Omar','Said',1,1,1)");
    clinic.db().execute(
        "insert into patient_insurances(insid,ins_name,ins_country,ins_status) "
        "values(2,'Aetna Care',1,1)");
    // The numbering mode and prefix go into the session, so each test seeds before it opens the
    // screen.
    session().PatientNumbering = {numbering, prefix};
}

// A stored patient as another desk or an older version left it.
void addPatient(TestClinic& clinic, qint64 id, const QVariant& number, const QString& first, const QString& last,
                qint64 insurer = 1, const QString& insuranceNo = QString(), int status = 1) {
    // The doctor (11), the sex (1) and a mobile number are fixed; only the fields the tests vary
    // are parameters.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_doctor,"
        "patient_insurance,patient_insurance_no,patient_mobileno,patient_sex,patient_status) "
        "values(?,?,?,?,11,?,?,'0555',1,?)",
        {id, first, last, number, insurer, insuranceNo, status});
    // Each stored patient also gets one link to disease 0, the same row a Save writes when no
    // disease is ticked. Its key is the patient id plus 1000, for example 1001 for patient 1.
    clinic.db().execute("insert into patient_diseases(patient_diseaseid,patientid,diseaseid) values(?,?,0)",
                        {id + 1000, id});
}

void choose(QWidget* s, const char* box, const QString& text) {
    auto* combo = control<QComboBox>(s, box);
    const int index = combo->findText(text);
    // A text missing from the box fails the test and prints that text. QVERIFY2 returns from this
    // helper only, so the caller goes on.
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Everything Save requires, with insurer "None".
void fillRequired(QWidget* s, const QString& first, const QString& last) {
    TestClinic::type(control<QLineEdit>(s, "txt_FirstName"), first);
    TestClinic::type(control<QLineEdit>(s, "txt_LastName"), last);
    choose(s, "cmb_Sex", "Female");
    choose(s, "cmb_Doctor", "Hana Ito");
    TestClinic::type(control<QLineEdit>(s, "txt_Mobile"), "0555123");
}

QPushButton* button(QWidget* s, const char* name) {
    return control<QPushButton>(s, name);
}

void pickListRow(QWidget* s, const QString& name) {
    // Column 3 shows the first and last name joined by one blank.
    TestClinic::clickGridRow(control<Grid>(s, "grd_Patient"), {{3, name}});
}

QStringList column(Grid* grid, int col) {
    QStringList texts;
    // Row 0 holds the headers, so the data rows run from 1 to rows().
    for (int row = 1; row <= grid->rows(); ++row) texts << grid->textMatrix(row, col);
    return texts;
}

int count(TestClinic& clinic, const QString& table, const QString& where = "1=1") {
    // where is pasted into the statement as text, so callers pass whole conditions such as
    // "patientid=1".
    return clinic.db().scalar("select count(*) from " + table + " where " + where).toInt();
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestPatientFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void saveStoresTheRecordAsTyped();
    void birthDateStartsEmptyAndIsTyped_data();
    void birthDateStartsEmptyAndIsTyped();
    void insurerNoneLocksInsuranceNumber();
    void duplicateInsuranceNumber();
    void numbering_data();
    void numbering();
    void blankAfterFileNumberIsTheSameNumber_data();
    void blankAfterFileNumberIsTheSameNumber();
    void checksInOrder_data();
    void checksInOrder();
    void diseasesRoundTrip();
    void bookingPatientGetsNumberAndCanBeDeleted();
    void photosOfTwoPatientsNeverCollide();
    void failedPhotoCopyStoresNothing();
    void missingPictureStillLoadsThePatient();
    void failingStatementLeavesNothing();
    void listOrderAndFilters();
    void longListIsReadAsItIsShown();
    void popupFindsFullNameSearchDoesNot();
    void popupFoldsCaseBeyondAscii();
    void prints();
    void emailOpensMailto();
};

void TestPatientFile::saveStoresTheRecordAsTyped() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    QCOMPARE(s->objectName(), QStringLiteral("frm_patient_registration"));
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    // The blanks around the first name are typed on purpose: the stored name has none.
    fillRequired(s, "  Zoë  ", "O'Brien-Ağaoğlu");
    choose(s, "cmb_Title", "Ms.");
    choose(s, "cmb_Nationality", "Ireland");
    choose(s, "cmb_Country", "Turkmenistan");
    choose(s, "cmb_ReferedBy", "Website");
    control<QDateEdit>(s, "dtp_DOB")->setDate(QDate(1990, 2, 28));
    TestClinic::type(control<QLineEdit>(s, "txt_Phone"), "01-234,5");
    // The phone box refuses letters.
    TestClinic::type(control<QLineEdit>(s, "txt_Fax"), "12ab3");
    // Letters are dropped as they are typed, and only the digits stay.
    QCOMPARE(control<QLineEdit>(s, "txt_Fax")->text(), QStringLiteral("123"));
    TestClinic::type(control<QLineEdit>(s, "txt_Email"), "zoe.example.com");
    TestClinic::type(control<QLineEdit>(s, "txt_Comments"), QString(250, QChar(u'é')));
    TestClinic::type(control<QLineEdit>(s, "txt_Emp_Address"), "Rue de l'Église 4");
    // Sixty characters are typed, but the box keeps only 50.
    TestClinic::type(control<QLineEdit>(s, "txt_FirstName"), QString(60, 'A'));
    QCOMPARE(control<QLineEdit>(s, "txt_FirstName")->text().size(), 50);
    // Typed again, so the name that is saved is the short one with blanks around it.
    TestClinic::type(control<QLineEdit>(s, "txt_FirstName"), "  Zoë  ");
    QVERIFY(button(s, "cmd_Save")->isEnabled());
    QVERIFY(!button(s, "cmd_Modify")->isEnabled());
    QVERIFY(!button(s, "cmd_Email")->isEnabled());

    // From here the clinic counts the message boxes shown while a database lock is held;
    // lockedWhileOpen() must report none after the Save.
    clinic.checkNoLockWhileAsking();
    TestClinic::click(button(s, "cmd_Save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    // The success message was shown with no database lock held.
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QSqlQuery row = clinic.db().exec(
        "select patient_firstname,patient_lastname,patient_regno,patient_title,patient_sex,patient_doctor,"
        "patient_insurance,patient_dob,patient_phoneno,patient_fax,patient_email,patient_comments,"
        "patient_emp_address,patient_status,patient_insurance_no from patient_details");
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("Zoë"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("O'Brien-Ağaoğlu"));
    // With mode 1 and an empty table, the first number has five digits padded with zeros.
    QCOMPARE(row.value(2).toString(), QStringLiteral("00001"));
    // Title, sex, doctor and insurer are stored as ids; the chosen texts map to 3, 2, 11 and 1.
    QCOMPARE(row.value(3).toInt(), 3);
    QCOMPARE(row.value(4).toInt(), 2);
    QCOMPARE(row.value(5).toInt(), 11);
    QCOMPARE(row.value(6).toInt(), 1);
    QCOMPARE(row.value(7).toString(), QStringLiteral("1990-02-28"));
    QCOMPARE(row.value(8).toString(), QStringLiteral("01-234,5"));
    QCOMPARE(row.value(9).toString(), QStringLiteral("123"));
    QCOMPARE(row.value(10).toString(), QStringLiteral("zoe.example.com"));
    QCOMPARE(row.value(11).toString(), QString(250, QChar(u'é')));
    QCOMPARE(row.value(12).toString(), QStringLiteral("Rue de l'Église 4"));
    QCOMPARE(row.value(13).toInt(), 1);
    // With insurer 1 ("None") the insurance number is stored empty.
    QCOMPARE(row.value(14).toString(), QString());
    // finish() releases the open query before the Edit below writes to the same table.
    row.finish();

    // The form is empty again, and the list shows the patient; loading it shows what was stored.
    QCOMPARE(control<QLineEdit>(s, "txt_FirstName")->text(), QString());
    // Right after the store, the next number is proposed: 00001 + 1 gives 00002.
    QCOMPARE(control<QLineEdit>(s, "txt_FileNo")->text(), QStringLiteral("00002"));
    pickListRow(s, "Zoë O'Brien-Ağaoğlu");
    QCOMPARE(control<QLineEdit>(s, "txt_LastName")->text(), QStringLiteral("O'Brien-Ağaoğlu"));
    QCOMPARE(control<QComboBox>(s, "cmb_Country")->currentText(), QStringLiteral("Turkmenistan"));
    QCOMPARE(control<QComboBox>(s, "cmb_ReferedBy")->currentText(), QStringLiteral("Website"));
    // The birth date comes back from the database unchanged.
    QCOMPARE(control<QDateEdit>(s, "dtp_DOB")->date(), QDate(1990, 2, 28));
    QVERIFY(button(s, "cmd_Modify")->isEnabled());
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    QVERIFY(button(s, "cmd_View")->isEnabled());
    // An address without "@" is stored as typed but cannot be mailed.
    QVERIFY(!button(s, "cmd_Email")->isEnabled());
    // Delete stays disabled for a patient who has a file number.
    QVERIFY(!button(s, "cmd_Delete")->isEnabled());

    TestClinic::type(control<QLineEdit>(s, "txt_City"), "Cork");
    // Edit writes the changed city into the loaded patient's row.
    TestClinic::click(button(s, "cmd_Modify"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
    QCOMPARE(clinic.db().scalar("select patient_city from patient_details").toString(), QStringLiteral("Cork"));
    QCOMPARE(clinic.db().scalar("select patient_firstname from patient_details").toString(), QStringLiteral("Zoë"));
    // Edit updates the same row instead of adding a second one.
    QCOMPARE(count(clinic, "patient_details"), 1);
}

void TestPatientFile::birthDateStartsEmptyAndIsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // patient_dob, empty for none
    QTest::addColumn<QString>("message");  // the message Save gives
    const QString stored = QStringLiteral("Stored successfully!!!");
    // Accepted forms include the month first or the day first, month names in small letters, and
    // ISO; the last two rows are refused.
    QTest::newRow("left empty") << ""
                                << "" << stored;
    QTest::newRow("as the screen shows it") << "Mar 04, 1990"
                                            << "1990-03-04" << stored;
    QTest::newRow("day first, small letters") << "4 mar 1990"
                                              << "1990-03-04" << stored;
    QTest::newRow("formula form") << "04-Mar-1990"
                                  << "1990-03-04" << stored;
    QTest::newRow("ISO") << "1990-03-04"
                         << "1990-03-04" << stored;
    // A day that does not exist is refused just like text that is no date at all, and nothing is
    // stored.
    QTest::newRow("no such day") << "Feb 30, 1990"
                                 << ""
                                 << "Type the Date of Birth as a date, such as Mar 04, 1990";
    QTest::newRow("not a date") << "soon"
                                << ""
                                << "Type the Date of Birth as a date, such as Mar 04, 1990";
}

void TestPatientFile::birthDateStartsEmptyAndIsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    TestClinic clinic;
    seed(clinic);
    // showActive puts the window on screen, so typing and the Tab key reach the date box.
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    TestClinic::showActive(s);
    auto* dob = control<QDateEdit>(s, "dtp_DOB");
    // The box starts empty, not at a default date.
    QCOMPARE(dob->text(), QString());
    fillRequired(s, "Zoë", "Ağaoğlu");
    TestClinic::type(dob, typed);
    QCOMPARE(dob->text(), typed);
    // Tab moves the focus out of the box before Save is clicked.
    QTest::keyClick(dob, Qt::Key_Tab);
    TestClinic::click(button(s, "cmd_Save"));
    // value(0) is the first message shown, or an empty text when none was shown.
    QCOMPARE(clinic.messages().texts().value(0), message);
    if (!message.startsWith("Stored")) {
        // A refused date writes no patient at all.
        QCOMPARE(count(clinic, "patient_details"), 0);
        return;
    }
    // coalesce turns a missing date into an empty text; left(10) drops any time part that the
    // engine adds.
    QCOMPARE(clinic.db().scalar("select coalesce(patient_dob,'') from patient_details").toString().left(10), stored);
    // Reset for the next patient: the box is empty again.
    QCOMPARE(dob->text(), QString());
}

void TestPatientFile::insurerNoneLocksInsuranceNumber() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* number = control<QLineEdit>(s, "txt_InsuranceNo");
    auto* star = control<QLabel>(s, "lbl_InsMandatory");
    // With insurer "None" the number is neither asked for nor typed.
    QCOMPARE(control<QComboBox>(s, "cmb_Insurance")->currentText(), QStringLiteral("None"));
    QVERIFY(!number->isEnabled());
    QVERIFY(star->isHidden());
    fillRequired(s, "Anna", "Berg");
    QVERIFY(button(s, "cmd_Save")->isEnabled());

    // A real insurer asks for the number; back to "None" empties it.
    choose(s, "cmb_Insurance", "Aetna Care");
    QVERIFY(number->isEnabled());
    QVERIFY(!star->isHidden());
    // A real insurer makes the number required, so Save stays disabled until it is typed.
    QVERIFY(!button(s, "cmd_Save")->isEnabled());
    TestClinic::type(number, "AC-1");
    QVERIFY(button(s, "cmd_Save")->isEnabled());
    choose(s, "cmb_Insurance", "None");
    // Going back to "None" empties the box as well as disabling it, so the number typed before is
    // not stored.
    QCOMPARE(number->text(), QString());
    QVERIFY(!number->isEnabled());
    TestClinic::click(button(s, "cmd_Save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    QCOMPARE(clinic.db().scalar("select patient_insurance_no from patient_details").toString(), QString());
}

void TestPatientFile::duplicateInsuranceNumber() {
    TestClinic clinic;
    seed(clinic);
    // A stored patient with insurer 2 already holds the number typed below.
    addPatient(clinic, 1, "00001", "Ben", "Aalto", 2, "AC-7");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    fillRequired(s, "Cleo", "Brandt");
    choose(s, "cmb_Insurance", "Aetna Care");
    // The typed number has blanks around it and still clashes, so numbers are compared after
    // trimming.
    TestClinic::type(control<QLineEdit>(s, "txt_InsuranceNo"), " AC-7 ");
    clinic.checkNoLockWhileAsking();
    TestClinic::click(button(s, "cmd_Save"));
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("The Insurance Number for the Insurance Company already exist"));
    // The refusal was shown with no database lock held.
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(count(clinic, "patient_details"), 1);
    // A refused Save keeps the form as it was typed.
    QCOMPARE(control<QLineEdit>(s, "txt_FirstName")->text(), QStringLiteral("Cleo"));

    // Ben keeps his own number through an Edit (Cleo's refused record is thrown away).
    clinic.messages().queueAnswer(Answer::Yes);
    // Picking a row while the refused record is still on the form asks a question; the queued Yes
    // lets the record go.
    pickListRow(s, "Ben Aalto");
    TestClinic::type(control<QLineEdit>(s, "txt_City"), "Oulu");
    TestClinic::click(button(s, "cmd_Modify"));
    // Editing the patient who holds the number is not refused as a duplicate of itself.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Edited successfully!!!"));
}

void TestPatientFile::numbering_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // Mode 1 gives five-digit numbers padded with zeros; mode 2 gives the same after the prefix.
    QTest::newRow("empty table") << 1 << "" << QStringList{} << "00001";
    QTest::newRow("prefix on empty table") << 2 << "P" << QStringList{} << "P00001";
    // Past 99999 the number grows to six digits: 99999 + 1 gives "100000".
    QTest::newRow("after 99999") << 1 << "" << QStringList{"99998", "99999"} << "100000";
    // Only numbers with the same prefix count: "Q100005" is ignored, so "P99999" leads to
    // "P100000".
    QTest::newRow("prefix after P99999") << 2 << "P" << QStringList{"P99999", "Q100005"} << "P100000";
}

void TestPatientFile::numbering() {
    QFETCH(int, mode);
    QFETCH(QString, prefix);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    TestClinic clinic;
    seed(clinic, mode, prefix);
    qint64 id = 1;
    for (const QString& number : existing) {
        // The last name is the id as text, so every stored patient is distinct.
        addPatient(clinic, id, number, "Old", QString::number(id));
        ++id;
    }
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* box = control<QLineEdit>(s, "txt_FileNo");
    // The proposed number is on screen as soon as the screen opens, before anything is typed.
    QCOMPARE(box->text(), expected);
    // In modes 1 and 2 the screen gives the number, and it cannot be typed.
    QVERIFY(box->isReadOnly());
    fillRequired(s, "New", "Patient");
    // Save stores exactly the number that was shown.
    TestClinic::click(button(s, "cmd_Save"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    QCOMPARE(clinic.db().scalar("select patient_regno from patient_details where patient_firstname='New'").toString(),
             expected);
}

void TestPatientFile::blankAfterFileNumberIsTheSameNumber_data() {
    QTest::addColumn<bool>("editing");
    QTest::newRow("save") << false;
    QTest::newRow("edit") << true;
}

void TestPatientFile::blankAfterFileNumberIsTheSameNumber() {
    QFETCH(bool, editing);
    TestClinic clinic;
    // Mode 3 leaves the box empty and editable, so the number is typed by hand.
    seed(clinic, 3);
    addPatient(clinic, 1, "123", "Dana", "Cole");
    addPatient(clinic, 2, "200", "Eli", "Dahl");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* box = control<QLineEdit>(s, "txt_FileNo");
    // Unlike modes 1 and 2, the box accepts typing.
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->text(), QString());
    if (editing)
        pickListRow(s, "Eli Dahl");
    else
        fillRequired(s, "Fay", "Eng");
    // "123 " with its trailing blank still matches the stored "123", both for a new patient and
    // for an Edit of another one.
    TestClinic::type(box, "123 ");
    clinic.checkNoLockWhileAsking();
    TestClinic::click(button(s, editing ? "cmd_Modify" : "cmd_Save"));
    // The refusal was shown with no database lock held.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The Patient File # already exists"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    // trim() in the condition counts "123" however it is padded; one row means nothing new was
    // written with that number.
    QCOMPARE(count(clinic, "patient_details", "trim(patient_regno)='123'"), 1);
    QCOMPARE(count(clinic, "patient_details"), 2);

    // A fresh number is stored trimmed.
    TestClinic::type(box, " 124 ");
    TestClinic::click(button(s, editing ? "cmd_Modify" : "cmd_Save"));
    // In the edit row the picked patient's number becomes 124; in the save row a third patient is
    // stored with it.
    QCOMPARE(count(clinic, "patient_details", "patient_regno='124'"), 1);
}

void TestPatientFile::checksInOrder_data() {
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each row spoils one field of an otherwise complete form. The message and the focused control
    // show which check refused the write, and the rows follow the order of the checks.
    QTest::newRow("first name") << "txt_FirstName"
                                << "Type the First Name"
                                << "txt_FirstName";
    QTest::newRow("last name") << "txt_LastName"
                               << "Type the Last Name"
                               << "txt_LastName";
    QTest::newRow("sex") << "cmb_Sex"
                         << "Select the Sex"
                         << "cmb_Sex";
    QTest::newRow("doctor") << "cmb_Doctor"
                            << "Select the Doctor"
                            << "cmb_Doctor";
    QTest::newRow("mobile") << "txt_Mobile"
                            << "Type the Mobile"
                            << "txt_Mobile";
    // A birth date one day after today is refused, just like an empty required field.
    QTest::newRow("future birth date") << "dtp_DOB"
                                       << "The Date of Birth cannot be later than today"
                                       << "dtp_DOB";
}

void TestPatientFile::checksInOrder() {
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    fillRequired(s, "Gus", "Falk");
    // Save stays disabled for an incomplete form; the checks still guard the write.
    if (auto* box = s->findChild<QLineEdit*>(emptied)) box->setText("  ");
    // Only the lookup for the spoiled control's own type finds it, and the other two give null.
    // Index 0 of each combo box counts as nothing chosen, as the "Select" messages show.
    if (auto* combo = s->findChild<QComboBox*>(emptied)) combo->setCurrentIndex(0);
    // Tomorrow, counted from the machine's current date.
    if (auto* date = s->findChild<QDateEdit*>(emptied)) date->setDate(QDate::currentDate().addDays(1));
    qobject_cast<PatientFileScreen*>(s)->save();
    QCOMPARE(clinic.messages().lastText(), message);
    QCOMPARE(count(clinic, "patient_details"), 0);
    QCOMPARE(s->focusWidget(), s->findChild<QWidget*>(focus));
}

void TestPatientFile::diseasesRoundTrip() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    // The disease list of the form, ticked and read through TestClinic.
    auto* list = control<QListWidget>(s, "lst_Disease");
    fillRequired(s, "Hugo", "Gray");
    TestClinic::click(button(s, "cmd_Save"));
    // With nothing ticked, Save still writes one link row, and that row names disease 0.
    QCOMPARE(count(clinic, "patient_diseases", "patientid=1"), 1);
    QCOMPARE(count(clinic, "patient_diseases", "patientid=1 and diseaseid=0"), 1);

    fillRequired(s, "Ida", "Holm");
    TestClinic::tick(list, "Asthma");
    TestClinic::tick(list, "Diabetes");
    TestClinic::click(button(s, "cmd_Save"));
    // Two ticks give exactly two link rows.
    QCOMPARE(count(clinic, "patient_diseases", "patientid=2"), 2);

    pickListRow(s, "Hugo Gray");
    // The disease-0 row loads as no tick at all.
    QCOMPARE(TestClinic::ticked(list), QStringList());
    pickListRow(s, "Ida Holm");
    // The ticks come back in the list's order.
    QCOMPARE(TestClinic::ticked(list), (QStringList{"Asthma", "Diabetes"}));
    list->findItems("Asthma", Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
    TestClinic::click(button(s, "cmd_Modify"));
    // Edit rewrites the links: with one tick left, one row is left, and it names disease 3.
    QCOMPARE(count(clinic, "patient_diseases", "patientid=2"), 1);
    QCOMPARE(count(clinic, "patient_diseases", "patientid=2 and diseaseid=3"), 1);
}

void TestPatientFile::bookingPatientGetsNumberAndCanBeDeleted() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00007", "Jon", "Ivers");
    // As a booking leaves it: no file number, last name one blank.
    addPatient(clinic, 2, QVariant(), "Kai Jensen", " ");
    // The first patient has a number. The second patient, left by a booking, has a null number and
    // a last name of one blank.
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(1,2,11,1,2,'2026-12-14',1),(2,1,11,3,4,'2026-12-14',1)");
    // Each patient has one appointment; only the booking patient's appointment must go with the
    // Delete.
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* del = button(s, "cmd_Delete");
    QVERIFY(!del->isEnabled());
    // The null number shows as an empty cell, listed after the numbered patient.
    QCOMPARE(column(control<Grid>(s, "grd_Patient"), 2), (QStringList{"00007", ""}));

    // The first name holds both words and the last name is a single blank, so the listed name ends
    // in two blanks.
    pickListRow(s, "Kai Jensen  ");
    // Loading a patient without a number proposes the next one after the highest stored: 00007 + 1
    // gives 00008.
    QCOMPARE(control<QLineEdit>(s, "txt_FileNo")->text(), QStringLiteral("00008"));
    // Delete is enabled only for a loaded patient without a file number.
    QVERIFY(del->isEnabled());
    // Add never leaves Delete armed without a loaded patient.
    TestClinic::click(button(s, "cmb_Add"));
    // Add clears the loaded patient, so Delete turns off.
    QVERIFY(!del->isEnabled());

    pickListRow(s, "Kai Jensen  ");
    clinic.checkNoLockWhileAsking();
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::click(del);
    // No leaves both patients in place.
    QCOMPARE(count(clinic, "patient_details"), 2);
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::click(del);
    // The last message is the question that the Yes answered, so no message follows the delete.
    QCOMPARE(clinic.messages().last().text,
             QStringLiteral("All appointments of the patient will also be deleted! Do you want to proceed anyway?"));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    QCOMPARE(count(clinic, "patient_details"), 1);
    // Only the other patient's appointment is left, and the deleted patient's disease link is gone
    // with it.
    QCOMPARE(count(clinic, "appointments"), 1);
    QCOMPARE(count(clinic, "patient_diseases", "patientid=2"), 0);
    QVERIFY(!del->isEnabled());

    // Jon has a number: never deletable.
    pickListRow(s, "Jon Ivers");
    // The numbered patient never arms Delete.
    QVERIFY(!del->isEnabled());
}

void TestPatientFile::photosOfTwoPatientsNeverCollide() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir pictures;
    const QString red = TestClinic::writePicture(pictures.filePath("a"), "photo.jpg", {40, 50}, Qt::red);
    const QString blue = TestClinic::writePicture(pictures.filePath("b"), "photo.jpg", {40, 50}, Qt::blue);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* photo = control<QLabel>(s, "img_Photo");

    // A file that is not a picture is refused by name.
    clinic.messages().queuePath(pictures.filePath("notes.txt"));
    // The file dialog returns the text file's path, and the upload refuses it.
    TestClinic::click(button(s, "cmd_upload"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("Select a image file!!!"));

    // Two patients are saved one after the other, each with a file named photo.jpg from a
    // different folder.
    for (const auto& [first, path] : {std::pair{QStringLiteral("Lena"), red}, std::pair{QStringLiteral("Mia"), blue}}) {
        fillRequired(s, first, "Photo");
        // queuePath supplies the path that the next file dialog returns.
        clinic.messages().queuePath(path);
        TestClinic::click(button(s, "cmd_upload"));
        // The upload shows the picture at once, before any Save.
        QVERIFY(!photo->pixmap().isNull());
        TestClinic::click(button(s, "cmd_Save"));
        QCOMPARE(clinic.messages().lastText(), QStringLiteral("Stored successfully!!!"));
    }
    // The stored name is the patient id plus the upper-cased extension, so files with the same
    // name never meet.
    QCOMPARE(clinic.db().scalar("select patient_image from patient_details where patientid=1").toString(), "1.JPG");
    QCOMPARE(clinic.db().scalar("select patient_image from patient_details where patientid=2").toString(), "2.JPG");
    // The pictures live in the database, not beside it.
    QCOMPARE(PictureStore().bytes("1.JPG"), bytesOf(red));
    QCOMPARE(PictureStore().bytes("2.JPG"), bytesOf(blue));
    // Locations::imagesFolder() must not exist at all after the two stores.
    QVERIFY(!QFileInfo::exists(Locations::imagesFolder()));

    // Loading shows the picture; Clear and Edit store no picture but leave the file.
    pickListRow(s, "Lena Photo");
    // Loading a patient reads the picture back from the database into the label.
    QVERIFY(!photo->pixmap().isNull());
    TestClinic::click(button(s, "cmb_Clear"));
    QVERIFY(photo->pixmap().isNull());
    TestClinic::click(button(s, "cmd_Modify"));
    QCOMPARE(clinic.db().scalar("select patient_image from patient_details where patientid=1").toString(), QString());
    QVERIFY(PictureStore().has("1.JPG"));
    // A picture of another kind replaces the old one, which nobody names any more.
    const QString png = TestClinic::writePicture(pictures.path(), "face.png", {30, 30}, Qt::yellow);
    // The upload after loading the second patient replaces that patient's picture.
    pickListRow(s, "Mia Photo");
    clinic.messages().queuePath(png);
    TestClinic::click(button(s, "cmd_upload"));
    TestClinic::click(button(s, "cmd_Modify"));
    QCOMPARE(clinic.db().scalar("select patient_image from patient_details where patientid=2").toString(), "2.PNG");
    QCOMPARE(PictureStore().bytes("2.PNG"), bytesOf(png));
    // After the change of extension only 2.PNG remains.
    QVERIFY(!PictureStore().has("2.JPG"));
}

void TestPatientFile::failedPhotoCopyStoresNothing() {
    TestClinic clinic;
    seed(clinic);
    QTemporaryDir pictures;
    const QString path = TestClinic::writePicture(pictures.path(), "face.jpg", {40, 50}, Qt::green);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    fillRequired(s, "Nora", "Kahn");
    clinic.messages().queuePath(path);
    TestClinic::click(button(s, "cmd_upload"));
    // The picture goes away between choosing it and saving.
    QVERIFY(QFile::remove(path));
    // The file was really removed, so the Save finds nothing to read.
    clinic.checkNoLockWhileAsking();
    TestClinic::click(button(s, "cmd_Save"));
    // The message names the full path that could not be read; QVERIFY2 prints the actual text when
    // it does not.
    QVERIFY2(clinic.messages().lastText().contains(QStringLiteral("\"%1\" cannot be read").arg(path)),
             qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.lockedWhileOpen(), 0);
    // Neither the patient nor its disease link is written.
    QCOMPARE(count(clinic, "patient_details"), 0);
    QCOMPARE(count(clinic, "patient_diseases"), 0);
    QCOMPARE(control<QLineEdit>(s, "txt_FirstName")->text(), QStringLiteral("Nora"));
}

void TestPatientFile::missingPictureStillLoadsThePatient() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00001", "Olga", "Lind");
    // A name an older version stored, with folder parts that must never leave the picture folder.
    clinic.db().execute("update patient_details set patient_image='..\\..\\etc\\GONE.JPG' where patientid=1");
    // The patient gets disease 2, so the load can be shown to go on past the missing picture.
    clinic.db().execute("update patient_diseases set diseaseid=2 where patientid=1");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    pickListRow(s, "Olga Lind");
    // Only the file name, without its folders, is looked up and named in the message, and the
    // patient still loads.
    QVERIFY2(clinic.messages().lastText().contains("\"GONE.JPG\" is not in the clinic's database"),
             qPrintable(clinic.messages().lastText()));
    // Disease 2 is shown ticked as "Asthma".
    QCOMPARE(TestClinic::ticked(control<QListWidget>(s, "lst_Disease")), QStringList{"Asthma"});
    QCOMPARE(control<QLineEdit>(s, "txt_LastName")->text(), QStringLiteral("Lind"));
    // Edit keeps the plain name.
    TestClinic::click(button(s, "cmd_Modify"));
    QCOMPARE(clinic.db().scalar("select patient_image from patient_details").toString(), QStringLiteral("GONE.JPG"));
}

void TestPatientFile::failingStatementLeavesNothing() {
    TestClinic clinic;
    seed(clinic);
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    // The disease links cannot be written: the patient row before them must go too.
    clinic.db().execute("alter table patient_diseases rename to patient_diseases_kept");
    // With patient_diseases renamed, every write of disease links fails.
    fillRequired(s, "Paul", "Moss");
    TestClinic::click(button(s, "cmd_Save"));
    // The error text names the missing table.
    QVERIFY(clinic.messages().lastText().contains("patient_diseases"));
    QCOMPARE(count(clinic, "patient_details"), 0);
    // The renamed table gets no row, and the patient row written before the failure is gone, so
    // both writes are undone together.
    QCOMPARE(count(clinic, "patient_diseases_kept"), 0);
    // The form keeps what was typed, so the Save can be tried again.
    QCOMPARE(control<QLineEdit>(s, "txt_FirstName")->text(), QStringLiteral("Paul"));
}

void TestPatientFile::listOrderAndFilters() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00002", "Quinn", "Nash");
    addPatient(clinic, 2, "100000", "Rosa", "Ortiz", 2, "AC-1");
    addPatient(clinic, 3, QVariant(), "Sam", "Park");
    addPatient(clinic, 4, "00010", "Tara", "Quist");
    // Status 0 keeps patient 5 out of the list.
    addPatient(clinic, 5, "00011", "Uma", "Ross", 1, QString(), 0);  // inactive
    addPatient(clinic, 6, "00012", "Vera", "Sand");
    // Patient 6 names a doctor who is not among the employees and is left out of the list.
    clinic.db().execute("update patient_details set patient_doctor=99 where patientid=6");  // doctor gone
    // Patient 4 becomes the only female and the only one with doctor 12.
    clinic.db().execute("update patient_details set patient_sex=2,patient_doctor=12 where patientid=4");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* list = control<Grid>(s, "grd_Patient");
    QCOMPARE(list->textMatrix(0, 0), QStringLiteral("No"));
    // Longer numbers come first, then the larger text, and no number comes last: "100000", with
    // six characters, comes before "00010" and "00002".
    QCOMPARE(column(list, 2), (QStringList{"100000", "00010", "00002", ""}));
    // Column 0 numbers the rows from 1.
    QCOMPARE(column(list, 0), (QStringList{"1", "2", "3", "4"}));

    choose(s, "cmb_s_Doctor", "Omar Said");
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(column(list, 3), QStringList{"Tara Quist"});
    // Each filter is set back to "All" before the next one, so only one applies at a time.
    choose(s, "cmb_s_Doctor", "All");
    choose(s, "cmb_s_Insurance", "Aetna Care");
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(column(list, 3), QStringList{"Rosa Ortiz"});
    choose(s, "cmb_s_Insurance", "All");
    TestClinic::click(control<QRadioButton>(s, "optMale"));
    TestClinic::click(button(s, "cmd_search"));
    // The male filter keeps the list order and drops only the female patient.
    QCOMPARE(column(list, 3), (QStringList{"Rosa Ortiz", "Quinn Nash", "Sam Park"}));
    TestClinic::click(control<QRadioButton>(s, "optAll"));
    // The text is matched inside file numbers: "0001" is part of "00010" but not of "00002".
    TestClinic::type(control<QLineEdit>(s, "txt_s_Patient"), "0001");
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(column(list, 3), QStringList{"Tara Quist"});
    // Nothing found: the layout's headers over one empty row.
    TestClinic::type(control<QLineEdit>(s, "txt_s_Patient"), "zzz");
    TestClinic::click(button(s, "cmd_search"));
    // With no match, the headers still come from the layout.
    QCOMPARE(list->textMatrix(0, 3), QStringLiteral("Patient Name"));
    // Id 0 in the single row marks it as empty.
    QCOMPARE(list->idAt(1, 1), 0);
}

void TestPatientFile::longListIsReadAsItIsShown() {
    TestClinic clinic;
    seed(clinic);
    // 450 patients: runs of one number across the page ends, numbers typed with
    // blanks, none, and blanks alone.
    struct Row {
        // The patient id, which breaks ties in the order.
        qint64 id;
        QString number;  // trimmed; empty for none
    };
    QList<Row> expected;
    {
        // All 450 inserts are written together when tx.commit() runs.
        Transaction tx(clinic.db());
        for (qint64 id = 1; id <= 450; ++id) {
            QVariant number;
            // Every ninth id gets no number, and the id after each one gets blanks only. Multiples
            // of 4 share 00042, so that run crosses page ends.
            if (id % 9 == 0) {
                number = QVariant();
            } else if (id % 9 == 1) {
                number = QStringLiteral("  ");
            } else if (id % 4 == 0) {
                number = QStringLiteral("00042");
            } else {
                // Other ids get id*37 mod 1000, with a leading blank when the id divides by 3: id
                // 2 gives "74", id 3 gives " 111".
                number = QStringLiteral("%1%2").arg(id % 3 == 0 ? " " : "").arg(id * 37 % 1000);
            }
            clinic.db().execute(
                "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
                "patient_doctor,patient_insurance,patient_status) values(?,'P',?,?,11,1,1)",
                {id, QString::number(id), number});
            // Numbers are expected trimmed, so "  " and a null number both sort as empty, at the
            // end.
            expected.append({id, number.toString().trimmed()});
        }
        tx.commit();
    }
    // Longer numbers first, then by text, then the newest; without one last.
    std::sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
        // The order of the list. For example "111" (from " 111") comes before "74" because it is
        // longer, and ties fall to the larger id.
        if (a.number.size() != b.number.size()) return a.number.size() > b.number.size();
        if (a.number != b.number) return a.number > b.number;
        return a.id > b.id;
    });
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* list = control<Grid>(s, "grd_Patient");
    // Only the first page is read when the screen opens.
    QCOMPARE(list->rows(), GridModel::kPageRows);

    // Another desk adds a patient at the top while this one scrolls: no row twice.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // Scrolling to the bottom loads the second page once the events are handled.
    QCoreApplication::processEvents();
    QCOMPARE(list->rows(), 2 * GridModel::kPageRows);
    // The new patient's seven-digit number would sort above every stored one.
    addPatient(clinic, 999, "9999999", "New", "Comer");
    // The helper scrolls until the list stops growing and reports 2 here.
    QCOMPARE(TestClinic::scrollGridToEnd(list), 2);
    // The count stays at 450: the added patient appears in no later page, and no row repeats.
    QCOMPARE(list->rows(), 450);
    QList<qint64> ids;
    for (int row = 1; row <= list->rows(); ++row) {
        ids << list->idAt(row, 1);
        // Row numbers run 1, 2, 3 and so on, with no gap across page ends.
        QCOMPARE(list->textMatrix(row, 0), QString::number(row));
    }
    QList<qint64> wanted;
    for (const Row& r : expected) wanted << r.id;
    // The ids come out in exactly the order sorted above.
    QCOMPARE(ids, wanted);

    // A Save reads the first page again, with the new patient on top.
    fillRequired(s, "Zed", "Last");
    // The Save stores a fourth-comer with the next number.
    TestClinic::click(button(s, "cmd_Save"));
    // After the Save the list starts again at its first page.
    QCOMPARE(list->rows(), GridModel::kPageRows);
    QCOMPARE(list->textMatrix(1, 3), QStringLiteral("Zed Last"));
    // The new number is one above the highest: 9999999 + 1 gives "10000000".
    QCOMPARE(list->textMatrix(1, 2), QStringLiteral("10000000"));
    QCOMPARE(list->idAt(2, 1), 999);
    // Patient 999 comes second, and the former first row third.
    QCOMPARE(list->idAt(3, 1), wanted.first());
}

void TestPatientFile::popupFindsFullNameSearchDoesNot() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00001", "Wanda", "Smith");
    addPatient(clinic, 2, "00002", "Xavier", "Smith");
    addPatient(clinic, 3, "00003", "Yara", "Tell", 1, QString(), 0);  // inactive: the pop-up still finds her
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    s->window()->show();
    auto* text = control<QLineEdit>(s, "txt_s_Patient");
    auto* popup = control<Grid>(s, "grd_s_Patient");
    auto* list = control<Grid>(s, "grd_Patient");
    QVERIFY(popup->isHidden());
    TestClinic::type(text, "wanda smi");
    // Typing shows the pop-up at once; a first name with the start of the last name finds one
    // patient.
    QVERIFY(!popup->isHidden());
    // The pop-up's column 2 shows the full name.
    QCOMPARE(column(popup, 2), QStringList{"Wanda Smith"});
    QCOMPARE(popup->textMatrix(0, 2), QStringLiteral("Name"));
    // The inactive patient is found by her first name alone.
    TestClinic::type(text, "yara");
    QCOMPARE(column(popup, 2), QStringList{"Yara Tell"});
    // Escape hides the pop-up.
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(popup->isHidden());
    TestClinic::type(text, "qqqq");
    QCOMPARE(popup->textMatrix(0, 2), QStringLiteral("Patine Name"));
    // With no match the pop-up shows one empty row, with id 0.
    QCOMPARE(popup->idAt(1, 1), 0);

    // Search alone compares first and last name apart: the full name finds nobody.
    TestClinic::type(text, "Wanda Smith");
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(list->idAt(1, 1), 0);

    // Choosing the pop-up row loads the patient and narrows the list to her.
    TestClinic::type(text, "smith");
    // Both patients with that last name are offered, in this order.
    QCOMPARE(column(popup, 2), (QStringList{"Wanda Smith", "Xavier Smith"}));
    TestClinic::clickGridRow(popup, {{2, "Xavier Smith"}});
    // Choosing a row hides the pop-up, puts the full name into the box and loads the patient.
    QVERIFY(popup->isHidden());
    QCOMPARE(text->text(), QStringLiteral("Xavier Smith"));
    // The list shrinks to the chosen patient.
    QCOMPARE(column(list, 3), QStringList{"Xavier Smith"});
    QCOMPARE(control<QLineEdit>(s, "txt_FirstName")->text(), QStringLiteral("Xavier"));
    // Search keeps the chosen patient as long as the text is untouched.
    TestClinic::click(button(s, "cmd_search"));
    QCOMPARE(column(list, 3), QStringList{"Xavier Smith"});
    // Any key forgets the choice: Search then goes by the text.
    TestClinic::typeKeys(text, "x");
    TestClinic::click(button(s, "cmd_search"));
    // After the key press, Search goes by the changed text and finds nobody.
    QCOMPARE(list->idAt(1, 1), 0);
}

void TestPatientFile::popupFoldsCaseBeyondAscii() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00001", "Zoë", "Çelik");
    addPatient(clinic, 2, "00002", "Zoe", "Baker");
    addPatient(clinic, 3, "00003", "Ann", "100%_Real");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    auto* text = control<QLineEdit>(s, "txt_s_Patient");
    auto* popup = control<Grid>(s, "grd_s_Patient");
    // Accents aside: "ZOË" finds both Zoës.
    TestClinic::type(text, "ZOË");
    // Both spellings match: "ZOË" finds "Zoe" as well as "Zoë".
    QCOMPARE(column(popup, 2), (QStringList{"Zoe Baker", "Zoë Çelik"}));
    // The case is folded for "Ç" too, even when mixed with upper-case letters.
    TestClinic::type(text, "çELIK");
    QCOMPARE(column(popup, 2), QStringList{"Zoë Çelik"});
    // Wildcards are plain characters.
    TestClinic::type(text, "%_");
    // "%_" matches only the name that holds those two characters in a row.
    QCOMPARE(column(popup, 2), QStringList{"Ann 100%_Real"});
    // A patient stored after the pop-up was first used is found at once.
    addPatient(clinic, 4, "00004", "Zoë", "Adler");
    TestClinic::type(text, "zoë");
    // The patient stored just before is offered without reopening the screen.
    QCOMPARE(column(popup, 2), (QStringList{"Zoe Baker", "Zoë Adler", "Zoë Çelik"}));
    // Search finds non-ASCII names in any case too.
    TestClinic::type(text, "ÇELIK");
    TestClinic::click(button(s, "cmd_search"));
    // Search matches the upper-case text against the stored mixed-case name.
    QCOMPARE(column(control<Grid>(s, "grd_Patient"), 3), QStringList{"Zoë Çelik"});
    // ... and with accents aside, on both engines.
    TestClinic::type(text, "celik");
    TestClinic::click(button(s, "cmd_search"));
    // Search matches the text without the cedilla too.
    QCOMPARE(column(control<Grid>(s, "grd_Patient"), 3), QStringList{"Zoë Çelik"});
}

void TestPatientFile::prints() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00001", "Abe", "O'Neil");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    TestClinic::click(button(s, "cmd_Report"));
    // The plain list report is number 20.
    QCOMPARE(Reports::lastReportRun().Number, 20);
    // It is limited to active patients.
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QStringLiteral("{patient_details.patient_status}=1"));
    TestClinic::closeAllWindows();

    s = clinic.open(ScreenKey::PatientFile);
    // Grouping by disease selects report 21, and the search text and the sex button join the
    // formula.
    choose(s, "cmb_GroupBy", "Disease");
    TestClinic::type(control<QLineEdit>(s, "txt_s_Patient"), "O'Ne");
    TestClinic::click(control<QRadioButton>(s, "optFemale"));
    TestClinic::click(button(s, "cmd_Report"));
    QCOMPARE(Reports::lastReportRun().Number, 21);
    // Each quote in the search text is doubled in the formula and the text is wrapped in "*" on
    // both sides. It is matched against the first name, last name, mobile and file number, and the
    // female button adds sex=2.
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{patient_details.patient_status}=1 and ({patient_details.patient_firstname} like "
                            "'*O''Ne*' or {patient_details.patient_lastname} like '*O''Ne*' or "
                            "{patient_details.patient_mobileno} like '*O''Ne*' or {patient_details.patient_regno} "
                            "like '*O''Ne*') and {patient_details.patient_sex}=2"));
    TestClinic::closeAllWindows();

    s = clinic.open(ScreenKey::PatientFile);
    pickListRow(s, "Abe O'Neil");
    // View prints report 18 for the loaded patient only.
    TestClinic::click(button(s, "cmd_View"));
    QCOMPARE(Reports::lastReportRun().Number, 18);
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QStringLiteral("{Patient_Details.patientId} = 1"));
    TestClinic::closeAllWindows();

    // Without the Reports right neither print runs.
    clinic.setRights("111111011");
    // The screen is opened again so that it runs under the reduced rights.
    s = clinic.open(ScreenKey::PatientFile);
    pickListRow(s, "Abe O'Neil");
    // The last report number before the refused clicks, used to prove that neither print ran.
    const int before = Reports::lastReportRun().Number;
    TestClinic::click(button(s, "cmd_View"));
    // View is refused with the module message.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to open this module"));
    TestClinic::click(button(s, "cmd_Report"));
    // The list print is refused with the same message.
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to open this module"));
    QCOMPARE(Reports::lastReportRun().Number, before);
    QVERIFY(!TestClinic::visibleWindow("frm_Report"));
}

// Receives the mailto address the Email button hands to the desktop.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in the order received.
    QList<QUrl> urls;
public slots:
    // The slot is called open so that setUrlHandler below can reach it by that name.
    void open(const QUrl& url) { urls << url; }
};

void TestPatientFile::emailOpensMailto() {
    TestClinic clinic;
    seed(clinic);
    addPatient(clinic, 1, "00001", "Bea", "Ruiz");
    MailCatcher catcher;
    // Sends mailto URLs to the catcher instead of the desktop's mail program.
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QWidget* s = clinic.open(ScreenKey::PatientFile);
    pickListRow(s, "Bea Ruiz");
    // An address that has "@" enables Email, even with blanks around it.
    TestClinic::type(control<QLineEdit>(s, "txt_Email"), " bea.ruiz@example.org ");
    QVERIFY(button(s, "cmd_Email")->isEnabled());
    TestClinic::click(button(s, "cmd_Email"));
    // The handler is removed before the checks, so a failing check does not leave it pointing at
    // the catcher.
    QDesktopServices::unsetUrlHandler("mailto");
    QCOMPARE(catcher.urls.size(), 1);
    // The address is sent without the blanks, after the "mailto:" scheme.
    QCOMPARE(catcher.urls.first().toString(), QStringLiteral("mailto:bea.ruiz@example.org"));
}

QTEST_MAIN(TestPatientFile)
#include "test_patientfile.moc"
