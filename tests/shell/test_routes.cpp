// Every way into a screen or a print, against the right it needs: refused with
// the one message when the right is off, open when it is on. Menus and the tool
// bar are in test_mainwindow; here the shortcuts, the hand-overs between screens
// and the Print buttons.

#include "app/AllModules.h"
#include "core/ScreenKeys.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/DayPlannerScreen.h"
#include "shell/MainWindow.h"
#include "support/TestClinic.h"
#include "ui/RightsGate.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The planner is set to this day and the attended booking is stored with it in ISO form, so
// buildPlanner finds that booking.
const QDate kDay(2026, 12, 14);
// One character per right position, nine in all; a '1' grants the right and allBut turns a single
// one into '0'.
const QString kAll = QStringLiteral("111111111");

// Every right but the one at position (1-based); all of them for 0.
QString allBut(int position) {
    QString rights = kAll;
    // The position is 1-based, so it is shifted down by one: allBut(4) gives "111011111", and
    // allBut(0) leaves every right on.
    if (position > 0) rights[position - 1] = '0';
    return rights;
}

// Seeds four timings 15 minutes apart: (t-1)*900 seconds after 9:00, so t=3 is 09:30 AM. It also
// adds one employee (id 11), one patient (id 1) and one booking from timing 3 to 4 on kDay with
// status 2.
void seedPlanner(TestClinic& clinic) {
    for (int t = 1; t <= 4; ++t)
        clinic.db().execute("insert into timings(timeid,time_value) values(?,?)",
                            {t, QTime(9, 0).addSecs((t - 1) * 900).toString("hh:mm AP")});
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,"
        "emp_rights) values(11,7,'Hana','Ito',1,1,1,1)");
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_sex,"
        "patient_mobileno,patient_status) values(1,'Zoë','Berg','00001',2,'0555',1)");
    // Attended: its booking offers Invoice.
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(1,1,11,3,4,?,2)",
        {kDay.toString(Qt::ISODate)});
}

// The planner is seeded before it is opened, so it starts with data. The date is set before
// buildPlanner so the grid is built for kDay. It returns null when the opened screen is not a
// DayPlannerScreen.
DayPlannerScreen* openPlanner(TestClinic& clinic) {
    seedPlanner(clinic);
    auto* p = qobject_cast<DayPlannerScreen*>(clinic.open(ScreenKey::DayPlanner));
    if (!p) return nullptr;
    TestClinic::child<QDateEdit>(p, "s_app_date")->setDate(kDay);
    p->buildPlanner();
    return p;
}

// A route: made ready with every right, then taken with `rights`; the key of the
// screen it should open.
struct Route {
    // Runs before the rights are narrowed, so a refusal seen afterwards can only come from take.
    std::function<void(TestClinic&)> prepare;
    std::function<void(TestClinic&)> take;
    // The screen key the host should hold after take when the right is on, and must not hold when
    // it is off.
    QString opens;
};

// The table is built on the first call and kept for the whole run; the isEmpty check keeps later
// calls from adding the entries again.
QMap<QString, Route>& routes() {
    static QMap<QString, Route> table;
    if (!table.isEmpty()) return table;
    table["planner column header"] = {
        [](TestClinic& c) { openPlanner(c); },
        [](TestClinic& c) {
            auto* p = c.host().find(ScreenKey::DayPlanner);
            // Emits the header's signal for column 1 directly, as a header click would, so the
            // grid needs no on-screen geometry.
            emit TestClinic::child<Grid>(p, "grd_Apps")->horizontalHeader()->sectionClicked(1);
        },
        ScreenKey::DoctorsStaff};
    table["planner whole column"] = {
        [](TestClinic& c) { openPlanner(c); },
        [](TestClinic& c) {
            // Differs from the free-span route below only in its second argument, 4 against 2.
            qobject_cast<DayPlannerScreen*>(c.host().find(ScreenKey::DayPlanner))->selectSpan(1, 4, 1);
        },
        ScreenKey::DoctorsStaff};
    table["planner free span"] = {
        [](TestClinic& c) { openPlanner(c); },
        [](TestClinic& c) {
            // The hook is registered before selectSpan, so it is in place when the booking dialog
            // appears; seen is captured by reference and read after selectSpan returns.
            bool seen = false;
            TestClinic::whenWindowOpens(QStringLiteral("frm_appointments"), [&seen](QDialog*) { seen = true; });
            qobject_cast<DayPlannerScreen*>(c.host().find(ScreenKey::DayPlanner))->selectSpan(1, 2, 1);
            // The dialog is modal and closed again by the waiter: the planner opened it.
            if (seen) c.host().open(ScreenKey::Booking);
        },
        ScreenKey::Booking};
    table["booking Invoice button"] = {
        [](TestClinic& c) { openPlanner(c); },
        [](TestClinic& c) {
            TestClinic::whenWindowOpens(QStringLiteral("frm_appointments"), [](QDialog* d) {
                // Clicks Invoice inside the booking dialog by emitting the signal; the route
                // expects the Invoices screen to follow.
                emit TestClinic::child<QPushButton>(d, "cmd_invoice")->clicked();
            });
            // Its first argument, 3, is the app_time_from of the seeded attended booking.
            qobject_cast<DayPlannerScreen*>(c.host().find(ScreenKey::DayPlanner))->selectSpan(3, 3, 1);
        },
        ScreenKey::Invoices};
    return table;
}

}  // namespace

