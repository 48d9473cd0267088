// The day planner with 8 doctors, 100 slots, 300,000 appointments and 120,000
// patients, on both engines: BuildPlanner (its statements and the grid) for a busy
// day, goal under 10 ms; one doctor's week, goal at most 20 ms; an appointment
// moved (the checks and the write in one transaction) and the planner redrawn,
// goal at most 50 ms.

#include "BenchSupport.h"
#include "BothEngines.h"
#include "ClinicDataGenerator.h"
#include "core/Db.h"
#include "core/Schema.h"
#include "frontdesk/AppointmentStore.h"
#include "frontdesk/DayPlannerScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSlots = 100, kDoctors = 8, kAppointments = 300000, kPatients = 120000;
const QDate kFirstDay(2025, 1, 1);

void fill(DbConnection& c) {
    {
        Transaction tx(c);
        for (int t = 1; t <= kSlots; ++t)
            c.execute("insert into timings(timeid,time_value) values(?,?)",
                      {t, QTime(7, 0).addSecs((t - 1) * 600).toString("hh:mm AP")});
        for (int d = 1; d <= kDoctors; ++d)
            c.execute(
                "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,"
                "emp_status,emp_rights) values(?,7,?,?,1,?,1,?)",
                {100 + d, QStringLiteral("Doctor%1").arg(d), QStringLiteral("Zoë%1").arg(d), 1 + d % 10, d});
        tx.commit();
    }
    bench::inBatches(c, kPatients, [&c](int k) {
        const int p = k + 1;
        c.execute(
            "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,"
            "patient_mobileno,patient_status) values(?,?,?,?,?,1)",
            {p, QStringLiteral("Anna%1").arg(p), QStringLiteral("Berg%1").arg(p),
             QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("07%1").arg(p)});
    });
    // Spread over 750 days: 400 a day, 50 per doctor, two slots each.
    bench::addAppointments(c, kAppointments, kPatients, 101, kDoctors, 400, kFirstDay);
}

struct Figures {
    double build = 0, week = 0, move = 0, open = 0;
};

Figures measure() {
    Figures f;
    // Opening it: the print filters (every doctor, every patient) and the first build.
    QElapsedTimer opening;
    opening.start();
    DayPlannerScreen planner;
    f.open = opening.nsecsElapsed() / 1e6;
    const QDate day = kFirstDay.addDays(400);
    planner.findChild<QDateEdit*>("s_app_date")->setDate(day);
    planner.resize(1300, 700);
    planner.show();
    planner.buildPlanner();
    f.build = bench::timed(10, [&] { planner.buildPlanner(); });
    // One doctor's week: seven columns of 50 appointments.
    planner.findChild<QComboBox*>("cmb_Doctor")->setCurrentIndex(1);
    planner.findChild<QCheckBox*>("chk_Week")->setChecked(true);
    f.week = bench::timed(10, [&] { planner.buildPlanner(); });
    planner.findChild<QCheckBox*>("chk_Week")->setChecked(false);
    // The day's first appointment of the first doctor, moved to a free day (every
    // slot of a generated day is booked) and back, as a drop stores it: the
    // checks and the write, then the planner redrawn.
    const qint64 id = db().scalar("select min(appid) from appointments where app_date=? and app_doctor=101",
                                  {day.toString(Qt::ISODate)})
                          .toLongLong();
    AppointmentStore store;
    const QDate free = kFirstDay.addDays(kAppointments / 400 + 1);
    AppointmentMove there{id, 101, free, 1, 3, 101, day, 1, 3};
    bool away = false;
    f.move = bench::timed(10, [&] {
        const AppointmentMove m = away ? there.reversed() : there;
        if (store.move(m) != BookingWrite::Stored) std::fprintf(stderr, "the move was refused\n");
        away = !away;
        planner.buildPlanner();
    });
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [local, server] = bench::onBothEngines(fill, measure);
    std::printf("%d slots, %d doctors, %d appointments (400 on the day), %d patients\n", kSlots, kDoctors,
                kAppointments, kPatients);
    std::printf("%-44s %12s %12s\n", "", "SQLite", "PostgreSQL");
    bool met = true;
    const auto row = [&](const char* what, double Figures::*which, double goal) {
        const double a = local.*which, b = server ? (*server).*which : 0;
        std::printf("%-44s %9.2f ms %9.2f ms\n", what, a, b);
        if (goal > 0) met = met && a <= goal && (!server || b <= goal);
    };
    row("BuildPlanner (goal < 10 ms)", &Figures::build, 10);
    row("a doctor's week built (goal <= 20 ms)", &Figures::week, 20);
    row("a move stored and redrawn (goal <= 50 ms)", &Figures::move, 50);
    row("opening, with 120,000 patients to filter", &Figures::open, 0);
    std::printf("%s\n", met ? "goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
