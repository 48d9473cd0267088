#pragma once
// The 29 reports (the 28 of the catalogue and the audit trail): caption, the tables their selection formulas may name,
// the query behind them, the columns, groups and sums they print.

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
    bool wrap = false;   // long texts run on in more lines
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
    QList<ReportColumn> columns;
    bool landscape = false;
};

// The definition of a report number, or nullptr outside 1..29.
const ReportDefinition* reportDefinition(int number);

}  // namespace Reports
