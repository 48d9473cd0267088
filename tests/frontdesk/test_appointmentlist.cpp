// A doctor's day saved for a spreadsheet (CSV) and for a calendar (.ics): names
// from every country come through whole, cells a spreadsheet would run as
// formulas stay text, and the calendar names its time zone with the rules a
// calendar needs to place local times.
#include "frontdesk/AppointmentList.h"

#include <QtTest>

namespace {

const QDate kDay(2026, 12, 14);

QList<ListedAppointment> day() {
    return {{7, "Hana Ito", "Zoë Ağaoğlu", "00001", "+44 7700 900001", "=1+1", QTime(9, 15), QTime(9, 45), 1},
            {8, "Hana Ito", "O'Brien, Seán \"Jr\"", "", "-5", "", QTime(10, 0), QTime(10, 15), 2}};
}

// The content lines of a calendar, unfolded.
QStringList unfolded(const QByteArray& ics) {
    QString text = QString::fromUtf8(ics);
    text.replace(QLatin1String("\r\n "), QString());
    QStringList lines = text.split(QLatin1String("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

class TestAppointmentList : public QObject {
    Q_OBJECT
private slots:
    void csv();
    void calendar_data();
    void calendar();
    void longLinesFoldWhole();
};

void TestAppointmentList::csv() {
    const QByteArray out = appointmentsCsv(day(), kDay);
    QVERIFY(out.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(out.mid(3)).split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Date,From,To,Doctor,Patient,File #,Mobile,Phone,Status"));
    QCOMPARE(lines[1],
             QStringLiteral("2026-12-14,09:15,09:45,Hana Ito,Zoë Ağaoğlu,00001,'+44 7700 900001,'=1+1,Booked"));
    QCOMPARE(lines[2], QStringLiteral("2026-12-14,10:00,10:15,Hana Ito,\"O'Brien, Seán \"\"Jr\"\"\",,'-5,,Waiting"));
}

void TestAppointmentList::calendar_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("rules");
    QTest::newRow("summer time") << QByteArray("Europe/London")
                                 << QStringList{"BEGIN:DAYLIGHT", "TZOFFSETFROM:+0000", "TZOFFSETTO:+0100",
                                                "BEGIN:STANDARD", "TZOFFSETFROM:+0100", "TZOFFSETTO:+0000"};
    QTest::newRow("no summer time") << QByteArray("Asia/Kolkata")
                                    << QStringList{"BEGIN:STANDARD", "DTSTART:19700101T000000", "TZOFFSETFROM:+0530",
                                                   "TZOFFSETTO:+0530"};
}

void TestAppointmentList::calendar() {
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, rules);
    const QTimeZone tz(zone);
    QVERIFY(tz.isValid());
    const QByteArray ics = appointmentsIcs(day(), kDay, tz, QDateTime(QDate(2026, 12, 13), QTime(18, 0), Qt::UTC));
    const QStringList lines = unfolded(ics);
    QCOMPARE(lines.first(), QStringLiteral("BEGIN:VCALENDAR"));
    QCOMPARE(lines.last(), QStringLiteral("END:VCALENDAR"));
    QVERIFY(lines.contains("TZID:" + QString::fromLatin1(zone)));
    for (const QString& rule : rules) QVERIFY2(lines.contains(rule), qPrintable(rule));
    // Local times with the zone named; the stamp in UTC.
    QVERIFY(lines.contains("DTSTART;TZID=" + QString::fromLatin1(zone) + ":20261214T091500"));
    QVERIFY(lines.contains("DTEND;TZID=" + QString::fromLatin1(zone) + ":20261214T094500"));
    QVERIFY(lines.contains("DTSTAMP:20261213T180000Z"));
    QVERIFY(lines.contains("UID:harborlind-appointment-7@20261214"));
    // Texts escaped: comma, quote and line breaks.
    QVERIFY(lines.contains(QStringLiteral("SUMMARY:Zoë Ağaoğlu")));
    QVERIFY(lines.contains(QStringLiteral("SUMMARY:O'Brien\\, Seán \"Jr\"")));
    QVERIFY(
        lines.contains(QStringLiteral("DESCRIPTION:With Hana Ito\\nFile 00001\\nMobile +44 7700 900001\\nPhone =1+1")));
    QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), 2);
}

void TestAppointmentList::longLinesFoldWhole() {
    QList<ListedAppointment> list = day();
    list[0].patient = QString(60, QChar(0x011F));  // ğ: two octets each
    const QByteArray ics = appointmentsIcs(list, kDay, QTimeZone("Europe/London"), QDateTime::currentDateTimeUtc());
    QVERIFY(ics.endsWith("\r\n"));
    for (const QByteArray& line : ics.split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData());  // 75 octets and the CR
        QVERIFY(!QString::fromUtf8(line).contains(QChar::ReplacementCharacter));
    }
    QVERIFY(unfolded(ics).contains("SUMMARY:" + list[0].patient));
}

QTEST_MAIN(TestAppointmentList)
#include "test_appointmentlist.moc"
