// Reports to PDF on both engines: report 14 (invoices) over 20,000 invoices,
// report 20 (patients) over 10,000 patients and report 1 (appointments) over
// 300,000 appointments, in milliseconds a page (goal at most 1.2 ms a page:
// report 14 at 20,000 invoices within 1 s, and as fast a page for the longest
// list), and report 13 (one printed invoice), goal under 30 ms.

#include "BothEngines.h"
#include "ClinicDataGenerator.h"
#include "core/Requests.h"
#include "core/Session.h"
#include "reports/ReportBuilder.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Figure {
    double seconds = 0;
    int pages = 0;
};
struct Figures {
    Figure invoices, patients, appointments, invoice;
};

Figure timeReport(int number, const char* formula, const QString& file) {
    ReportRequest request;
    request.Number = number;
    request.SelectionFormula = QString::fromLatin1(formula);
    request.Parameter1 = "'Jan 01, 2020'";
    request.Parameter2 = "'Dec 31, 2026'";
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("report.pdf");
    Figure f{1e9, 0};
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        // The file, or (none) the working database: the server the session names.
        auto doc = Reports::buildReport(request, file, "Harbour Clinic");
        const double built = t.nsecsElapsed() / 1e9;
        doc->pageCount();
        const double laid = t.nsecsElapsed() / 1e9;
        Reports::writePdf(*doc, pdf);
        if (qEnvironmentVariableIsSet("BENCH_SPLIT"))
            std::fprintf(stderr, "report %d: query %.3f s, layout %.3f s, paint %.3f s\n", number, built, laid - built,
                         t.nsecsElapsed() / 1e9 - laid);
        f.seconds = std::min(f.seconds, t.nsecsElapsed() / 1e9);
        f.pages = doc->pageCount();
    }
    return f;
}

Figures measure() {
    // A server report opens the working database the session names: this one.
    const DbConnection::Target target = db().target();
    const QString file = target.engine == Engine::SQLite ? target.path : QString();
    session().ServerAddress = file.isEmpty() ? target.server.text() : QString();
    session().ServerPassword = target.password;
    return {timeReport(14, "", file), timeReport(20, "{patient_details.patientid}<=10000", file),
            timeReport(1, "", file), timeReport(13, "{invoices.inv_id}=10000", file)};
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto [local, server] = bench::onBothEngines(
        [](DbConnection& c) {
            c.execute(
                "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status) "
                "values(2,'Ann','Lee',1,2,1)");
            bench::addPatients(c, 20000, 1);
            // 100 slots of ten minutes; 100 appointments a day for two doctors.
            c.execute("delete from timings");
            for (int t = 1; t <= 100; ++t)
                c.execute("insert into timings(timeid,time_value) values(?,?)",
                          {t, QTime(7, 0).addSecs((t - 1) * 600).toString("hh:mm AP")});
            bench::addAppointments(c, 300000, 20000, 1, 2, 100, QDate(2018, 1, 1));
        },
        measure);
    std::printf("%-34s %24s %24s\n", "", "SQLite", "PostgreSQL");
    bool met = true;
    const auto row = [&](const char* what, Figure Figures::*which, bool perPage) {
        const Figure a = local.*which;
        const Figure b = server ? (*server).*which : Figure{};
        if (perPage) {
            const double ma = a.seconds * 1000 / std::max(1, a.pages), mb = b.seconds * 1000 / std::max(1, b.pages);
            std::printf("%-34s %5d p %6.3f s %5.2f ms/p %5d p %6.3f s %5.2f ms/p\n", what, a.pages, a.seconds, ma,
                        b.pages, b.seconds, mb);
            met = met && ma <= 1.2 && (!server || mb <= 1.2);
        } else {
            std::printf("%-34s %16.1f ms %21.1f ms\n", what, a.seconds * 1000, b.seconds * 1000);
            met = met && a.seconds < 0.03 && (!server || b.seconds < 0.03);
        }
    };
    row("report 14, 20,000 invoices", &Figures::invoices, true);
    row("report 20, 10,000 patients", &Figures::patients, true);
    row("report 1, 300,000 appointments", &Figures::appointments, true);
    row("report 13, one invoice (< 30 ms)", &Figures::invoice, false);
    std::printf("%s (goal: at most 1.2 ms a page)\n", met ? "goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
