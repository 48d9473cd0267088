/*
 * Turns one day's list of appointments into two byte streams: a CSV table and an iCalendar file.
 * The CSV path quotes each cell through csvCell and ends rows with CR LF. The iCalendar path
 * writes every content line through addLine, which folds it, and escapes text through icsText. It
 * describes the zone in a VTIMEZONE block built from the zone's transitions around the day, so
 * each event can give local times with a TZID. Nothing is read from a database here: the caller
 * passes the rows, day, zone and stamp.
 */
#include "frontdesk/AppointmentList.h"

#include <QStringList>
#include <cstdlib>

namespace {

// Status codes other than 1 to 4 give an empty cell.
QString statusText(int status) {
    switch (status) {
        case 1: return QStringLiteral("Booked");
        case 2: return QStringLiteral("Waiting");
        case 3: return QStringLiteral("Cancelled");
        case 4: return QStringLiteral("Invoiced");
        default: return QString();
    }
}

QString csvCell(QString text) {
    // A leading =, +, -, @, tab or CR gets an apostrophe in front, so "-5" becomes "'-5".
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) text.prepend(QLatin1Char('\''));
    // Quotes are needed for separators, quote marks, line breaks and leading or trailing blanks.
    // Inner quotes are doubled, so a"b is written as "a""b".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')) || text != text.trimmed()) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// A text value: backslash, semicolon, comma and line breaks escaped.
QString icsText(QString text) {
    // Backslashes are escaped first; done later, this step would double the backslashes that the
    // other replacements add.
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String(";"), QLatin1String("\\;"));
    text.replace(QLatin1String(","), QLatin1String("\\,"));
    // CR LF pairs become one \n before lone LFs are handled, and any CR left over is dropped, so
    // "a\r\nb" gives a\nb and not two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

// A content line folded at 75 octets, never inside a UTF-8 sequence.
void addLine(QByteArray& out, const QString& line) {
    // Folding counts UTF-8 bytes, not characters.
    const QByteArray bytes = line.toUtf8();
    qsizetype at = 0, room = 75;
    while (bytes.size() - at > room) {
        // cut starts at the limit and steps back over continuation bytes (10xxxxxx), so a
        // multi-byte character begins the next segment. For example, a 2-byte character at offsets
        // 74–75 of the first line moves cut from 75 to 74.
        qsizetype cut = at + room;
        while (cut > at && (quint8(bytes[cut]) & 0xC0) == 0x80) --cut;
        // Each fold is CR LF followed by one space, which a reader removes when unfolding.
        out += bytes.mid(at, cut - at) + "\r\n ";
        at = cut;
        // Continuation lines begin with that space, so they carry 74 content bytes to stay within
        // 75 octets.
        room = 74;  // the leading space counts
    }
    out += bytes.mid(at) + "\r\n";
}

QString offsetText(int seconds) {
    // Sign and magnitude are split: -12600 seconds is 210 minutes, so 3 hours 30, written -0330.
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString localStamp(const QDateTime& local) {
    // A floating stamp with no Z or offset; the TZID on the property names its zone.
    return local.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// The zone's rules around the day: its changes between standard and summer time
// a year either side, or its one offset.
void addTimeZone(QByteArray& out, const QDate& day, const QTimeZone& zone) {
    addLine(out, QStringLiteral("BEGIN:VTIMEZONE"));
    addLine(out, QStringLiteral("TZID:") + QString::fromUtf8(zone.id()));
    // Transitions are collected from midnight a year before the day to midnight a year after, in
    // the zone's own time.
    const QDateTime from(day.addYears(-1), QTime(0, 0), zone), to(day.addYears(1), QTime(0, 0), zone);
    const QTimeZone::OffsetDataList changes = zone.transitions(from, to);
    // A zone with no change in that window gets one STANDARD block. It uses the offset in force at
    // noon of the day as both from and to, and starts at a fixed early date.
    if (changes.isEmpty()) {
        const int offset = zone.offsetFromUtc(QDateTime(day, QTime(12, 0), zone));
        addLine(out, QStringLiteral("BEGIN:STANDARD"));
        addLine(out, QStringLiteral("DTSTART:19700101T000000"));
        addLine(out, QStringLiteral("TZOFFSETFROM:") + offsetText(offset));
        addLine(out, QStringLiteral("TZOFFSETTO:") + offsetText(offset));
        addLine(out, QStringLiteral("TZNAME:") + icsText(zone.abbreviation(QDateTime(day, QTime(12, 0), zone))));
        addLine(out, QStringLiteral("END:STANDARD"));
    }
    for (const QTimeZone::OffsetData& change : changes) {
        // The offset one second before the change is the one that TZOFFSETFROM and the local
        // DTSTART need.
        const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        // A positive daylight part marks a summer-time block; anything else is standard.
        const QString kind = change.daylightTimeOffset > 0 ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
        addLine(out, QStringLiteral("BEGIN:") + kind);
        // The wall-clock time the change happens at, in the offset before it.
        addLine(out, QStringLiteral("DTSTART:") + localStamp(change.atUtc.toUTC().addSecs(before)));
        addLine(out, QStringLiteral("TZOFFSETFROM:") + offsetText(before));
        addLine(out, QStringLiteral("TZOFFSETTO:") + offsetText(change.offsetFromUtc));
        if (!change.abbreviation.isEmpty()) addLine(out, QStringLiteral("TZNAME:") + icsText(change.abbreviation));
        addLine(out, QStringLiteral("END:") + kind);
    }
    addLine(out, QStringLiteral("END:VTIMEZONE"));
}

}  // namespace

QByteArray appointmentsCsv(const QList<ListedAppointment>& list, const QDate& day) {
    // These three bytes are the UTF-8 byte order mark; every row is appended after them.
    QByteArray out("\xEF\xBB\xBF");
    const auto row = [&out](const QStringList& cells) {
        QStringList shown;
        for (const QString& cell : cells) shown << csvCell(cell);
        out += shown.join(QLatin1Char(',')).toUtf8() + "\r\n";
    };
    row({QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Doctor"),
         QStringLiteral("Patient"), QStringLiteral("File #"), QStringLiteral("Mobile"), QStringLiteral("Phone"),
         QStringLiteral("Status")});
    // Every row repeats the day in ISO form, since a listed appointment carries only times.
    for (const ListedAppointment& a : list)
        row({day.toString(Qt::ISODate), a.from.toString(QStringLiteral("HH:mm")),
             a.to.toString(QStringLiteral("HH:mm")), a.doctor, a.patient, a.fileNumber, a.mobile, a.phone,
             statusText(a.status)});
    return out;
}

QByteArray appointmentsIcs(const QList<ListedAppointment>& list, const QDate& day, const QTimeZone& zone,
                           const QDateTime& stamp) {
    QByteArray out;
    addLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    addLine(out, QStringLiteral("VERSION:2.0"));
    addLine(out, QStringLiteral("PRODID:-//Harborlind//Appointments//EN"));
    addLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    addTimeZone(out, day, zone);
    // The zone id goes on every DTSTART and DTEND, which ties their local stamps to the VTIMEZONE
    // written above.
    const QString tz = QStringLiteral(";TZID=") + QString::fromUtf8(zone.id()) + QLatin1Char(':');
    for (const ListedAppointment& a : list) {
        addLine(out, QStringLiteral("BEGIN:VEVENT"));
        // The UID joins the appointment id and the day, so exporting the same appointment of the
        // same day again gives the same UID.
        addLine(out, QStringLiteral("UID:harborlind-appointment-%1@%2").arg(a.id).arg(day.toString(u"yyyyMMdd")));
        // Only the stamp is converted to UTC and marked with Z; event times stay local.
        addLine(out, QStringLiteral("DTSTAMP:") + stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
        // Only the date and clock fields of this QDateTime are written, so the TZID gives them
        // their meaning.
        addLine(out, QStringLiteral("DTSTART") + tz + localStamp(QDateTime(day, a.from)));
        addLine(out, QStringLiteral("DTEND") + tz + localStamp(QDateTime(day, a.to)));
        addLine(out, QStringLiteral("SUMMARY:") + icsText(a.patient));
        QStringList details{QStringLiteral("With ") + a.doctor};
        if (!a.fileNumber.isEmpty()) details << QStringLiteral("File ") + a.fileNumber;
        if (!a.mobile.isEmpty()) details << QStringLiteral("Mobile ") + a.mobile;
        if (!a.phone.isEmpty()) details << QStringLiteral("Phone ") + a.phone;
        // Details are joined by newlines, which icsText turns into \n escapes. The doctor line is
        // always present; the others appear only when not empty.
        addLine(out, QStringLiteral("DESCRIPTION:") + icsText(details.join(QLatin1Char('\n'))));
        // Only status 3 marks the event cancelled; booked, waiting, invoiced and unknown statuses
        // all export as confirmed.
        addLine(out, QStringLiteral("STATUS:") +
                         (a.status == 3 ? QStringLiteral("CANCELLED") : QStringLiteral("CONFIRMED")));
        addLine(out, QStringLiteral("END:VEVENT"));
    }
    addLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}
