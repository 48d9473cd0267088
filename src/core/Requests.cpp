/*
 * Each accessor returns a function-local static, created on first call and shared by the whole
 * process.
 */
#include "core/Requests.h"

AppointmentRequestData& AppointmentRequest() {
    static AppointmentRequestData request;
    return request;
}

ReportRequestData& ReportRequest() {
    static ReportRequestData request;
    return request;
}

qint64& PhotoPatientId() {
    static qint64 id = 0;
    return id;
}
