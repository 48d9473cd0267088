// Time to build and write to PDF: report 20 (patients) for 10,000 patients and
// report 14 (invoices) for 20,000 invoices, goal under 2 s each; and report 13
// (the printed invoice) for one invoice of the 20,000, goal under 30 ms.

#include "ClinicDataGenerator.h"
#include "core/Db.h"
#include "core/Schema.h"
#include "reports/ReportBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("reports.mdb");
    if (!QFileInfo::exists(path)) {
        DbConnection db;
        db.create(path);
        Schema::createTables(db);
        db.execute(
            "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
            "values(2,'Ann','Lee',1,2,1)");
        bench::addPatients(db, 20000, 1);
        db.exec("PRAGMA journal_mode=DELETE");
    }
    struct Case {
        const char* name;
        int number;
        const char* formula;
    };
    const Case cases[] = {{"report 20, 10,000 patients", 20, "{patient_details.patientid}<=10000"},
                          {"report 14, 20,000 invoices", 14, ""},
                          {"report 13, one invoice", 13, "{invoices.inv_id}=10000"}};
    for (const Case& c : cases) {
        ReportRequestData request;
        request.Number = c.number;
        request.SelectionFormula = QString::fromLatin1(c.formula);
        request.Parameter1 = "'Jan 01, 2020'";
        request.Parameter2 = "'Dec 31, 2026'";
        double best = 1e9;
        int pages = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            auto doc = Reports::buildReport(request, path, "Harbour Clinic");
            const QString pdf = QDir(folder).filePath(QStringLiteral("report-%1.pdf").arg(c.number));
            Reports::writePdf(*doc, pdf);
            best = std::min(best, t.nsecsElapsed() / 1e9);
            pages = doc->pageCount();
        }
        const double goal = c.number == 13 ? 0.03 : 2.0;
        std::printf("%-28s %5d pages  %7.3f s  (goal < %g s: %s)\n", c.name, pages, best, goal,
                    best < goal ? "met" : "NOT met");
    }
    return 0;
}
