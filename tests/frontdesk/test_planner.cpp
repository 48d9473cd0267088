// The day planner: which doctors get a column and where, headers and widths,
// blocks and their colours, the press-and-release rules, the booking dialog over
// the day the grid shows, and Print.
#include "app/AllModules.h"
#include "core/Clock.h"
#include "core/ScreenKeys.h"
#include "frontdesk/BookingDialog.h"
#include "frontdesk/DayPlannerScreen.h"
#include "reports/ReportViewer.h"
#include "support/TestClinic.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {

// Every appointment the helpers add falls on this day. weekOfOneDoctor relies on it being a
// Monday.
const QDate kDay(2026, 12, 14);

// Slots 1..8 from 09:00. Planner doctors Hana Ito (11, order 1), Omar Said (12, 2),
// Lea Roth (13, 3); never shown: order 0, order 9, inactive, no speciality.
void seed(TestClinic& clinic) {
    // Timing ids run from 1 to 8, 900 seconds apart: id 1 is 09:00 AM, id 5 is 10:00 AM and id 8
    // is 10:45 AM. Planner rows count the same way, so a timing id is also its row.
    for (int t = 1; t <= 8; ++t)
        clinic.db().execute("insert into timings(timeid,time_value) values(?,?)",
                            {t, QTime(9, 0).addSecs((t - 1) * 900).toString("hh:mm AP")});
    // Employees 11–13 are the shown doctors. Employees 14–17 each fail one of the conditions the
    // comment above names, and none of them gets a column.
    clinic.db().execute(
        "insert into employees(empid,emp_title,emp_firstname,emp_lastname,emp_designation,emp_dept,emp_status,"
        "emp_rights) values(11,7,'Hana','Ito',1,1,1,1),(12,7,'Omar','Said',1,2,1,2),(13,7,'Lea','Roth',1,3,1,3),"
        "(14,7,'No','Order',1,1,1,0),(15,7,'Too','Far',1,1,1,9),(16,7,'Gone','Away',1,1,0,4),"
        "(17,7,'No','Speciality',1,99,1,5)");
    // Patient 1 is the patient of every appointment that addAppointment writes.
    clinic.db().execute(
        "insert into patient_details(patientid,patient_firstname,patient_lastname,patient_regno,patient_sex,"
        "patient_mobileno,patient_status) values(1,'Zoë','Berg','00001',2,'0555',1)");
}

// from and to are timing ids, and to is the first slot after the block. For example, from 2 and to
// 5 covers slots 2–4, 09:15–10:00. Status 1 is booked; the tests pass 3 for cancelled and 4 for
// invoiced.
void addAppointment(TestClinic& clinic, qint64 id, qint64 doctor, int from, int to, int status = 1) {
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(?,1,?,?,?,?,?)",
        {id, doctor, from, to, kDay.toString(Qt::ISODate), status});
}

// Setting the date alone does not redraw the grid, as dateTypedWithoutEnterKeepsTheAppointmentsDay
// shows, so buildPlanner is called explicitly.
DayPlannerScreen* openPlanner(TestClinic& clinic) {
    auto* p = qobject_cast<DayPlannerScreen*>(clinic.open(ScreenKey::DayPlanner));
    control<QDateEdit>(p, "s_app_date")->setDate(kDay);
    p->buildPlanner();
    return p;
}

// textMatrix and slotMap count rows from 1 with row 0 as the header, while model indexes start at
// 0.
Grid* grid(QWidget* p) {
    return control<Grid>(p, "grd_Apps");
}

// The booking dialog opens modally: check runs once it is open.
void whenBookingOpens(std::function<void(QDialog*)> check) {
    // Call this before the action that opens the dialog, because that action does not return while
    // the modal dialog is up.
    TestClinic::whenWindowOpens(QStringLiteral("frm_appointments"), std::move(check));
}

// The span the planner handed to the booking dialog.
const BookingSlot& slotOf(QDialog* d) {
    // slot() holds the span and appointment that the planner handed to the dialog.
    return qobject_cast<BookingDialog*>(d)->slot();
}

// The middle of a grid cell (rows count from 1), dy pixels lower.
QPoint cellPoint(Grid* g, int row, int column, int dy = 0) {
    // row − 1 turns a planner row into a model row. dy moves the point down, which is used to
    // press near a block's lower edge.
    return QPoint(g->columnViewportPosition(column) + g->columnWidth(column) / 2,
                  g->rowViewportPosition(row - 1) + g->rowHeight(row - 1) / 2 + dy);
}

// A press, a move over the way and a release, as the mouse does it.
void drag(Grid* g, QPoint from, QPoint to) {
    // The move in between gives the grid motion between press and release, so it sees a drag and
    // not a click. The short wait lets the question and the redraw that follow run.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(g->viewport(), (from + to) / 2);
    QTest::mouseMove(g->viewport(), to);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, to);
    QTest::qWait(20);
}

// Default equality lets QCOMPARE check a stored appointment's doctor, span and status in one go;
// operator<< prints both sides on a mismatch.
struct Place {
    qint64 doctor = 0, from = 0, to = 0;
    int status = 0;
    bool operator==(const Place&) const = default;
};
QDebug operator<<(QDebug d, const Place& p) {
    return d << "doctor" << p.doctor << "from" << p.from << "to" << p.to << "status" << p.status;
}
// An appointment that is not found yields an all-zero Place instead of failing.
Place placeOf(TestClinic& clinic, qint64 appointment) {
    const QueryRows rows = clinic.db().rows(
        "select app_doctor,app_time_from,app_time_to,app_status from appointments where appid=?", {appointment});
    if (rows.rows.isEmpty()) return {};
    const QVariantList& r = rows.rows[0];
    return {r[0].toLongLong(), r[1].toLongLong(), r[2].toLongLong(), r[3].toInt()};
}

