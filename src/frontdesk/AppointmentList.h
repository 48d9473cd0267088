#pragma once
// A doctor's appointments of a day as files other programs read: CSV for a
// spreadsheet, iCalendar (.ics) for a calendar, with local times and their time
// zone named.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QTimeZone>

struct ListedAppointment {
    qint64 id = 0;
    QString doctor, patient, fileNumber, mobile, phone;
    QTime from, to;  // to: the time the span ends
    int status = 0;
};

// UTF-8 with a byte order mark (spreadsheets read the names right), one line a
// heading and one an appointment. A cell a spreadsheet would take for a formula
// (starting with =, +, - or @) is kept as text by a leading apostrophe.
QByteArray appointmentsCsv(const QList<ListedAppointment>& list, const QDate& day);

// One event an appointment, times in zone (named by its VTIMEZONE), stamped at
// stamp; lines folded at 75 octets and ended by CR LF.
QByteArray appointmentsIcs(const QList<ListedAppointment>& list, const QDate& day, const QTimeZone& zone,
                           const QDateTime& stamp);
