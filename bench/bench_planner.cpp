// The day planner with 8 doctors, 100 slots and 300,000 appointments in the table:
// BuildPlanner (its statements and the grid) for a busy day. Goal: under 10 ms.

#include "BenchSupport.h"
#include "ClinicDataGenerator.h"
#include "core/Db.h"
#include "core/Schema.h"
#include "frontdesk/DayPlannerScreen.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSlots = 100, kDoctors = 8, kAppointments = 300000, kPatients = 120000;
const QDate kFirstDay(2025, 1, 1);

void fill(DbConnection& c) {
    Transaction tx(c);
    for (int t = 1; t <= kSlots; ++t)
        c.execute("insert into timings(timeid,time_value) values(?,?)",
                  {t, QTime(7, 0).addSecs((t - 1) * 600).toString("hh:mm AP")});
    for (int d = 1; d <= kDoctors; ++d)
        c.execute(
            "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,"
            "emp_status,emp_rights) values(?,7,?,?,1,?,1,?)",
            {100 + d, QStringLiteral("Doctor%1").arg(d), QStringLiteral("Zoë%1").arg(d), 1 + d % 10, d});
    for (int p = 1; p <= kPatients; ++p)
        c.execute(
            "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
            "patient_mobileno,patient_status) values(?,?,?,?,?,1)",
            {p, QStringLiteral("Anna%1").arg(p), QStringLiteral("Berg%1").arg(p),
             QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("07%1").arg(p)});
    tx.commit();
    // Spread over 750 days: 400 a day, 50 per doctor, two slots each.
    bench::addAppointments(c, kAppointments, kPatients, 101, kDoctors, 400, kFirstDay);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::openFreshClinic(dir);
    fill(db());
    db().exec("analyze");
    // Opening it: the print filters (every doctor, every patient) and the first build.
    QElapsedTimer opening;
    opening.start();
    DayPlannerScreen planner;
    const double open = opening.nsecsElapsed() / 1e6;
    planner.findChild<QDateEdit*>("s_app_date")->setDate(kFirstDay.addDays(400));
    planner.resize(1300, 700);
    planner.show();
    double best = 1e18;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i) planner.buildPlanner();
        best = std::min(best, t.nsecsElapsed() / 1e6 / 10);
    }
    std::printf("%d slots, %d doctors, %d appointments (400 on the day), %d patients\n", kSlots, kDoctors,
                kAppointments, kPatients);
    std::printf("%-40s %9.2f ms\n", "BuildPlanner (goal < 10 ms)", best);
    std::printf("%-40s %9.2f ms\n", "opening, with 120,000 patients to filter", open);
    std::printf("%s\n", best < 10 ? "goal met" : "GOAL MISSED");
    return best < 10 ? 0 : 1;
}