// Every message and question shown, in order.
QString seenTexts(TestClinic& clinic) {
    // Texts are joined with " | " in the order shown. When nothing was shown the result is empty,
    // which the past-the-end row expects.
    QStringList texts;
    for (const RecordedMessage& m : clinic.messages().seen()) texts << m.text;
    return texts.join(QStringLiteral(" | "));
}

// Sizing and showing the window gives the grid real row and column geometry. Pixel drags, the now
// line and the fill checks need it, and openPlanner alone leaves the window unshown.
DayPlannerScreen* openShownPlanner(TestClinic& clinic) {
    DayPlannerScreen* p = openPlanner(clinic);
    p->window()->resize(1300, 700);
    p->resize(1280, 640);
    TestClinic::showActive(p);
    QTest::qWait(20);
    return p;
}

}  // namespace

class TestPlanner : public QObject {
    Q_OBJECT
private slots:
    // Screens must be registered before clinic.open can create the planner or the Doctors and
    // Staff screen.
    void initTestCase() { registerAllModules(); }
    void cleanup() {
        // A waiter whose dialog never came must not catch the next case's.
        for (QTimer* t : qApp->findChildren<QTimer*>("bookingWaiter")) delete t;
        TestClinic::closeAllWindows();
    }
    void columnsInPlannerOrder();
    void rotation();
    void headerWidthByCount_data();
    void headerWidthByCount();
    void blocksAndColours();
    void pressInsideABlockOpensItWhole();
    void dragRules();
    void bookingFromAFreeSpan();
    void dateTypedWithoutEnterKeepsTheAppointmentsDay();
    void noTimings();
    void print();
    void fillsTheWindow();
    void cancelledTimeIsFree();
    void keys();
    void dragToMoveOrResize_data();
    void dragToMoveOrResize();
    void undoTakesMovesBack();
    void nextFreeTime_data();
    void weekOfOneDoctor();
    void dayList();
    void followsTheWorkingArea();
    void nextFreeTime();
};

// Doctor 14's appointment must not bring in a column. Only doctors 11–13 show, after the Timing
// column and in planner order.
void TestPlanner::columnsInPlannerOrder() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 14, 1, 2);  // a hidden doctor's appointment
    DayPlannerScreen* p = openPlanner(clinic);
    Grid* g = grid(p);
    QCOMPARE(g->cols(), 4);
    QCOMPARE(g->textMatrix(0, 0), QStringLiteral("Timing"));
    QCOMPARE(g->textMatrix(0, 1).replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("Hana Ito (General Practice) (0)"));
    QCOMPARE(g->textMatrix(0, 2).section('\n', 0, 0), QStringLiteral("Omar Said"));
    QCOMPARE(g->textMatrix(0, 3).section('\n', 0, 0), QStringLiteral("Lea Roth"));
    QCOMPARE(g->rows(), 8);
    QCOMPARE(g->textMatrix(1, 0), QStringLiteral("09:00 AM"));
    // In column 0, slotMap gives a row's timing id. In a doctor column it gives the appointment
    // id, or 0 when the slot is free.
    QCOMPARE(p->slotMap(0, 8), 8);
    for (int c = 1; c < 4; ++c)
        for (int r = 1; r <= 8; ++r) QCOMPARE(p->slotMap(c, r), 0);
}

void TestPlanner::rotation() {
    TestClinic clinic;
    seed(clinic);
    DayPlannerScreen* p = openPlanner(clinic);
    // One step right moves the last doctor into the first column and shifts the others right, so
    // doctor 11 sits in column 2. Row 0 of slotMap holds each column's doctor id.
    p->scrollRight();
    QCOMPARE(p->firstDoctorColumn(), 2);
    QCOMPARE(p->slotMap(1, 0), 13);
    QCOMPARE(p->slotMap(2, 0), 11);
    QCOMPARE(p->slotMap(3, 0), 12);
    // Two steps left from there end one step left of the start. The columns wrap, so doctor 11 is
    // last, in column 3.
    p->scrollLeft();
    p->scrollLeft();
    QCOMPARE(p->firstDoctorColumn(), 3);
    QCOMPARE(p->slotMap(3, 0), 11);
}

void TestPlanner::headerWidthByCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    // The expected widths are integer divisions: 2200/15 = 146, 2350/15 = 156 and 2500/15 = 166.
    // Ten appointments add 10 px over none, and a hundred add 20 px.
    QTest::newRow("none") << 0 << 2200 / 15;
    QTest::newRow("ten") << 10 << 2350 / 15;
    QTest::newRow("a hundred") << 100 << 2500 / 15;
}

void TestPlanner::headerWidthByCount() {
    QFETCH(int, count);
    QFETCH(int, width);
    TestClinic clinic;
    seed(clinic);
    {
        Transaction tx;
        // These appointments are cancelled (status 3), yet the header still counts them, as the
        // check on "(count)" shows.
        for (int i = 1; i <= count; ++i) addAppointment(clinic, i, 12, 1, 2, 3);
        tx.commit();
    }
    DayPlannerScreen* p = openPlanner(clinic);
    // Doctor columns share the window's width on top of their width by count
    // (doctor 11 in column 1 has none).
    QVERIFY(grid(p)->columnWidth(1) >= 2200 / 15);
    // Column 1 has no appointments, so its width is the base plus the window's share. Subtracting
    // it removes that share and leaves only the part that comes from the count.
    QCOMPARE(grid(p)->columnWidth(2) - grid(p)->columnWidth(1), width - 2200 / 15);
    QVERIFY(grid(p)->textMatrix(0, 2).endsWith(QStringLiteral("(%1)").arg(count)));
}

