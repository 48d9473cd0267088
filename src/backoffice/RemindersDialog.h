#pragma once
// Reminders (frm_Alerts): today's birthdays, invoices with a balance due and
// expenses not yet paid, each with its print; modal and centred, shown after
// login when "Show Reminder on start up" is ticked.

#include "backoffice/ReminderStore.h"
#include "ui/Grid.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class RemindersDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemindersDialog(QWidget* parent = nullptr);

    void done(int result) override;

private:
    void load();
    void print(int report, const QString& formula);
    QString idList(Grid* grid) const;

    ReminderStore store_;
    Grid *birthdays_, *invoices_, *expenses_;
    QLineEdit *invoiceTotal_, *expenseTotal_;
    QPushButton *printBirthdays_, *printInvoices_, *printExpenses_;
    QCheckBox* showAtStart_;
};
