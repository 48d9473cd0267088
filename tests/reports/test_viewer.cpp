// The report viewer as print buttons use it: the window, the emptied request,
// errors shown in a box with nothing run, and the export of a PDF.
#include "ReportFixture.h"
#include "core/Requests.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "reports/ReportViewer.h"
#include "reports/Screens.h"
#include "support/TestClinic.h"

#include <QPrintPreviewWidget>
#include <QProcess>
#include <QtTest>

using namespace Reports;

// initTestCase registers the report screens once. cleanup closes every window after each test, so
// no viewer carries into the next test.
class TestViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerReportScreens(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void showsTheRequest();
    void requestWithoutFormulaAfterOneWithFormulaShowsEverything();
    void newRequestReplacesOpenViewer();
    void errorsAreShownAndWindowStaysEmpty_data();
    void errorsAreShownAndWindowStaysEmpty();
    void readsTheWorkingDatabaseOnly();
    void exportsPdf();
};

namespace {

// Fills only the given fields of a request, shows it through the same call the print buttons use,
// then finds the viewer by its screen key. qobject_cast gives null if that screen is missing or is
// not a viewer.
ReportViewer* openViewer(TestClinic& clinic, int number, const QString& formula = QString(),
                         const QString& parameter1 = QString()) {
    ReportRequest request;
    request.Number = number;
    request.SelectionFormula = formula;
    request.Parameter1 = parameter1;
    showReport(request);
    return qobject_cast<ReportViewer*>(clinic.host().find(ScreenKey::ReportViewer));
}

}  // namespace

void TestViewer::showsTheRequest() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    session().ClinicName = "Harbour Clinic";
    // Patient 2 only, with a first parameter that lastReportRun must record exactly as given.
    ReportViewer* viewer = openViewer(clinic, 20, "{patient_details.patientid}=2", "'x'");
    QVERIFY(viewer);
    QCOMPARE(viewer->objectName(), QStringLiteral("frm_Report"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("PATIENTS"));
    QVERIFY(viewer->isWindow());
    QVERIFY(viewer->findChild<QPrintPreviewWidget*>("CRT_VIEWER"));
    QVERIFY(viewer->document());
    // The page's texts are joined into one string so that contains finds substrings.
    // QStringList::contains would need an exact element.
    const QString all = viewer->document()->pageTexts(0).join('\n');
    QVERIFY(all.contains("Sean O'Brien"));
    QVERIFY(!all.contains("Ağaoğlu"));
    QCOMPARE(lastReportRun().Number, 20);
    QCOMPARE(lastReportRun().SelectionFormula, QStringLiteral("{patient_details.patientid}=2"));
    QCOMPARE(lastReportRun().Parameter1, QStringLiteral("'x'"));
    QVERIFY(clinic.messages().seen().isEmpty());
}

void TestViewer::requestWithoutFormulaAfterOneWithFormulaShowsEverything() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    // filter matches substrings across the page's texts, so a size of zero means the word is
    // nowhere on the page.
    QCOMPARE(
        openViewer(clinic, 7, "{diseases.disease_name}='Asthma'")->document()->pageTexts(0).filter("Diabetes").size(),
        0);
    // The next caller gives only the number.
    QVERIFY(openViewer(clinic, 7)->document()->pageTexts(0).contains("Diabetes"));
}

void TestViewer::newRequestReplacesOpenViewer() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    // QPointer becomes null once its object is deleted. settle lets the deferred deletion of the
    // first viewer happen before the check.
    QPointer<ReportViewer> first = openViewer(clinic, 6);
    ReportViewer* second = openViewer(clinic, 7);
    TestClinic::settle();
    QVERIFY(!first);
    QCOMPARE(second->windowTitle(), QStringLiteral("DISEASES"));
}

void TestViewer::errorsAreShownAndWindowStaysEmpty_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("missingDatabase");
    QTest::addColumn<QString>("message");
    QTest::newRow("number 0") << 0 << "" << false << "There is no report number 0";
    QTest::newRow("number 31") << 31 << "" << false << "There is no report number 31";
    // A formula followed by a second statement must be refused as unreadable. The patient count
    // checked at the end shows the delete never ran.
    QTest::newRow("formula it cannot read")
        << 20 << "{patient_details.patientid}=1; delete from patient_details" << false << "cannot be read";
    QTest::newRow("missing database") << 20 << "" << true << "Could not find file";
}

void TestViewer::errorsAreShownAndWindowStaysEmpty() {
    QFETCH(int, number);
    QFETCH(QString, formula);
    QFETCH(bool, missingDatabase);
    QFETCH(QString, message);
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    // A server session does not read the database folder, so the database name in the address is
    // changed, and the expected message becomes that name.
    if (missingDatabase && session().onServer()) {
        // On the server run: a database the server does not have.
        ServerAddress nowhere = ServerAddress::parse(session().ServerAddress);
        nowhere.database = "nowhere";
        session().ServerAddress = nowhere.text();
        message = "nowhere";
    } else if (missingDatabase) {
        session().DatabaseFolder = clinic.programFolder() + "/nowhere";
    }
    ReportViewer* viewer = openViewer(clinic, number, formula);
    QVERIFY(viewer);
    // The window still opens, but with no document, and exactly one information box explains why.
    QVERIFY(!viewer->document());
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().contains(message), qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Harborlind Software"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Information);
    QCOMPARE(clinic.db().scalar("select count(*) from patient_details").toInt(), 3);
}

void TestViewer::readsTheWorkingDatabaseOnly() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    // The program's connection points elsewhere; the report still reads DatabaseFolder.
    QTemporaryDir other;
    // The copy made here is never seeded by the fixture, unlike the clinic's own database.
    TestClinic::copyTemplateTo(other.filePath("clinic.mdb"));
    clinic.db().open(other.filePath("clinic.mdb"));
    ReportViewer* viewer = openViewer(clinic, 27);
    QVERIFY(viewer->document()->pageTexts(0).contains("Filling"));
}

void TestViewer::exportsPdf() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    session().ClinicName = "Harbour Clinic";
    ReportViewer* viewer = openViewer(clinic, 13, "{invoices.inv_id} in [1,2]");
    QTemporaryDir dir;
    const QString path = dir.filePath("invoices");
    // queuePath answers the next save dialog with a path that has no extension. The export writes
    // to that path with ".pdf" appended.
    clinic.messages().queuePath(path);
    viewer->findChild<QAction*>("cmdExportPdf")->trigger();
    const QString text = TestClinic::pdfText(path + ".pdf");
    QVERIFY(text.contains("Invoice 00001"));
    QVERIFY(text.contains("Invoice 00002"));
    QVERIFY(text.contains("Page 2 of 2"));  // one invoice per page
    QVERIFY(text.contains("Harbour Clinic"));
}

QTEST_MAIN(TestViewer)
#include "test_viewer.moc"