void TestPlanner::blocksAndColours() {
    TestClinic clinic;
    seed(clinic);
    // One block of each status: booked at slots 2–4 for doctor 11, cancelled at slot 1 for doctor
    // 12, and invoiced at slot 7 for doctor 13.
    addAppointment(clinic, 1, 11, 2, 5, 1);
    addAppointment(clinic, 2, 12, 1, 2, 3);
    addAppointment(clinic, 3, 13, 7, 8, 4);
    DayPlannerScreen* p = openPlanner(clinic);
    Grid* g = grid(p);
    // The block's text sits in its first row. Its end time is timing 5, the first slot after the
    // block.
    QVERIFY(g->textMatrix(2, 1).startsWith("Zoë Berg\n09:15 AM – 10:00 AM"));
    QVERIFY(g->textMatrix(2, 1).contains("Mob : 0555"));
    // rowSpan takes model rows: model row 1 is planner row 2, and the span covers the block's
    // three slots.
    QCOMPARE(g->rowSpan(1, 1), 3);
    QCOMPARE(p->slotMap(1, 4), 1);
    QCOMPARE(p->slotMap(1, 5), 0);
    // Colours are read from the model's background role; row − 1 again turns a planner row into a
    // model row.
    const auto colour = [g](int row, int column) {
        return g->model()->index(row - 1, column).data(Qt::BackgroundRole).value<QColor>();
    };
    QCOMPARE(colour(2, 1), QColor(128, 255, 128));
    QCOMPARE(colour(1, 2), QColor(255, 128, 128));
    QCOMPARE(colour(7, 3), QColor(255, 192, 128));
    // The timing column has a background of its own, apart from the three statuses.
    QCOMPARE(colour(1, 0), QColor(192, 192, 192));
}

void TestPlanner::pressInsideABlockOpensItWhole() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 2, 5);
    DayPlannerScreen* p = openPlanner(clinic);
    Grid* g = grid(p);
    bool opened = false;
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        // The minute's refresh while the dialog is open leaves its span alone.
        p->buildPlanner();
        QCOMPARE(slotOf(d).appointmentId, 1);
        QCOMPARE(slotOf(d).timeFromId, 2);
        QCOMPARE(slotOf(d).timeToId, 5);
        QCOMPARE(slotOf(d).doctorId, 11);
        QCOMPARE(control<QComboBox>(d, "cmb_TimeFrom")->currentData().toLongLong(), 2);
    });
    // A real press and release on the middle slot of the block.
    const QRect cell = g->visualRect(g->model()->index(2, 1));
    // Model row 2 is planner row 3, the middle slot of the 2–4 block. The press opens the
    // appointment with its full span, not just that one slot.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    // QTRY_VERIFY waits, since the dialog may open after the click returns.
    QTRY_VERIFY(opened);
}

void TestPlanner::dragRules() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 3, 5);
    DayPlannerScreen* p = openPlanner(clinic);
    bool opened = false;
    // From a free slot down into the appointment: refused (no dialog, which would wait here).
    p->selectSpan(1, 3, 1);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The doctor already have an appointment at this time!!!"));
    QVERIFY(!TestClinic::visibleWindow("frm_appointments"));
    // From inside it down into free slots: the appointment itself.
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        QCOMPARE(slotOf(d).appointmentId, 1);
        QCOMPARE(slotOf(d).timeFromId, 3);
        QCOMPARE(slotOf(d).timeToId, 5);
    });
    // A span that starts inside the appointment opens it whole, from 3 to 5, even though the span
    // runs on into free slots.
    p->selectSpan(4, 7, 1);
    QVERIFY(opened);
    // Every slot of a column is a header click: Doctors and Staff opens.
    p->selectSpan(1, 8, 2);
    QVERIFY(clinic.host().find(ScreenKey::DoctorsStaff));
}

void TestPlanner::bookingFromAFreeSpan() {
    TestClinic clinic;
    seed(clinic);
    DayPlannerScreen* p = openPlanner(clinic);
    whenBookingOpens([&](QDialog* d) {
        QCOMPARE(slotOf(d).timeFromId, 2);
        QCOMPARE(slotOf(d).timeToId, 4);
        TestClinic::type(control<QLineEdit>(d, "txt_PatientName"), "zoë");
        TestClinic::clickGridRow(control<Grid>(d, "grd_Patients"), {{2, "Zoë"}});
        TestClinic::click(control<QPushButton>(d, "cmd_save"));
    });
    // Rows 2–3 give timeToId 4, the slot after the span's last one.
    p->selectSpan(2, 3, 2);
    QCOMPARE(clinic.db()
                 .scalar("select count(*) from appointments where app_doctor=12 and app_time_from=2 and "
                         "app_time_to=4 and app_date='2026-12-14'")
                 .toInt(),
             1);
    // The planner shows it at once.
    QCOMPARE(p->slotMap(2, 2), clinic.db().scalar("select appid from appointments").toLongLong());
    QVERIFY(grid(p)->textMatrix(0, 2).endsWith("(1)"));
}

