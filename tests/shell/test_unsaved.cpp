// Typed work is never thrown away unseen: on every data screen, Add (or the
// screen's close) with unsaved changes asks first; "No" keeps the work, "Yes"
// lets it go. Picking another row asks the same; the main window's exit too.

#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "shell/MainWindow.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"
#include "ui/UnsavedGuard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Matches by prefix and suffix, so the question counts for any screen name between them, such as
// "Patient File".
bool isDiscardQuestion(const QString& text) {
    return text.startsWith(QStringLiteral("The changes you typed in ")) &&
           text.endsWith(QStringLiteral(" are not saved. Discard them?"));
}

// Any other widget type gives an empty string.
QString textOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* note = qobject_cast<QPlainTextEdit*>(box)) return note->toPlainText();
    return {};
}

// Counts only discard questions; information messages and other questions are ignored.
int questions(TestClinic& clinic) {
    int n = 0;
    for (const RecordedMessage& m : clinic.messages().seen())
        if (m.kind == RecordedMessage::Kind::Question && isDiscardQuestion(m.text)) ++n;
    return n;
}

}  // namespace

class TestUnsaved : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void addAndCloseAsk_data();
    void addAndCloseAsk();
    void pickingAnotherRowAsks();
    void untouchedScreensNeverAsk();
    void exitAsksFirst();
    void editButtonsSayWhatTheyDo();
};

void TestUnsaved::addAndCloseAsk_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");  // a box of the record, typed into
    // Clinic data has no Add button, so only its close path is tested.
    QTest::addColumn<QString>("add");  // its Add button; empty: the screen has none
    QTest::addColumn<QString>("text");
    QTest::newRow("diseases") << ScreenKey::Diseases << "txt_DiseaseName"
                              << "cmd_Add"
                              << "Zoë O'Brien";
    QTest::newRow("treatments") << ScreenKey::Treatments << "txt_treat_name"
                                << "cmd_add"
                                << "Zoë O'Brien";
    QTest::newRow("staff") << ScreenKey::DoctorsStaff << "txt_FirstName"
                           << "cmd_Add"
                           << "Zoë O'Brien";
    QTest::newRow("insurers") << ScreenKey::Insurances << "txt_CompanyName"
                              << "cmd_Add"
                              << "Zoë O'Brien";
    QTest::newRow("insurance prices") << ScreenKey::InsurancePrices << "txtprice"
                                      << "cmdadd"
                                      << "1,250.50";
    QTest::newRow("access rights") << ScreenKey::AccessRights << "txtlogin"
                                   << "cmdadd"
                                   << "Zoë O'Brien";
    QTest::newRow("expense categories") << ScreenKey::ExpenseCategory << "txt_exp_name"
                                        << "cmd_Add"
                                        << "Zoë O'Brien";
    QTest::newRow("expenses") << ScreenKey::Expenses << "txt_Description"
                              << "cmd_Add"
                              << "Zoë O'Brien";
    QTest::newRow("patient file") << ScreenKey::PatientFile << "txt_FirstName"
                                  << "cmb_Add"
                                  << "Zoë O'Brien";
    QTest::newRow("medical records") << ScreenKey::MedicalRecords << "txt_Complaints"
                                     << "cmd_Add"
                                     << "Zoë O'Brien";
    QTest::newRow("photo records") << ScreenKey::PhotoRecords << "txt_Notes"
                                   << "cmd_Add"
                                   << "Zoë O'Brien";
    QTest::newRow("invoices") << ScreenKey::Invoices << "txt_InvNo"
                              << "cmd_Add"
                              << "Zoë O'Brien";
    QTest::newRow("clinic data") << ScreenKey::ClinicData << "setup_clinic"
                                 << ""
                                 << "Zoë O'Brien";
}

void TestUnsaved::addAndCloseAsk() {
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(QString, add);
    QFETCH(QString, text);
    TestClinic clinic;
    QWidget* s = clinic.open(key);
    QVERIFY(s);
    auto* typed = TestClinic::child<QWidget>(s, box);
    // The screen is made active before typing, so the keys reach the box.
    TestClinic::showActive(s);
    TestClinic::type(typed, text);
    QCOMPARE(textOf(typed), text);

    if (!add.isEmpty()) {
        auto* addButton = TestClinic::child<QPushButton>(s, add);
        // "No": the work stays.
        clinic.messages().queueAnswer(Answer::No);
        TestClinic::click(addButton);
        // One discard question was asked, and the "No" kept the typed text.
        QCOMPARE(questions(clinic), 1);
        QCOMPARE(textOf(typed), text);
    }
    // Closing the screen: "No" keeps it open with the work, and opening another
    // working screen does not replace it.
    clinic.messages().queueAnswer(Answer::No);
    clinic.host().close(key);
    // The close was refused: the host still holds the same widget, not a new one.
    QCOMPARE(clinic.host().find(key), s);
    QCOMPARE(textOf(typed), text);
    // Referral is used when the screen under test is Diseases, so the other screen is never the
    // one already open.
    const QString other = key == ScreenKey::Diseases ? ScreenKey::Referral : ScreenKey::Diseases;
    clinic.messages().queueAnswer(Answer::No);
    // The question must still be asked when another screen is opened, and the "No" stops that
    // screen from replacing this one.
    QVERIFY(!clinic.open(other));
    QCOMPARE(clinic.host().find(key), s);

    if (!add.isEmpty()) {
        // "Yes": thrown away, and nothing more is asked.
        clinic.messages().queueAnswer(Answer::Yes);
        TestClinic::click(TestClinic::child<QPushButton>(s, add));
        QVERIFY(textOf(typed) != text);
        // Counted after the "Yes", so the second Add must ask no new question now that the form
        // holds no changes.
        const int asked = questions(clinic);
        TestClinic::click(TestClinic::child<QPushButton>(s, add));
        QCOMPARE(questions(clinic), asked);
        QVERIFY(clinic.host().close(key));
    } else {
        clinic.messages().queueAnswer(Answer::Yes);
        QVERIFY(clinic.host().close(key));
    }
    // Every queued answer must have been used, so each expected question was actually asked.
    QCOMPARE(clinic.messages().unanswered(), 0);
}

