/*
 * Builds the Reminders dialog as three side-by-side columns, each with a caption, a list grid and
 * a footer holding a Print button; the two due lists also get a read-only total. The constructor
 * creates the widgets and wires the prints, then load() fills the grids from ReminderStore and
 * enables each Print only when its list has rows. Each print checks the Reports right and passes a
 * report number with a selection formula. done() stores the show-at-start choice in the database
 * and in the session whenever the dialog closes.
 */
#include "backoffice/RemindersDialog.h"

#include "core/Clock.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"
#include "ui/RightsGate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Captions and widths are given per grid column, with No as column 0 and the Id column at width 0.
// The index pairs give the ColumnKind of a column by the same count.
const GridLayout kBirthdays{QStringLiteral("No|Id|Patient Name|Mobile No"), QStringLiteral("300|0|2000|1200")};
const GridLayout kInvoices{QStringLiteral("No|Id|Patient Name|Balance|Date|Invoice #"),
                           QStringLiteral("300|0|2000|1200|1500|1200"),
                           {{3, ColumnKind::Amount}, {4, ColumnKind::Date}}};
const GridLayout kExpenses{QStringLiteral("No|Category|Amount|Date"),
                           QStringLiteral("300|2000|1200|1500"),
                           {{2, ColumnKind::Amount}, {3, ColumnKind::Date}}};

Grid* listGrid(QWidget* parent, const QString& name) {
    auto* grid = new Grid(parent);
    grid->setObjectName(name);
    grid->setMinimumSize(300, 300);
    return grid;
}

QLineEdit* totalBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

}  // namespace

RemindersDialog::RemindersDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Alerts"));
    setWindowTitle(QStringLiteral("Reminders"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    birthdays_ = listGrid(this, QStringLiteral("grd_BirthDay"));
    invoices_ = listGrid(this, QStringLiteral("grd_InvoiceBalance"));
    expenses_ = listGrid(this, QStringLiteral("grd_Expenses"));
    invoiceTotal_ = totalBox(this, QStringLiteral("txt_InvoiceBalance"));
    expenseTotal_ = totalBox(this, QStringLiteral("txt_ExpenseBalance"));
    printBirthdays_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_PrintBirthDay"), this);
    printInvoices_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_PrintInvoiceBalance"), this);
    printExpenses_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_PrintExpenseBalance"), this);
    // The prints stay disabled until load() finds rows for them.
    for (QPushButton* b : {printBirthdays_, printInvoices_, printExpenses_}) b->setEnabled(false);
    showAtStart_ = new QCheckBox(QStringLiteral("Show Reminder on start up"), this);
    showAtStart_->setObjectName(QStringLiteral("chk_ShowReminder"));

    auto* grid = new QGridLayout;
    // Lays out column c: the caption on grid row 0 and the list on row 1. Row 2 holds the total
    // with its label, or, when total is null as for birthdays, a stretch that pushes Print to the
    // right.
    const auto column = [&](int c, const QString& caption, Grid* list, QLineEdit* total, QPushButton* print) {
        auto* title = new QLabel(caption, this);
        title->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0,0,128)"));
        grid->addWidget(title, 0, c);
        grid->addWidget(list, 1, c);
        auto* row = new QHBoxLayout;
        if (total) {
            row->addWidget(new QLabel(QStringLiteral("Total"), this));
            row->addWidget(total, 1);
        } else {
            row->addStretch();
        }
        row->addWidget(print);
        grid->addLayout(row, 2, c);
    };
    column(0, QStringLiteral("Patients' Birthday Today"), birthdays_, nullptr, printBirthdays_);
    column(1, QStringLiteral("Invoice Due"), invoices_, invoiceTotal_, printInvoices_);
    column(2, QStringLiteral("Expenses Due"), expenses_, expenseTotal_, printExpenses_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid, 1);
    page->addWidget(showAtStart_);

    connect(printBirthdays_, &QPushButton::clicked, this,
            [this] { print(20, QStringLiteral("{patient_details.patientid} in [%1]").arg(idList(birthdays_))); });
    connect(printInvoices_, &QPushButton::clicked, this,
            [this] { print(2, QStringLiteral("{invoices.inv_id} in [%1]").arg(idList(invoices_))); });
    // The same statuses as the list: Partially Paid and Unpaid.
    connect(printExpenses_, &QPushButton::clicked, this,
            [this] { print(10, QStringLiteral("{expenses.exp_status} in [2,3]")); });
    // The box is ticked when the session flag is 1; done() writes the choice back.
    showAtStart_->setChecked(session().ShowRemindersAtStart == 1);
    load();
    // The dialog is at least 1320 by 500. Centring is skipped when there is no primary screen.
    resize(sizeHint().expandedTo(QSize(1320, 500)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// All three lists load inside one try. An error in an earlier query leaves the later grids
// unfilled and shows the error once.
void RemindersDialog::load() {
    try {
        FillGrid(birthdays_, store_.birthdays(Clock::today()), kBirthdays);
        // The birthdays list tests the Id of the first data row rather than a row count; the due
        // lists test whether their query returned any rows.
        printBirthdays_->setEnabled(birthdays_->idAt(1, 1) > 0);
        const DueList invoices = store_.invoicesDue();
        FillGrid(invoices_, invoices.rows, kInvoices);
        printInvoices_->setEnabled(!invoices.rows.rows.isEmpty());
        invoiceTotal_->setText(invoices.total.toString());
        const DueList expenses = store_.expensesDue();
        FillGrid(expenses_, expenses.rows, kExpenses);
        printExpenses_->setEnabled(!expenses.rows.rows.isEmpty());
        expenseTotal_->setText(expenses.total.toString());
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Data rows start at 1. Rows whose Id cell is not positive are skipped, so an empty grid yields
// empty text.
QString RemindersDialog::idList(Grid* grid) const {
    QStringList ids;
    for (int row = 1; row <= grid->rows(); ++row)
        if (grid->idAt(row, 1) > 0) ids << QString::number(grid->idAt(row, 1));
    return ids.join(QLatin1Char(','));
}

void RemindersDialog::print(int report, const QString& formula) {
    // Returns without printing when passGate does not pass.
    if (!passGate(Right::Reports, Refusal::OpenReport)) return;
    printReport(report, formula, std::nullopt, true);
}

// Runs on accept, reject or close alike, so the checkbox is saved however the dialog is left. The
// session flag changes only after the store write succeeds, and the dialog closes even when that
// write fails.
void RemindersDialog::done(int result) {
    const bool show = showAtStart_->isChecked();
    try {
        store_.setShowAtStart(show);
        session().ShowRemindersAtStart = show ? 1 : 0;
    } catch (const std::exception& e) {
        showError(e);
    }
    QDialog::done(result);
}