void TestPlanner::dateTypedWithoutEnterKeepsTheAppointmentsDay() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 3, 5);
    DayPlannerScreen* p = openPlanner(clinic);
    // Typed into the picker, not confirmed: the grid still shows the 14th.
    control<QDateEdit>(p, "s_app_date")->setDate(kDay.addDays(3));
    whenBookingOpens([&](QDialog* d) {
        QCOMPARE(slotOf(d).date, kDay);
        // The new end is timing 6, as the next check reads back.
        control<QComboBox>(d, "cmb_TimeTo")->setCurrentIndex(6);
        TestClinic::click(control<QPushButton>(d, "cmd_modify"));
    });
    p->selectSpan(3, 3, 1);
    // The appointment keeps kDay, though the picker shows another date.
    QCOMPARE(clinic.db().scalar("select app_date from appointments where appid=1").toString(),
             QStringLiteral("2026-12-14"));
    QCOMPARE(clinic.db().scalar("select app_time_to from appointments where appid=1").toInt(), 6);
}

void TestPlanner::noTimings() {
    TestClinic clinic;
    seed(clinic);
    clinic.db().execute("delete from timings");
    DayPlannerScreen* p = openPlanner(clinic);
    // With no timings the grid has no rows. Selecting must still not fail, and the header stays.
    QCOMPARE(grid(p)->rows(), 0);
    p->selectSpan(1, 1, 1);
    QCOMPARE(grid(p)->textMatrix(0, 0), QStringLiteral("Timing"));
}

void TestPlanner::print() {
    TestClinic clinic;
    seed(clinic);
    DayPlannerScreen* p = openPlanner(clinic);
    // The default list is report 1 with no selection formula.
    TestClinic::click(control<QPushButton>(p, "cmd_applist"));
    QCOMPARE(Reports::lastReportRun().Number, 1);
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QString());
    TestClinic::closeAllWindows();
    p = openPlanner(clinic);
    // Listing by date and doctor gives a formula that names kDay and doctor 12.
    TestClinic::click(control<QRadioButton>(p, "opt_Date"));
    auto* doctor = control<QComboBox>(p, "cmb_Doctor");
    doctor->setCurrentIndex(doctor->findText("Omar Said"));
    TestClinic::click(control<QPushButton>(p, "cmd_applist"));
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{Appointments.app_date}=#Dec 14, 2026# and {appointments.app_doctor}=12"));
    TestClinic::closeAllWindows();
    // The patient filter fills when it is first used.
    p = openPlanner(clinic);
    auto* patient = control<QComboBox>(p, "cmb_Patient");
    // Before its first use, the patient filter has a single entry; the press fills it with the
    // patients.
    QCOMPARE(patient->count(), 1);
    TestClinic::click(control<QRadioButton>(p, "opt_All"));
    control<QComboBox>(p, "cmb_Doctor")->setCurrentIndex(0);
    QTest::mousePress(patient, Qt::LeftButton);
    patient->hidePopup();
    QCOMPARE(patient->count(), 2);
    patient->setCurrentIndex(patient->findText("Zoë Berg"));
    TestClinic::click(control<QPushButton>(p, "cmd_applist"));
    QCOMPARE(Reports::lastReportRun().SelectionFormula, QStringLiteral("{patient_details.patientid}=1"));
    TestClinic::closeAllWindows();
    // With these rights the list button is refused with a message.
    clinic.setRights("111111011");
    p = openPlanner(clinic);
    TestClinic::click(control<QPushButton>(p, "cmd_applist"));
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("You are not authorised to open this module"));
}

void TestPlanner::fillsTheWindow() {
    TestClinic clinic;
    seed(clinic);
    // Clock::set fixes the time that the now line uses. It is cleared at the end so that later
    // cases see the real clock.
    Clock::set(QDateTime(kDay, QTime(10, 7)));
    addAppointment(clinic, 1, 11, 2, 4);
    DayPlannerScreen* p = openShownPlanner(clinic);
    Grid* g = grid(p);
    // Every slot in view, the doctors sharing the width.
    QVERIFY(!g->verticalScrollBar()->isVisible());
    // The 8 rows fit in the viewport without a scroll bar and fill it to within 8 px, less than
    // one pixel per row.
    QVERIFY(g->rowHeight(0) * 8 <= g->viewport()->height());
    QVERIFY(g->rowHeight(0) * 8 > g->viewport()->height() - 8);
    int widths = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c) widths += g->columnWidth(c);
    // The column widths add up to the viewport width within 4 px, less than one pixel per column.
    QVERIFY2(widths <= g->viewport()->width() && widths > g->viewport()->width() - 4,
             qPrintable(QStringLiteral("%1 of %2").arg(widths).arg(g->viewport()->width())));
    QVERIFY(TestClinic::child<QLabel>(p, "lbl_Legend")->isVisible());
    // 10:07 lies a little less than half-way through the 10:00 slot (the fifth).
    QWidget* now = TestClinic::child<QWidget>(p, "lin_Now");
    QVERIFY(now->isVisible());
    const int y = now->geometry().center().y();
    // 10:07 is 7 of 15 minutes into slot 5, which is model row 4, so the line's centre lies
    // between that row's top and its middle.
    QVERIFY(y > g->rowViewportPosition(4) && y < g->rowViewportPosition(4) + g->rowHeight(4) / 2);
    // Another day has no line.
    p->showDay(1);
    QVERIFY(!now->isVisible());
    Clock::set(std::nullopt);
}

