#pragma once
// The three records through which screens hand work to each other.

#include <QDate>
#include <QString>

// Planner -> booking dialog -> invoice screen.
struct AppointmentRequestData {
    qint64 AppointmentId = 0;  // 0 = a new booking
    qint64 DoctorId = 0;
    QDate Date = QDate::currentDate();
    qint64 TimeFromId = 0;
    qint64 TimeToId = 0;  // one past the last slot of the span
    bool InvoiceRequested = false;
    void reset() { *this = AppointmentRequestData(); }
};

// Every print button -> report viewer.
struct ReportRequestData {
    int Number = 0;            // 1..28
    QString SelectionFormula;  // empty = every record
    QString Parameter1;        // already quoted by the caller
    QString Parameter2;
    QString Parameter3;
    // What the viewer does after loading: the number stays.
    void clearAfterLoad() {
        SelectionFormula.clear();
        Parameter1.clear();
        Parameter2.clear();
        Parameter3.clear();
    }
};

AppointmentRequestData& AppointmentRequest();
ReportRequestData& ReportRequest();
// Patient whose photographs the photo viewer shows.
qint64& PhotoPatientId();
