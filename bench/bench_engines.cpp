// The same work on both engines: a SQLite file and a PostgreSQL server on a local
// socket (a throwaway cluster). A screen's statements (a search, an insert-heavy
// save) and the two report builds of bench_reports. Goal: the server within 2x.

#include "BenchSupport.h"
#include "ClinicDataGenerator.h"
#include "backoffice/StaffStore.h"
#include "backoffice/TreatmentStore.h"
#include "core/Db.h"
#include "core/Schema.h"
#include "core/Session.h"
#include "reports/ReportBuilder.h"
#include "support/PgCluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

void fill(DbConnection& c) {
    c.execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,emp_title,"
        "emp_rights) values(2,'Ann','Lee',1,2,1,7,1)");
    bench::addPatients(c, 5000, 1);
    Transaction tx(c);
    for (int i = 1; i <= 2000; ++i)
        c.execute("insert into treatments(treatid,treat_name,treat_price,treat_parentid) values(?,?,?,?)",
                  {i, QStringLiteral("Treatment %1 café").arg(i), 10 + i % 90, 1 + i % 12});
    for (int i = 3; i <= 300; ++i)
        c.execute(
            "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,"
            "emp_title,emp_rights) values(?,?,?,?,?,1,7,9)",
            {i, QStringLiteral("Zoë%1").arg(i), QStringLiteral("Ağaoğlu%1").arg(i), 1 + i % 9, i % 12});
    tx.commit();
}

struct Figures {
    double search = 0, staff = 0, save = 0, report20 = 0, report14 = 0;
};

Figures measure(const QString& reportPath) {
    Figures f;
    TreatmentStore treatments;
    StaffStore staff;
    f.search = bench::timed(50, [&] { treatments.list({QStringLiteral("CAFÉ"), 3}); });
    f.staff = bench::timed(50, [&] { staff.list({QStringLiteral("zoë1")}); });
    int n = 0;
    f.save = bench::timed(20, [&] {
        treatments.insert(QStringLiteral("Saved %1").arg(++n), Money::fromCents(1250), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    });
    ReportRequestData r20;
    r20.Number = 20;
    r20.SelectionFormula = "{patient_details.patientid}<=5000";
    ReportRequestData r14;
    r14.Number = 14;
    r14.Parameter1 = "'Jan 01, 2020'";
    r14.Parameter2 = "'Dec 31, 2026'";
    f.report20 = bench::timed(1, [&] { Reports::buildReport(r20, reportPath, "Harbour Clinic"); });
    f.report14 = bench::timed(1, [&] { Reports::buildReport(r14, reportPath, "Harbour Clinic"); });
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::openFreshClinic(dir);
    fill(db());
    const Figures local = measure(file);
    db().close();

    PgCluster cluster;
    if (!cluster.problem().isEmpty()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(cluster.problem()));
        return 1;
    }
    const ServerAddress server = cluster.freshClinic();
    db().openServer(server);
    fill(db());
    db().exec("analyze");
    session().ServerAddress = server.text();
    const Figures remote = measure(QString());
    db().close();

    auto row = [](const char* what, double a, double b) {
        std::printf("%-42s %9.2f ms %9.2f ms  %5.2fx\n", what, a, b, b / a);
    };
    std::printf("%-42s %12s %12s  %6s\n", "", "SQLite", "PostgreSQL", "ratio");
    row("treatment search (2,000 rows)", local.search, remote.search);
    row("staff search (300 rows, non-ASCII)", local.staff, remote.staff);
    row("treatment save, 10 specialities", local.save, remote.save);
    row("report 20, 5,000 patients (build)", local.report20, remote.report20);
    row("report 14, 5,000 invoices (build)", local.report14, remote.report14);
    return 0;
}
