#pragma once
// The statements of the Reminders window: today's birthdays, the invoices with a
// balance due, the expenses not yet paid, and the show-at-start setting.

#include "core/Db.h"
#include "core/Format.h"

#include <QDate>

struct DueList {
    QueryRows rows;
    Money total;
};

class ReminderStore {
public:
    explicit ReminderStore(DbConnection& connection = db()) : c_(connection) {}

    // Patients born on this day and month (29 February only on 29 February).
    QueryRows birthdays(const QDate& today);
    // Invoices with at least one payment row whose net fee, rounded to the cent
    // by the invoice rule, exceeds what was paid; oldest first.
    DueList invoicesDue();
    // Expenses Partially Paid (2) or Unpaid (3), oldest first.
    DueList expensesDue();
    void setShowAtStart(bool show);

private:
    DbConnection& c_;
};