void TestPlanner::cancelledTimeIsFree() {
    TestClinic clinic;
    seed(clinic);
    // A cancelled appointment over slots 2–3.
    addAppointment(clinic, 1, 11, 2, 4, 3);
    DayPlannerScreen* p = openPlanner(clinic);
    // A span over the cancelled one books its time.
    bool opened = false;
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        QCOMPARE(slotOf(d).appointmentId, 0);
        QCOMPARE(slotOf(d).timeFromId, 1);
        QCOMPARE(slotOf(d).timeToId, 4);
    });
    // Rows 1–3 cross the cancelled block, yet a new booking from 1 to 4 opens, with no appointment
    // id and no refusal.
    p->selectSpan(1, 3, 1);
    QVERIFY(opened);
    QVERIFY(!clinic.messages().lastText().contains("already have"));
    // A press on it alone asks: Yes books its time, No opens it.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        opened = false;
        // The answer is queued first, because the question is modal and comes before the dialog.
        clinic.messages().queueAnswer(answer);
        whenBookingOpens([&](QDialog* d) {
            opened = true;
            QCOMPARE(slotOf(d).appointmentId, answer == Answer::Yes ? 0 : 1);
            QCOMPARE(slotOf(d).timeFromId, 2);
            QCOMPARE(slotOf(d).timeToId, 4);
        });
        // Pressing slot 3 alone: Yes gives a new booking over the cancelled span, 2 to 4; No opens
        // cancelled appointment 1.
        p->selectSpan(3, 3, 1);
        QVERIFY(opened);
        QCOMPARE(clinic.messages().last().text,
                 QStringLiteral("Zoë Berg's appointment at 09:15 AM was cancelled; its time is free. Book the time "
                                "for another patient?"));
    }
    // A booking over it is drawn over it, and holds the time.
    addAppointment(clinic, 2, 11, 3, 4, 1);
    p->buildPlanner();
    QCOMPARE(p->slotMap(1, 3), 2);
    QCOMPARE(p->slotMap(1, 2), 1);
    p->selectSpan(1, 3, 1);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("The doctor already have an appointment at this time!!!"));
}

void TestPlanner::keys() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 2, 4);
    addAppointment(clinic, 2, 13, 5, 6, 4);
    DayPlannerScreen* p = openShownPlanner(clinic);
    Grid* g = grid(p);
    g->setFocus();
    // Shift+Down from Omar Said's 09:15 slot, then Enter: the two slots are booked.
    g->setCurrentIndex(g->model()->index(1, 2));
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    bool opened = false;
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        QCOMPARE(slotOf(d).appointmentId, 0);
        QCOMPARE(slotOf(d).doctorId, 12);
        QCOMPARE(slotOf(d).timeFromId, 2);
        QCOMPARE(slotOf(d).timeToId, 4);
    });
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(opened);
    // Enter on an appointment's cell opens it whole.
    opened = false;
    // Model row 2 is slot 3, the middle of appointment 1, which opens from its first slot, 2.
    g->setCurrentIndex(g->model()->index(2, 1));
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        QCOMPARE(slotOf(d).appointmentId, 1);
        QCOMPARE(slotOf(d).timeFromId, 2);
    });
    QTest::keyClick(g, Qt::Key_Enter);
    QVERIFY(opened);
    // Delete asks; No keeps it, Yes cancels it.
    g->setCurrentIndex(g->model()->index(2, 1));
    // No answer is queued here, and the appointment stays booked. The next Delete, answered Yes,
    // sets status 3.
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(clinic.messages().last().text, QStringLiteral("Cancel Zoë Berg's appointment at 09:15 AM with Hana Ito?"));
    QCOMPARE(placeOf(clinic, 1).status, 1);
    clinic.messages().queueAnswer(Answer::Yes);
    g->setCurrentIndex(g->model()->index(2, 1));
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(placeOf(clinic, 1).status, 3);
    // An invoiced one is not cancelled.
    g->setCurrentIndex(g->model()->index(4, 3));
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(clinic.messages().lastText(),
             QStringLiteral("Zoë Berg's appointment at 10:00 AM with Lea Roth is invoiced; it cannot be cancelled."));
    QCOMPARE(placeOf(clinic, 2).status, 4);
    // Page Down and Page Up change the day.
    QTest::keyClick(g, Qt::Key_PageDown);
    QCOMPARE(control<QDateEdit>(p, "s_app_date")->date(), kDay.addDays(1));
    QCOMPARE(p->slotMap(3, 5), 0);
    QTest::keyClick(g, Qt::Key_PageUp);
    QCOMPARE(control<QDateEdit>(p, "s_app_date")->date(), kDay);
    QCOMPARE(p->slotMap(3, 5), 2);
}

