#pragma once
// The 30 reports (the 28 of the catalogue, the audit trail and a day's appointment
// list): caption, the tables their selection formulas may name, the query behind
// them, the columns, groups and sums they print.

#include "ui/Grid.h"

#include <QList>
#include <QPair>
#include <QString>

namespace Reports {

struct ReportColumn {
    QString header;
    QString sql;  // expression over the aliases of the definition's FROM
    ColumnKind kind = ColumnKind::Text;
    double weight = 1;
    bool total = false;  // summed per group and for the whole report
    // A total taken once per record (ReportDefinition::recordKey), for a figure of
    // the record that repeats on each of its rows (an invoice's balance on each line).
    bool oncePerRecord = false;
};

enum class ReportKind { List, Invoice, PatientFile, MedicalRecord, ProfitLoss };

// Which formula fields the clinic name and the parameters fill.
enum class HeaderFields { ClinicOnly, PeriodAndClinic, None, ProfitLoss };

struct ReportDefinition {
    int number = 0;
    QString layout;   // CRT_... name
    QString caption;  // window title and report title
    ReportKind kind = ReportKind::List;
    HeaderFields header = HeaderFields::ClinicOnly;
    // Formula table name (lower case) -> SQL table name and alias in from.
    QList<std::tuple<QString, QString, QString>> tables;
    QString from;
    QString where;    // always applied, may be empty
    QString groupBy;  // one row per ..., may be empty
    QString having;   // condition on grouped rows, may be empty
    QString section;  // group title expression, may be empty
    QString orderBy;
    // The record a row belongs to when one record stands on several rows (a
    // patient under each of his diseases, an invoice under each treatment): the
    // counts count records, not rows. Empty: every row is a record of its own.
    QString recordKey;
    QList<ReportColumn> columns;
    bool landscape = false;
};

// The definition of a report number, or nullptr outside 1..30.
const ReportDefinition* reportDefinition(int number);

}  // namespace Reports