class TestRoutes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllModules(); }
    void cleanup() {
        for (QTimer* t : qApp->findChildren<QTimer*>()) t->stop();
        TestClinic::closeAllWindows();
    }
    void handOvers_data();
    void handOvers();
    void printButtons_data();
    void printButtons();
    void shortcuts_data();
    void shortcuts();
    void ctrlASelectsAllInABox();
};

void TestRoutes::handOvers_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("granted");
    // Each route is paired with the 1-based right position handed to allBut. For example, "planner
    // free span" with right 3 off gives "110111111".
    const QList<QPair<QString, int>> rows = {{"planner column header", 1},
                                             {"planner whole column", 1},
                                             {"planner free span", 3},
                                             {"booking Invoice button", 4}};
    for (const auto& [route, right] : rows) {
        // Every route gets two rows, on and off, so each route is checked both ways.
        QTest::addRow("%s, right on", qPrintable(route)) << route << right << true;
        QTest::addRow("%s, right off", qPrintable(route)) << route << right << false;
    }
}

void TestRoutes::handOvers() {
    QFETCH(QString, route);
    QFETCH(int, right);
    QFETCH(bool, granted);
    TestClinic clinic;
    const Route& r = routes()[route];
    // The planner is opened here, before the rights change; only take runs under the narrowed
    // rights.
    r.prepare(clinic);
    // The booking needs Appointments to be reached at all: only the route's own right goes.
    clinic.setRights(granted ? kAll : allBut(right));
    r.take(clinic);
    // Lets queued events run, so screens or messages posted by take exist before the checks.
    TestClinic::settle();
    if (granted) {
        QVERIFY2(clinic.host().find(r.opens), qPrintable(r.opens));
        // Checks every recorded message, not only the last, so a refusal followed by some other
        // message still fails.
        QVERIFY(!clinic.messages().texts().contains(refusalText(Refusal::OpenModule)));
    } else {
        QVERIFY(!clinic.host().find(r.opens));
        // When the right is off, the refusal must be the last message shown.
        QCOMPARE(clinic.messages().lastText(), refusalText(Refusal::OpenModule));
    }
}

void TestRoutes::printButtons_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("button");
    // Rights are stored as plain ints so they can go to allBut; a 0 means only the "right on" row
    // is made.
    QTest::addColumn<int>("right");  // 0: every login may print
    // The Refusal is stored as an int and converted back with Refusal(refusal) in printButtons.
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("granted");
    using namespace ScreenKey;
    struct Row {
        const char* name;
        QString screen;
        const char* button;
        int right;
        Refusal refusal;
    };
    const Row rows[] = {
        // The cashier prints the invoice she saved with her own right.
        {"invoice", Invoices, "cmd_view", 4, Refusal::PrintReports},
        {"invoice list", Invoices, "cmd_print", 7, Refusal::PrintReports},
        {"invoice balances", Invoices, "cmd_balance", 7, Refusal::PrintReports},
        {"planner", DayPlanner, "cmd_applist", 7, Refusal::OpenModule},
        {"patient list", PatientFile, "cmd_Report", 7, Refusal::OpenModule},
        {"expenses", Expenses, "cmd_print", 7, Refusal::PrintReports},
        {"doctors and staff", DoctorsStaff, "cmd_print", 7, Refusal::PrintReports},
        {"insurers", Insurances, "cmd_print", 7, Refusal::PrintReports},
        {"insurance prices", InsurancePrices, "cmdprint", 7, Refusal::OpenModule},
        {"expense categories", ExpenseCategory, "cmd_print", 7, Refusal::PrintReports},
        {"diseases", Diseases, "cmd_print", 7, Refusal::PrintReports},
        {"treatments", Treatments, "cmd_print", 0, Refusal::PrintReports},
    };
    for (const Row& r : rows) {
        QTest::addRow("%s, right on", r.name) << r.screen << r.button << r.right << int(r.refusal) << true;
        // A row with right 0 has no "right off" row, because allBut(0) would still grant every
        // right.
        if (r.right > 0)
            QTest::addRow("%s, right off", r.name) << r.screen << r.button << r.right << int(r.refusal) << false;
    }
}

