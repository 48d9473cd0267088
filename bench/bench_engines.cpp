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

// Employee 2 goes in alone, then 5,000 generated patients in their own transaction, then 2,000
// treatments and employees 3..300 in one more transaction. Treatment names carry "café" and staff
// names carry non-ASCII letters, which the searches in measure look for.
void fill(DbConnection& c) {
    c.execute(
        "insert into employees(empid,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,emp_title,"
        "emp_rights) values(2,'Ann','Lee',1,2,1,7,1)");
    bench::addPatients(c, 5000, 1);
    Transaction tx(c);
    // Price and parent come from the id's remainders: treatment 95 costs 10 + 5 = 15 and has
    // parent 1 + 11 = 12.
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

// All figures are milliseconds per call, as bench::timed returns them.
struct Figures {
    double search = 0, staff = 0, save = 0, report20 = 0, report14 = 0;
    // The same store writes with the audit trail recording and not.
    double saveUnaudited = 0, change = 0, changeUnaudited = 0;
};

// reportPath is the clinic file on SQLite and an empty string on the server.
Figures measure(const QString& reportPath) {
    Figures f;
    TreatmentStore treatments;
    StaffStore staff;
    // The treatment term is upper case while the stored names say "café"; the staff term is lower
    // case while the stored names start "Zoë".
    f.search = bench::timed(50, [&] { treatments.list({QStringLiteral("CAFÉ"), 3}); });
    f.staff = bench::timed(50, [&] { staff.list({QStringLiteral("zoë1")}); });
    int n = 0;
    // With and without the audit trail in turns, best of each: the two differ by
    // less than the noise of one round.
    Treatment t = *treatments.get(1);
    const auto save = [&] {
        // ++n gives every insert a new name: "Saved 1", "Saved 2", and so on.
        treatments.insert(QStringLiteral("Saved %1").arg(++n), Money::fromCents(1250), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    };
    // A change of one row: the audit row lists the changed columns' old and new values.
    const auto change = [&] {
        // The price rises by one cent on each call, so every update changes the stored value.
        t.price = t.price + Money::fromCents(1);
        treatments.update(t);
    };
    // Starting at 1e18 lets the first round's figures win every min.
    f.save = f.saveUnaudited = f.change = f.changeUnaudited = 1e18;
    // Each round times audited work, then unaudited work, then turns the trail back on, so the
    // report builds after the loop run with it recording.
    for (int round = 0; round < 15; ++round) {
        f.save = std::min(f.save, bench::timed(10, save));
        f.change = std::min(f.change, bench::timed(50, change));
        db().setAuditOn(false);
        f.saveUnaudited = std::min(f.saveUnaudited, bench::timed(10, save));
        f.changeUnaudited = std::min(f.changeUnaudited, bench::timed(50, change));
        db().setAuditOn(true);
    }
    ReportRequest r20;
    r20.Number = 20;
    // This selects all 5,000 generated patients.
    r20.SelectionFormula = "{patient_details.patientid}<=5000";
    ReportRequest r14;
    r14.Number = 14;
    r14.Parameter1 = "'Jan 01, 2020'";
    r14.Parameter2 = "'Dec 31, 2026'";
    // One build per round; timed keeps the best of three.
    f.report20 = bench::timed(1, [&] { Reports::buildReport(r20, reportPath, "Harbour Clinic"); });
    f.report14 = bench::timed(1, [&] { Reports::buildReport(r14, reportPath, "Harbour Clinic"); });
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Set before the application is created, so the report builds run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::openFreshClinic(dir);
    // Set again after each open, because the server connection is a new one.
    db().setAuditActor(QStringLiteral("bench"), QStringLiteral("bench-desk"));
    fill(db());
    const Figures local = measure(file);
    db().close();

    PgCluster cluster;
    // Unlike onBothEngines, a missing server ends this program with status 1.
    if (!cluster.problem().isEmpty()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(cluster.problem()));
        return 1;
    }
    const ServerAddress server = cluster.freshClinic();
    db().openServer(server);
    db().setAuditActor(QStringLiteral("bench"), QStringLiteral("bench-desk"));
    fill(db());
    // A new server database has no statistics until it is analysed.
    db().exec("analyze");
    // Report builds on the server get an empty path and reach the server through the session
    // instead.
    session().ServerAddress = server.text();
    const Figures remote = measure(QString());
    db().close();

    auto row = [](const char* what, double a, double b) {
        // The ratio is server over file: 3 ms against 2 ms prints 1.50x.
        std::printf("%-42s %9.2f ms %9.2f ms  %5.2fx\n", what, a, b, b / a);
    };
    std::printf("%-42s %12s %12s  %6s\n", "", "SQLite", "PostgreSQL", "ratio");
    row("treatment search (2,000 rows)", local.search, remote.search);
    row("staff search (300 rows, non-ASCII)", local.staff, remote.staff);
    row("treatment save, 10 specialities", local.save, remote.save);
    // The overhead is a percentage of the unaudited time: 1.2 ms with the trail against 1.0 ms
    // without is 20 %.
    auto overhead = [](double with, double without) { return 100.0 * (with - without) / without; };
    std::printf("%-42s %9.2f ms %9.2f ms\n", "treatment save, no audit trail", local.saveUnaudited,
                remote.saveUnaudited);
    std::printf("%-42s %9.2f ms %9.2f ms\n", "treatment change, audited", local.change, remote.change);
    std::printf("%-42s %9.2f ms %9.2f ms\n", "treatment change, no audit trail", local.changeUnaudited,
                remote.changeUnaudited);
    std::printf("%-42s %9.1f %%  %9.1f %%   (goal: at most 20 %%)\n", "audit trail's share of a save",
                overhead(local.save, local.saveUnaudited), overhead(remote.save, remote.saveUnaudited));
    std::printf("%-42s %9.1f %%  %9.1f %%   (goal: at most 20 %%)\n", "audit trail's share of a change",
                overhead(local.change, local.changeUnaudited), overhead(remote.change, remote.changeUnaudited));
    row("report 20, 5,000 patients (build)", local.report20, remote.report20);
    row("report 14, 5,000 invoices (build)", local.report14, remote.report14);
    return 0;
}