void TestPlanner::dragToMoveOrResize_data() {
    // Rows and columns are planner ones, counted from 1. answer holds the int of an Answer value,
    // and asked is every text shown, as joined by seenTexts.
    QTest::addColumn<int>("pressRow");
    QTest::addColumn<int>("pressColumn");
    QTest::addColumn<bool>("edge");  // pressed on the block's lower edge
    QTest::addColumn<int>("releaseRow");
    QTest::addColumn<int>("releaseColumn");
    QTest::addColumn<int>("answer");  // Answer::Yes or Answer::No
    QTest::addColumn<QString>("asked");
    QTest::addColumn<Place>("after");
    // Zoë Berg with Hana Ito (column 1) at 09:15-09:45 (slots 2, 3); Omar Said
    // (column 2) is busy at 10:30.
    QTest::newRow("later, same doctor") << 2 << 1 << false << 5 << 1 << int(Answer::Yes)
                                        << "Move Zoë Berg to 10:00 AM with Hana Ito?" << Place{11, 5, 7, 1};
    // Pressed on its second slot, the block keeps that offset: released on 6, it starts at 6 − 1 =
    // 5.
    QTest::newRow("taken by its second slot") << 3 << 1 << false << 6 << 1 << int(Answer::Yes)
                                              << "Move Zoë Berg to 10:00 AM with Hana Ito?" << Place{11, 5, 7, 1};
    QTest::newRow("to another doctor") << 2 << 1 << false << 2 << 2 << int(Answer::Yes)
                                       << "Move Zoë Berg to 09:15 AM with Omar Said?" << Place{12, 2, 4, 1};
    QTest::newRow("answered No") << 2 << 1 << false << 5 << 1 << int(Answer::No)
                                 << "Move Zoë Berg to 10:00 AM with Hana Ito?" << Place{11, 2, 4, 1};
    // Released on slot 6 of doctor 12, the block would cover 6–7 and meet the appointment at slot
    // 7, so the move is refused and the block stays.
    QTest::newRow("onto a busy doctor") << 2 << 1 << false << 6 << 2 << int(Answer::Yes)
                                        << "The doctor already have an appointment at this time!!!"
                                        << Place{11, 2, 4, 1};
    // Released on slot 8, the block would run to 10, past the last timing, so nothing is asked and
    // nothing changes.
    QTest::newRow("past the end of the day")
        << 2 << 1 << false << 8 << 1 << int(Answer::Yes) << "" << Place{11, 2, 4, 1};
    // A drag from the lower edge moves only the end: released on slot 6, the end becomes 7, shown
    // as 10:30 AM.
    QTest::newRow("longer by its lower edge")
        << 3 << 1 << true << 6 << 1 << int(Answer::Yes) << "Change Zoë Berg's appointment to 09:15 AM – 10:30 AM?"
        << Place{11, 2, 7, 1};
    // Dragged up to slot 2, the end becomes 3, leaving a single slot.
    QTest::newRow("shorter by its lower edge")
        << 3 << 1 << true << 2 << 1 << int(Answer::Yes) << "Change Zoë Berg's appointment to 09:15 AM – 09:30 AM?"
        << Place{11, 2, 3, 1};
    // Appointment 3 at slot 5 is in the way of the longer end, so the change is refused.
    QTest::newRow("its lower edge into a booking")
        << 3 << 1 << true << 5 << 1 << int(Answer::Yes) << "The doctor already have an appointment at this time!!!"
        << Place{11, 2, 4, 1};
}

void TestPlanner::dragToMoveOrResize() {
    QFETCH(int, pressRow);
    QFETCH(int, pressColumn);
    QFETCH(bool, edge);
    QFETCH(int, releaseRow);
    QFETCH(int, releaseColumn);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(Place, after);
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 2, 4);
    addAppointment(clinic, 2, 12, 7, 8);
    // Only this row adds appointment 3, so in the other rows doctor 11's slot 5 is free.
    if (QByteArray(QTest::currentDataTag()) == "its lower edge into a booking") addAppointment(clinic, 3, 11, 5, 6);
    DayPlannerScreen* p = openShownPlanner(clinic);
    Grid* g = grid(p);
    // The answer is queued before the drag, because the question comes while the release is
    // handled.
    clinic.messages().queueAnswer(Answer(answer));
    // For the edge rows, the press is half a row below the centre less 2 px, just inside the
    // cell's lower border.
    const QPoint from = cellPoint(g, pressRow, pressColumn, edge ? g->rowHeight(pressRow - 1) / 2 - 2 : 0);
    drag(g, from, cellPoint(g, releaseRow, releaseColumn));
    QCOMPARE(seenTexts(clinic), asked);
    QCOMPARE(placeOf(clinic, 1), after);
    // No booking dialog: a drag is not a press.
    QVERIFY(!TestClinic::visibleWindow("frm_appointments"));
    // The planner shows where it stands.
    const int row = int(after.from), column = int(after.doctor - 10);
    QCOMPARE(p->slotMap(column, row), 1);
}

void TestPlanner::undoTakesMovesBack() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 2, 4);
    DayPlannerScreen* p = openShownPlanner(clinic);
    Grid* g = grid(p);
    // Two moves, first from 2–4 to 5–7 for doctor 11, then across to doctor 13. Each Ctrl+Z takes
    // back the most recent move.
    clinic.messages().queueAnswer(Answer::Yes);
    drag(g, cellPoint(g, 2, 1), cellPoint(g, 5, 1));
    clinic.messages().queueAnswer(Answer::Yes);
    drag(g, cellPoint(g, 5, 1), cellPoint(g, 5, 3));
    QCOMPARE(placeOf(clinic, 1), (Place{13, 5, 7, 1}));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(placeOf(clinic, 1), (Place{11, 5, 7, 1}));
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(placeOf(clinic, 1), (Place{11, 2, 4, 1}));
    QCOMPARE(p->slotMap(1, 2), 1);
    // Nothing left to take back; and a move another desk undid first is refused.
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(clinic.messages().lastText(), QStringLiteral("There is no move of this login to take back."));
    clinic.messages().queueAnswer(Answer::Yes);
    drag(g, cellPoint(g, 2, 1), cellPoint(g, 6, 1));
    // After a fresh move to 6–8, the row is changed behind the planner's back. The undo then keeps
    // that other change, 1 to 3, and explains.
    clinic.db().execute("update appointments set app_time_from=1,app_time_to=3 where appid=1");
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(placeOf(clinic, 1), (Place{11, 1, 3, 1}));
    QVERIFY(clinic.messages().lastText().startsWith("Zoë Berg's appointment was changed at another desk"));
}

