#pragma once
// The statements of the Expenses screen: its lists, one expense with its split
// ("Account Of") among the staff, the writes, and the search.

#include "backoffice/ExpenseCategoryStore.h"
#include "core/Db.h"
#include "core/Format.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One person's share of an expense.
struct ExpenseShare {
    qint64 employee = 0;
    QString name;
    Money amount;  // 0: no share
};

struct Expense {
    qint64 id = 0;
    qint64 category = 0;
    QString categoryName;
    QString description, supplier;
    double units = 0;
    double unitPrice = 0;  // as stored: 0.125 stays 0.125
    qint64 mode = 0, status = 0;
    QDate date;
};

struct ExpenseFilter {
    QDate from, to;
    qint64 category = 0;  // with every category below it; 0: all
    QString text;         // in the description or the supplier
    qint64 mode = 0, status = 0;
    qint64 madeBy = 0;  // expenses are stored with 0, so a doctor finds none
};

struct ExpenseList {
    QueryRows rows;
    Money total;
    double quantity = 0;
};

class ExpenseStore {
public:
    explicit ExpenseStore(DbConnection& connection = db()) : c_(connection) {}

    CodeNames modes();
    CodeNames doctors();
    CodeNames statuses();
    ExpenseCategories categories();  // every category, whatever its status
    // Every member of staff by name, with the share of expense (none for 0).
    QList<ExpenseShare> shares(qint64 expense);
    std::optional<Expense> get(qint64 id);
    ExpenseList list(const ExpenseFilter& filter);

    // One write transaction each; the shares above 0 are stored, the others not.
    qint64 insert(const Expense& e, const QList<ExpenseShare>& shares);
    // Replaces the expense and all its shares; false when it is gone.
    bool update(const Expense& e, const QList<ExpenseShare>& shares);
    // The expense with its shares, so that a later expense given the same id
    // never inherits them.
    void remove(qint64 id);

    // The total of an expense, units times unit price, rounded to the cent.
    static Money total(double units, double unitPrice);

private:
    void writeShares(qint64 expense, const QList<ExpenseShare>& shares);
    DbConnection& c_;
};
