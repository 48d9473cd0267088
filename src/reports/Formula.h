#pragma once
// Selection formulas of report requests, turned into a WHERE clause with bound
// values.
//
//   {table.column}             a field of one of the report's own tables
//   and  or  not  ( )          logic
//   =  <>  <  <=  >  >=        comparisons
//   like 'pattern'             * any run, ? one character; everything else literal
//   in [1,2,3]                 a list of numbers or texts
//   12  3.5  'text'  "text"    literals ('' inside '...' is one apostrophe)
//   #Dec 05, 2026#  #05-Dec-2026#   dates
//   {a} + ' ' + {b}            texts joined
//
// Anything else is refused with a FormulaError before any query runs.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>

namespace Reports {

class FormulaError : public std::runtime_error {
public:
    explicit FormulaError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

struct WhereClause {
    QString sql;  // empty for an empty formula
    QVariantList values;
};

// The tables a formula may name, each with the SQL name it has in the report's
// query and the columns it holds (lower case).
struct FormulaTables {
    QHash<QString, QString> sqlName;      // formula table (lower case) -> SQL table or alias
    QHash<QString, QStringList> columns;  // formula table (lower case) -> its columns (lower case)
};

WhereClause parseFormula(const QString& formula, const FormulaTables& tables);

// A text as a formula literal: in single quotes, apostrophes doubled.
QString formulaText(const QString& text);

}  // namespace Reports