void TestRoutes::printButtons() {
    QFETCH(QString, screen);
    QFETCH(QString, button);
    QFETCH(int, right);
    QFETCH(int, refusal);
    QFETCH(bool, granted);
    TestClinic clinic;
    // Only the planner gets seeded data; the other screens open on the clinic as it is.
    if (screen == ScreenKey::DayPlanner) seedPlanner(clinic);
    QWidget* s = clinic.open(screen);
    QVERIFY(s);
    // The rights change after the screen is open, so the screen opens without a refusal and only
    // the print button meets the narrowed rights.
    clinic.setRights(granted ? kAll : allBut(right));
    // Signalled rather than clicked: some are disabled until a record is loaded,
    // and the gate is what is tested here.
    emit TestClinic::child<QPushButton>(s, button)->clicked();
    TestClinic::settle();
    if (granted) {
        // On failure, every message shown is joined with '|' into the report.
        QVERIFY2(clinic.host().find(ScreenKey::ReportViewer), qPrintable(clinic.messages().texts().join('|')));
    } else {
        QVERIFY(!clinic.host().find(ScreenKey::ReportViewer));
        // Each button has its own expected refusal, so some screens refuse with PrintReports and
        // others with OpenModule.
        QCOMPARE(clinic.messages().lastText(), refusalText(Refusal(refusal)));
    }
}

void TestRoutes::shortcuts_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("granted");
    using namespace ScreenKey;
    const struct {
        const char* keys;
        QString screen;
        int right;
    } rows[] = {{"Ctrl+E", ClinicData, 1}, {"Ctrl+W", AccessRights, 1}, {"F3", PatientFile, 2},
                {"F6", DayPlanner, 3},     {"F8", Invoices, 4},         {"F9", Expenses, 6},
                {"F2", ProfitAndLoss, 7},  {"Ctrl+R", Restore, 1},      {"Ctrl+B", Backup, 0}};
    for (const auto& r : rows) {
        QTest::addRow("%s, right on", r.keys) << r.keys << r.screen << r.right << true;
        if (r.right > 0) QTest::addRow("%s, right off", r.keys) << r.keys << r.screen << r.right << false;
    }
}

void TestRoutes::shortcuts() {
    QFETCH(QString, keys);
    QFETCH(QString, screen);
    QFETCH(int, right);
    QFETCH(bool, granted);
    // The rights are given when the clinic is made, before the main window exists, so the window
    // starts under them.
    TestClinic clinic(granted ? kAll : allBut(right));
    MainWindow window;
    // The window is shown and made active so the key sequence reaches its shortcuts.
    TestClinic::showActive(&window);
    QTest::keySequence(&window, QKeySequence(keys));
    TestClinic::settle();
    // The screen must be present exactly when the right is on.
    QCOMPARE(window.host().find(screen) != nullptr, granted);
    if (!granted) QCOMPARE(clinic.messages().lastText(), refusalText(Refusal::OpenModule));
    // Set before the window goes out of scope, so closing it at the end of the test does not stop
    // on an exit question.
    session().SwitchingUser = true;
}

void TestRoutes::ctrlASelectsAllInABox() {
    TestClinic clinic(kAll);
    MainWindow window;
    TestClinic::showActive(&window);
    QWidget* patients = window.host().open(ScreenKey::PatientFile);
    QVERIFY(patients);
    auto* name = TestClinic::child<QLineEdit>(patients, "txt_FirstName");
    TestClinic::type(name, QStringLiteral("Zoë Ağaoğlu"));
    // The cursor is put inside the text, so a selection of the whole text can only come from
    // Ctrl+A.
    name->setCursorPosition(2);
    QTest::keySequence(name, QKeySequence(QStringLiteral("Ctrl+A")));
    TestClinic::settle();
    // The box must select all of its text, non-ASCII letters included.
    QCOMPARE(name->selectedText(), QStringLiteral("Zoë Ağaoğlu"));
    // The About window must not open, and no message may appear: the box handles Ctrl+A rather
    // than the main window.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("frmAbout")));
    QVERIFY(clinic.messages().seen().isEmpty());
    session().SwitchingUser = true;
}

QTEST_MAIN(TestRoutes)
#include "test_routes.moc"
