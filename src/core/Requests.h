#pragma once
// What a Print button hands to the report viewer it opens (through the screen
// host, as the viewer's argument).

#include <QString>

struct ReportRequest {
    int Number = 0;            // 1..29
    QString SelectionFormula;  // empty = every record
    QString Parameter1;        // already quoted by the caller
    QString Parameter2;
    QString Parameter3;
};