void TestPlanner::nextFreeTime_data() {
    QTest::addColumn<int>("length");
    // from is the expected first slot, the planner row the selection starts on.
    QTest::addColumn<int>("day");  // days after kDay; -1: none found
    QTest::addColumn<int>("from");
    // Now 09:20 on kDay. Hana Ito: slots 3-4 booked and 6 cancelled that day, 1-7
    // booked the next.
    QTest::newRow("one slot, not before now") << 1 << 0 << 5;
    // Two slots fit at 5–6, because slot 6's appointment is cancelled.
    QTest::newRow("a cancelled slot is free") << 2 << 0 << 5;
    // Four slots fit at 5–8, ending on the last slot.
    QTest::newRow("to the last slot") << 4 << 0 << 5;
    // Five slots do not fit on kDay, where only 5–8 are left, nor on the next day, booked up to
    // slot 8. Two days on, every slot from 1 is free.
    QTest::newRow("a later day") << 5 << 2 << 1;
    // Nine slots are more than the 8 of any day, so no time is found.
    QTest::newRow("longer than a day") << 9 << -1 << 0;
}

void TestPlanner::nextFreeTime() {
    QFETCH(int, length);
    QFETCH(int, day);
    QFETCH(int, from);
    TestClinic clinic;
    seed(clinic);
    Clock::set(QDateTime(kDay, QTime(9, 20)));
    addAppointment(clinic, 1, 11, 3, 5);
    addAppointment(clinic, 2, 11, 6, 7, 3);
    // The next day's appointment runs to timing 8, so it covers slots 1–7.
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(3,1,11,1,8,?,1)",
        {kDay.addDays(1).toString(Qt::ISODate)});
    DayPlannerScreen* p = openShownPlanner(clinic);
    TestClinic::choose(p, "cmb_Doctor", "Hana Ito");
    control<QSpinBox>(p, "spn_Length")->setValue(length);
    TestClinic::click(control<QPushButton>(p, "cmd_nextfree"));
    // The clock is reset before any check, so that a failed check cannot leave it fixed.
    Clock::set(std::nullopt);
    Grid* g = grid(p);
    if (day < 0) {
        QCOMPARE(clinic.messages().lastText(), QStringLiteral("Hana Ito has no free time of 9 slots in the next three "
                                                              "months."));
        // When nothing is found, the date stays on kDay.
        QCOMPARE(control<QDateEdit>(p, "s_app_date")->date(), kDay);
        return;
    }
    QCOMPARE(control<QDateEdit>(p, "s_app_date")->date(), kDay.addDays(day));
    // Selected in Hana Ito's column (1): Enter books it.
    QCOMPARE(g->currentIndex().column(), 1);
    // currentIndex().row() + 1 turns the model row into a planner row. The selection holds exactly
    // length cells, all in column 1.
    QCOMPARE(g->currentIndex().row() + 1, from);
    QCOMPARE(g->selectionModel()->selectedIndexes().size(), length);
    QVERIFY(control<QLabel>(p, "lbl_NextFree")->text().contains("with Hana Ito"));
    bool opened = false;
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        QCOMPARE(slotOf(d).timeFromId, from);
        // The booking ends at the slot after the selection, from + length.
        QCOMPARE(slotOf(d).timeToId, from + length);
        QCOMPARE(slotOf(d).date, kDay.addDays(day));
    });
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(opened);
}

void TestPlanner::weekOfOneDoctor() {
    TestClinic clinic;
    seed(clinic);
    // kDay is a Monday. Omar Said: Monday 09:00-09:30, Wednesday 09:45-10:15;
    // Hana Ito: Monday 09:00.
    addAppointment(clinic, 1, 12, 1, 3);
    clinic.db().execute(
        "insert into appointments(appid,app_patientid,app_doctor,app_time_from,app_time_to,app_date,app_status) "
        "values(2,1,12,4,6,?,1)",
        {kDay.addDays(2).toString(Qt::ISODate)});
    addAppointment(clinic, 3, 11, 1, 2);
    DayPlannerScreen* p = openShownPlanner(clinic);
    // This is a Thursday, yet the week shown still starts on Monday, kDay.
    control<QDateEdit>(p, "s_app_date")->setDate(kDay.addDays(3));  // any day of the week
    TestClinic::choose(p, "cmb_Doctor", "Omar Said");
    control<QCheckBox>(p, "chk_Week")->setChecked(true);
    Grid* g = grid(p);
    // The timing column plus seven day columns, each headed by doctor, day and count.
    QCOMPARE(g->model()->columnCount(), 8);
    QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Omar Said\nMonday Dec 14 (1)"));
    QCOMPARE(g->textMatrix(0, 3), QStringLiteral("Omar Said\nWednesday Dec 16 (1)"));
    QCOMPARE(g->textMatrix(0, 7), QStringLiteral("Omar Said\nSunday Dec 20 (0)"));
    QCOMPARE(p->slotMap(1, 1), 1);
    QCOMPARE(p->slotMap(3, 4), 2);
    // Row 0 of every day column holds the chosen doctor, 12.
    QCOMPARE(p->slotMap(1, 0), 12);
    // Dragged from Wednesday to Friday 09:15.
    clinic.messages().queueAnswer(Answer::Yes);
    QTest::qWait(20);
    // From Wednesday's slot 4 (column 3) to Friday's slot 2 (column 5). The length of two slots is
    // kept, giving 2 to 4 on Friday.
    drag(g, cellPoint(g, 4, 3), cellPoint(g, 2, 5));
    QCOMPARE(clinic.messages().last().text,
             QStringLiteral("Move Zoë Berg to 09:15 AM on Friday Dec 18, 2026 with Omar Said?"));
    QCOMPARE(clinic.db().scalar("select app_date from appointments where appid=2").toString(), "2026-12-18");
    QCOMPARE(placeOf(clinic, 2), (Place{12, 2, 4, 1}));
    QCOMPARE(p->slotMap(5, 2), 2);
    // Enter on Tuesday's free 10:30 books that day with Omar Said.
    bool opened = false;
    whenBookingOpens([&](QDialog* d) {
        opened = true;
        QCOMPARE(slotOf(d).date, kDay.addDays(1));
        QCOMPARE(slotOf(d).doctorId, 12);
        QCOMPARE(slotOf(d).timeFromId, 7);
    });
    g->setFocus();
    // Model row 6 in column 2 is Tuesday's slot 7.
    g->setCurrentIndex(g->model()->index(6, 2));
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(opened);
    // Page Down: the next week.
    QTest::keyClick(g, Qt::Key_PageDown);
    QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Omar Said\nMonday Dec 21 (0)"));
    // A day's header: that day, every doctor.
    QTest::keyClick(g, Qt::Key_PageUp);
    // The header click is emitted directly. It leaves week view and shows Monday for every doctor,
    // with doctor 11 in column 1 and doctor 12 in column 2.
    emit g->horizontalHeader()->sectionClicked(1);
    QVERIFY(!control<QCheckBox>(p, "chk_Week")->isChecked());
    QCOMPARE(control<QDateEdit>(p, "s_app_date")->date(), kDay);
    QCOMPARE(p->slotMap(1, 1), 3);
    QCOMPARE(p->slotMap(2, 1), 1);
}