void TestUnsaved::pickingAnotherRowAsks() {
    TestClinic clinic;
    // Two diseases, so there is a second row to move to; the grid rows are picked by the text in
    // column 2.
    clinic.db().execute("insert into diseases(diseaseid,disease_name) values(41,'Asthma'),(42,'Diabetes')");
    QWidget* s = clinic.open(ScreenKey::Diseases);
    TestClinic::showActive(s);
    auto* grid = TestClinic::child<Grid>(s, "grd_Diseases");
    auto* name = TestClinic::child<QLineEdit>(s, "txt_DiseaseName");
    TestClinic::clickGridRow(grid, {{2, "Asthma"}});
    QCOMPARE(name->text(), QStringLiteral("Asthma"));
    TestClinic::type(name, QStringLiteral("Asthma, allergic"));
    clinic.messages().queueAnswer(Answer::No);
    TestClinic::clickGridRow(grid, {{2, "Diabetes"}});
    // "No" keeps the edited name and does not load Diabetes.
    QCOMPARE(name->text(), QStringLiteral("Asthma, allergic"));
    clinic.messages().queueAnswer(Answer::Yes);
    TestClinic::clickGridRow(grid, {{2, "Diabetes"}});
    QCOMPARE(name->text(), QStringLiteral("Diabetes"));
    // Two questions in all, one for the "No" and one for the "Yes".
    QCOMPARE(questions(clinic), 2);
}

void TestUnsaved::untouchedScreensNeverAsk() {
    TestClinic clinic;
    for (const QString& key : {ScreenKey::PatientFile, ScreenKey::Invoices, ScreenKey::MedicalRecords,
                               ScreenKey::Expenses, ScreenKey::ClinicData}) {
        QWidget* s = clinic.open(key);
        QVERIFY2(s, qPrintable(key));
        TestClinic::showActive(s);
        // The medical record's clock runs on; it is not typed work.
        QTest::qWait(1100);
        // Closing an untouched screen must succeed and must not ask.
        QVERIFY2(clinic.host().close(key), qPrintable(key));
    }
    QCOMPARE(questions(clinic), 0);
}

void TestUnsaved::exitAsksFirst() {
    TestClinic clinic;
    MainWindow window;
    // The window is never shown; its screens are opened through the host directly.
    QWidget* patients = window.host().open(ScreenKey::PatientFile);
    QVERIFY(patients);
    TestClinic::type(TestClinic::child<QLineEdit>(patients, "txt_FirstName"), QStringLiteral("Zoë"));
    clinic.messages().queueAnswer(Answer::No);  // keep the work: no exit question follows
    // With the work kept, the window refuses to close.
    QVERIFY(!window.close());
    QCOMPARE(questions(clinic), 1);
    // Only the discard question is shown, with no exit question after it.
    QCOMPARE(clinic.messages().seen().size(), 1);
    QCOMPARE(clinic.messages().seen().first().text,
             QStringLiteral("The changes you typed in Patient File are not saved. Discard them?"));
    QVERIFY(window.host().find(ScreenKey::PatientFile));
    session().SwitchingUser = true;  // the test's end closes without asking to exit
    // Marks the patient file clean, so the window closing at the end of the test finds no typed
    // work to ask about.
    UnsavedGuard::of(patients)->markClean();
}

// "Edit" stores the picked record's changes; the button says so where the pointer is.
void TestUnsaved::editButtonsSayWhatTheyDo() {
    TestClinic clinic;
    // Counts "Edit" buttons over all 13 screens; at least 12 are required, not one per screen.
    int edits = 0;
    for (const QString& key :
         {ScreenKey::Diseases, ScreenKey::Treatments, ScreenKey::DoctorsStaff, ScreenKey::Insurances,
          ScreenKey::InsurancePrices, ScreenKey::AccessRights, ScreenKey::ExpenseCategory, ScreenKey::Expenses,
          ScreenKey::PatientFile, ScreenKey::MedicalRecords, ScreenKey::PhotoRecords, ScreenKey::Invoices,
          ScreenKey::ClinicData}) {
        QWidget* s = clinic.open(key);
        QVERIFY2(s, qPrintable(key));
        for (QPushButton* b : s->findChildren<QPushButton*>()) {
            if (b->text() != QLatin1String("Edit")) continue;
            ++edits;
            // Every Edit button found must have a tooltip starting "Store the changes"; the
            // failure report names the screen.
            QVERIFY2(b->toolTip().startsWith(QStringLiteral("Store the changes")), qPrintable(key));
        }
        QVERIFY(clinic.host().close(key));
    }
    QVERIFY(edits >= 12);
}

QTEST_MAIN(TestUnsaved)
#include "test_unsaved.moc"
