// The day planner's rules without its widgets: where doctors and appointments go
// (and the scroll buttons' rotation), and what a press over a span does.
#include "frontdesk/DayPlannerForm.h"

#include <QtTest>

namespace {

// The day the planner is built for; every appointment is on it.
const QDate kDay(2026, 12, 14);

// Slots 1..8 from 09:00; Hana Ito (11), Omar Said (12), Lea Roth (13). Hana has
// appointment 1 over slots 3 and 4, Omar appointment 2 on slot 6.
PlannerDay day() {
    PlannerDay d;
    // Timing t starts at 09:00 plus 15 minutes per slot before it, in 24-hour text.
    for (int t = 1; t <= 8; ++t) d.times.append({t, QTime(9, 0).addSecs((t - 1) * 900).toString("hh:mm")});
    d.doctors = {{11, "Hana Ito", "GP", 1}, {12, "Omar Said", "Dentist", 1}, {13, "Lea Roth", "GP", 0}};
    d.appointments = {{1, 11, kDay, 3, 5, 1, "Zoë Ağaoğlu", "0555"}, {2, 12, kDay, 6, 7, 2, "Sean O'Brien", "0666"}};
    return d;
}

}  // namespace

class TestDayPlannerForm : public QObject {
    Q_OBJECT
private slots:
    void layoutAndRotation();
    void span_data();
    void span();
};

void TestDayPlannerForm::layoutAndRotation() {
    DayPlannerForm f;
    f.build(day(), kDay);
    // One time column plus the three doctors; Lea Roth gets a column too. There is one row per
    // slot.
    QCOMPARE(f.columns(), 4);
    QCOMPARE(f.rows(), 8);
    QCOMPARE(f.columnOf(), (QVector<int>{1, 2, 3}));
    // Appointment 1 fills rows 3 and 4 of Hana's column 1; row 5 is free because the end is
    // exclusive.
    QCOMPARE(f.slotMap(1, 3), 1);
    QCOMPARE(f.slotMap(1, 4), 1);
    QCOMPARE(f.slotMap(1, 5), 0);
    QCOMPARE(f.blocks().size(), 2);
    // A block over two or more slots shows the name, start to end (slot 3's start to slot 5's
    // start) and the mobile on three lines; the one-slot block shows only the name and start on
    // one line.
    QCOMPARE(f.blocks()[0].text, QStringLiteral("Zoë Ağaoğlu\n09:30 – 10:00\nMob : 0555"));
    QCOMPARE(f.blocks()[1].text, QStringLiteral("Sean O'Brien  10:15"));
    // The one-slot block's tool tip still has the mobile.
    QVERIFY2(f.blocks()[1].tip.startsWith(QStringLiteral("Sean O'Brien\n10:15")), qPrintable(f.blocks()[1].tip));
    QVERIFY2(f.blocks()[1].tip.contains(QStringLiteral("Mob : ")), qPrintable(f.blocks()[1].tip));
    QCOMPARE(f.blocks()[0].tip, f.blocks()[0].text);
    // The right button starts the doctors one column later, wrapping the last one.
    f.scrollRight();
    f.build(day(), kDay);
    QCOMPARE(f.columnOf(), (QVector<int>{2, 3, 1}));
    QCOMPARE(f.slotMap(2, 3), 1);
    // firstDoctorColumn cycles through 1 to 3: three rights come back to 1, and one left from 1
    // wraps to 3.
    f.scrollRight();
    f.scrollRight();
    QCOMPARE(f.firstDoctorColumn, 1);
    f.scrollLeft();
    QCOMPARE(f.firstDoctorColumn, 3);
}

void TestDayPlannerForm::span_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("appointment");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    using A = DayPlannerForm::SpanAction;
    // Rows are inclusive and the slot's end is one past the bottom row: rows 1 to 2 book [1,3). A
    // span dragged upwards is put in order first.
    QTest::newRow("two free slots") << 1 << 2 << 1 << int(A::Book) << qint64(0) << qint64(1) << qint64(3);
    QTest::newRow("dragged upwards") << 2 << 1 << 1 << int(A::Book) << qint64(0) << qint64(1) << qint64(3);
    // A press touching a block books that whole appointment, id 1 over [3,5), even if it runs on
    // into free slots.
    QTest::newRow("inside a block: all of it") << 4 << 4 << 1 << int(A::Book) << qint64(1) << qint64(3) << qint64(5);
    QTest::newRow("from a block into free slots") << 4 << 6 << 1 << int(A::Book) << qint64(1) << qint64(3) << qint64(5);
    // Starting in free slots and running into a block gives no booking, only DoctorBusy.
    QTest::newRow("free slots into a block")
        << 1 << 3 << 1 << int(A::DoctorBusy) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("the whole column") << 1 << 8 << 2 << int(A::DoctorsAndStaff) << qint64(0) << qint64(0) << qint64(0);
    // Row 0 and the time column, column 0, lie outside the doctors' slots, so nothing happens.
    QTest::newRow("outside the grid") << 0 << 2 << 1 << int(A::Nothing) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("the time column") << 1 << 2 << 0 << int(A::Nothing) << qint64(0) << qint64(0) << qint64(0);
}

void TestDayPlannerForm::span() {
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, column);
    QFETCH(int, kind);
    QFETCH(qint64, appointment);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    DayPlannerForm f;
    f.build(day(), kDay);
    const DayPlannerForm::SpanAction a = f.span(top, bottom, column);
    QCOMPARE(int(a.kind), kind);
    // Only Book carries a slot. Its doctor is 11 because column 1 is Hana's before any scrolling.
    if (a.kind != DayPlannerForm::SpanAction::Book) return;
    QCOMPARE(a.slot.appointmentId, appointment);
    QCOMPARE(a.slot.timeFromId, from);
    QCOMPARE(a.slot.timeToId, to);
    QCOMPARE(a.slot.doctorId, 11);
    QCOMPARE(a.slot.date, kDay);
}

QTEST_MAIN(TestDayPlannerForm)
#include "test_dayplannerform.moc"