void TestPlanner::dayList() {
    TestClinic clinic;
    seed(clinic);
    addAppointment(clinic, 1, 11, 2, 4);
    addAppointment(clinic, 2, 11, 5, 6, 3);  // cancelled: not on the list
    addAppointment(clinic, 3, 12, 1, 2);
    addAppointment(clinic, 4, 11, 8, 9);  // to the end of the day: one slot past 10:45
    DayPlannerScreen* p = openPlanner(clinic);
    TestClinic::choose(p, "cmb_Doctor", "Hana Ito");
    // Printed: report 30 for the day and the doctor.
    TestClinic::child<QAction>(p, "act_PrintList")->trigger();
    QCOMPARE(Reports::lastReportRun().Number, 30);
    QCOMPARE(Reports::lastReportRun().SelectionFormula,
             QStringLiteral("{Appointments.app_date}=#Dec 14, 2026# and {appointments.app_doctor}=11"));
    TestClinic::closeAllWindows();
    p = openPlanner(clinic);
    TestClinic::choose(p, "cmb_Doctor", "Hana Ito");
    QTemporaryDir dir;
    // The path is queued as the answer to the save dialog, whose title is then recorded as the
    // last text.
    clinic.messages().queuePath(dir.filePath("hana.csv"));
    TestClinic::child<QAction>(p, "act_SaveCsv")->trigger();
    QCOMPARE(clinic.messages().seen().last().text, QStringLiteral("Save as CSV"));
    QFile csv(dir.filePath("hana.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1], QStringLiteral("2026-12-14,09:15,09:45,Hana Ito,Zoë Berg,00001,0555,,Booked"));
    // Appointment 4 ends on timing 9, one past the last timing, so its end is written as 11:00, 15
    // minutes after 10:45.
    QCOMPARE(lines[2], QStringLiteral("2026-12-14,10:45,11:00,Hana Ito,Zoë Berg,00001,0555,,Booked"));
    clinic.messages().queuePath(dir.filePath("hana.ics"));
    TestClinic::child<QAction>(p, "act_SaveIcs")->trigger();
    QFile ics(dir.filePath("hana.ics"));
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QByteArray calendar = ics.readAll();
    // The calendar holds one event for each of the two listed appointments.
    QCOMPARE(calendar.count("BEGIN:VEVENT"), 2);
    QVERIFY(calendar.contains("SUMMARY:Zoë Berg"));
    // A folder that is not there: said in words, nothing half written.
    clinic.messages().queuePath(dir.filePath("no such folder/hana.csv"));
    TestClinic::child<QAction>(p, "act_SaveCsv")->trigger();
    QVERIFY(clinic.messages().lastText().startsWith("Hana Ito's appointments could not be saved in"));
    // The failed save leaves no file behind.
    QVERIFY(!QFile::exists(dir.filePath("no such folder/hana.csv")));
}

void TestPlanner::followsTheWorkingArea() {
    TestClinic clinic;
    seed(clinic);
    clinic.area()->resize(1340, 700);
    clinic.area()->show();
    DayPlannerScreen* p = openPlanner(clinic);
    QWidget* frame = p->parentWidget();
    // QTRY_COMPARE waits until the frame has settled into the working area's contents rect.
    QTRY_COMPARE(frame->geometry(), QRect(QPoint(0, 0), clinic.area()->contentsRect().size()));
    // The main window grows, or shrinks: the planner goes with it.
    clinic.area()->resize(1500, 800);
    QCOMPARE(frame->size(), clinic.area()->contentsRect().size());
    clinic.area()->resize(1320, 640);
    // When the area shrinks below what the planner needs, the frame stops at its minimum size
    // hint.
    QCOMPARE(frame->size(), clinic.area()->contentsRect().size().expandedTo(frame->minimumSizeHint()));
}

QTEST_MAIN(TestPlanner)
#include "test_planner.moc"
