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

class TestViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerReportScreens(); }
    void cleanup() { TestClinic::closeAllWindows(); }
    void showsRequestAndEmptiesIt();
    void requestWithoutFormulaAfterOneWithFormulaShowsEverything();
    void newRequestReplacesOpenViewer();
    void errorsAreShownAndWindowStaysEmpty_data();
    void errorsAreShownAndWindowStaysEmpty();
    void readsTheWorkingDatabaseOnly();
    void exportsPdf();
};

namespace {

ReportViewer* openViewer(TestClinic& clinic) {
    showReport();
    return qobject_cast<ReportViewer*>(clinic.host().find(ScreenKey::ReportViewer));
}

}  // namespace

void TestViewer::showsRequestAndEmptiesIt() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    session().ClinicName = "Harbour Clinic";
    ReportRequest() = {};
    ReportRequest().Number = 20;
    ReportRequest().SelectionFormula = "{patient_details.patientid}=2";
    ReportRequest().Parameter1 = "'x'";
    ReportViewer* viewer = openViewer(clinic);
    QVERIFY(viewer);
    QCOMPARE(viewer->objectName(), QStringLiteral("frm_Report"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("PATIENTS"));
    QVERIFY(viewer->isWindow());
    QVERIFY(viewer->findChild<QPrintPreviewWidget*>("CRT_VIEWER"));
    QVERIFY(viewer->document());
    const QString all = viewer->document()->pageTexts(0).join('\n');
    QVERIFY(all.contains("Sean O'Brien"));
    QVERIFY(!all.contains("Ağaoğlu"));
    QCOMPARE(ReportRequest().Number, 20);
    QVERIFY(ReportRequest().SelectionFormula.isEmpty());
    QVERIFY(ReportRequest().Parameter1.isEmpty());
    QVERIFY(clinic.messages().seen().isEmpty());
}

void TestViewer::requestWithoutFormulaAfterOneWithFormulaShowsEverything() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    ReportRequest() = {};
    ReportRequest().Number = 7;
    ReportRequest().SelectionFormula = "{diseases.disease_name}='Asthma'";
    QCOMPARE(openViewer(clinic)->document()->pageTexts(0).filter("Diabetes").size(), 0);
    // The next caller sets only the number.
    ReportRequest().Number = 7;
    QVERIFY(openViewer(clinic)->document()->pageTexts(0).contains("Diabetes"));
}

void TestViewer::newRequestReplacesOpenViewer() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    ReportRequest() = {};
    ReportRequest().Number = 6;
    QPointer<ReportViewer> first = openViewer(clinic);
    ReportRequest().Number = 7;
    ReportViewer* second = openViewer(clinic);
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
    QTest::newRow("number 29") << 29 << "" << false << "There is no report number 29";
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
    if (missingDatabase && session().onServer()) {
        // On the server run: a database the server does not have.
        ServerAddress nowhere = ServerAddress::parse(session().ServerAddress);
        nowhere.database = "nowhere";
        session().ServerAddress = nowhere.text();
        message = "nowhere";
    } else if (missingDatabase) {
        session().DatabaseFolder = clinic.programFolder() + "/nowhere";
    }
    ReportRequest() = {};
    ReportRequest().Number = number;
    ReportRequest().SelectionFormula = formula;
    ReportViewer* viewer = openViewer(clinic);
    QVERIFY(viewer);
    QVERIFY(!viewer->document());
    QCOMPARE(clinic.messages().texts().size(), 1);
    QVERIFY2(clinic.messages().lastText().contains(message), qPrintable(clinic.messages().lastText()));
    QCOMPARE(clinic.messages().last().title, QStringLiteral("Harborlind Software"));
    QCOMPARE(clinic.messages().last().icon, MessageIcon::Information);
    QCOMPARE(clinic.db().scalar("select count(*) from patient_details").toInt(), 3);
    QVERIFY(ReportRequest().SelectionFormula.isEmpty());
}

void TestViewer::readsTheWorkingDatabaseOnly() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    // The program's connection points elsewhere; the report still reads DatabaseFolder.
    QTemporaryDir other;
    TestClinic::copyTemplateTo(other.filePath("clinic.mdb"));
    clinic.db().open(other.filePath("clinic.mdb"));
    ReportRequest() = {};
    ReportRequest().Number = 27;
    ReportViewer* viewer = openViewer(clinic);
    QVERIFY(viewer->document()->pageTexts(0).contains("Filling"));
}

void TestViewer::exportsPdf() {
    TestClinic clinic;
    ReportFixture::seed(clinic.db());
    session().ClinicName = "Harbour Clinic";
    ReportRequest() = {};
    ReportRequest().Number = 13;
    ReportRequest().SelectionFormula = "{invoices.inv_id} in [1,2]";
    ReportViewer* viewer = openViewer(clinic);
    QTemporaryDir dir;
    const QString path = dir.filePath("invoices");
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
