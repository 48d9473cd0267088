#pragma once
// The statements of Profit & Loss: the income and expense figures of a period,
// and the statement lines report 26 prints.

#include "core/Db.h"
#include "core/Format.h"

#include <QDate>
#include <QList>
#include <QString>

struct StatementLine {
    QString description;  // category lines indented by five blanks under a header
    Money value;          // income positive, expenses negative, headers 0
};

struct ProfitAndLoss {
    Money sales;  // every payment on the period's invoices, refunds included
    QList<StatementLine> lines;
    // Expenses by top-level category, for the chart: name and amount (positive).
    QList<std::pair<QString, Money>> groups;
};

// The lines one request prepared: report 26 prints sl_no first..last.
struct PreparedStatement {
    qint64 first = 0, last = 0;
    ProfitAndLoss figures;
};

class ProfitLossStore {
public:
    explicit ProfitLossStore(DbConnection& connection = db()) : c_(connection) {}

    CodeNames doctors();
    // Reads the figures only (for the chart).
    ProfitAndLoss figures(const QDate& from, const QDate& to, qint64 doctor);
    // Writes the statement into p_l_report in one transaction, under line
    // numbers of its own, so that another desk preparing another period at the
    // same moment neither replaces nor mixes into these lines. Lines of earlier
    // statements far behind are cleared.
    PreparedStatement prepare(const QDate& from, const QDate& to, qint64 doctor);

    // How many lines of earlier statements stay (for prints still being read).
    static constexpr qint64 kKeptLines = 10000;

private:
    DbConnection& c_;
};
