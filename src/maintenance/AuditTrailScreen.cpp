/*
 * Shows the audit trail in a grid filtered by login, patient, table, action and a date range; it
 * also prints the trail as report 29 and checks its seals. readTyped copies the widgets into
 * form_.filter. search and print both call it, then stop on form_.refusal() before querying store_
 * or building the formula. The patient box is a pop-up search that sets patient_ only when a row
 * is picked, and typing clears it. The constructor fills the choices and runs a first search, so
 * the grid has rows when the screen opens.
 */
#include "maintenance/AuditTrailScreen.h"

#include "core/Clock.h"
#include "core/Messages.h"
#include "core/PatientLookupStore.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PopupSearch.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// kAll is the first entry of each combo, and chosenText turns that entry into an empty text, which
// means no filter.
const QString kAll = QStringLiteral("All");

const GridLayout kLayout{QStringLiteral("No|Entry|When (UTC)|Login|Workstation|Action|Table|Record|Patient|Details"),
                         QStringLiteral("400|600|2000|1000|1100|1000|1400|700|1600|6000")};
// PatientId is column 1, which the picked handler reads with idAt; it is given a width of 0.
const GridLayout kPatientLayout{QStringLiteral("No|PatientId|Patient Name|Mobile|File #"),
                                QStringLiteral("400|0|2300|1100|1000")};

QString chosenText(const QComboBox* box) {
    // Index 0 and an empty combo, whose index is -1, both give an empty string.
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

}  // namespace

AuditTrailScreen::AuditTrailScreen(QWidget* parent)
    : QWidget(parent),
      login_(new QComboBox(this)),
      table_(new QComboBox(this)),
      action_(new QComboBox(this)),
      patientBox_(new QLineEdit(this)),
      from_(datePicker(this)),
      to_(datePicker(this)),
      grid_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_audit_trail"));
    setWindowTitle(QStringLiteral("Audit Trail"));
    patientBox_->setMaxLength(101);
    patientBox_->setPlaceholderText(QStringLiteral("every patient"));
    // From starts 30 days back, so the first search covers the last month.
    from_->setDate(Clock::today().addDays(-30));

    auto* leftGrid = new QGridLayout;
    FormRows left(leftGrid);
    left.add(QStringLiteral("Login"), login_, QStringLiteral("cmb_Login"));
    left.add(QStringLiteral("Patient"), patientBox_, QStringLiteral("txt_Patient"));
    left.add(QStringLiteral("Table"), table_, QStringLiteral("cmb_Table"));
    auto* rightGrid = new QGridLayout;
    FormRows right(rightGrid);
    right.add(QStringLiteral("Action"), action_, QStringLiteral("cmb_Action"));
    right.add(QStringLiteral("From"), from_, QStringLiteral("dtp_From"));
    right.add(QStringLiteral("To"), to_, QStringLiteral("dtp_To"));
    leftGrid->setColumnStretch(1, 1);
    rightGrid->setColumnStretch(1, 1);
    auto* filters = new QHBoxLayout;
    filters->addLayout(leftGrid, 1);
    filters->addSpacing(24);
    filters->addLayout(rightGrid, 1);

    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_Search"), this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_Print"), this);
    auto* check = namedButton(QStringLiteral("Check the audit trail"), QStringLiteral("cmd_Check"), this);
    check->setToolTip(
        QStringLiteral("Computes every row's seal again and says whether any row was changed or "
                       "removed."));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(printButton);
    buttons->addStretch();
    buttons->addWidget(check);

    grid_->setObjectName(QStringLiteral("grd_Audit"));
    auto* patients = new Grid(this);
    patients->setObjectName(QStringLiteral("grd_Patients"));
    popup_ = new PopupSearch(
        patients, kPatientLayout,
        [](const QString& text) {
            return patientPopupRows(text, PatientScope::All,
                                    {QStringLiteral("PatientId"), QStringLiteral("Patient Name"),
                                     QStringLiteral("Mobile"), QStringLiteral("File #")});
        },
        420);
    popup_->attach(patientBox_);
    // Any typing drops the picked id, so an edited name is not taken for the earlier patient.
    connect(popup_, &PopupSearch::typed, this, [this](QLineEdit*) { patient_ = 0; });
    connect(popup_, &PopupSearch::picked, this, [this](QLineEdit* box, int row) {
        patient_ = popup_->grid()->idAt(row, 1);
        // A row without a positive id empties the box, which readTyped then reads as every
        // patient.
        box->setText(patient_ > 0 ? popup_->grid()->value(row, 2).toString().trimmed() : QString());
    });

    auto* page = new QVBoxLayout(this);
    page->addLayout(filters);
    page->addLayout(buttons);
    page->addWidget(grid_, 1);

    connect(find, &QPushButton::clicked, this, &AuditTrailScreen::search);
    connect(printButton, &QPushButton::clicked, this, &AuditTrailScreen::print);
    connect(check, &QPushButton::clicked, this, &AuditTrailScreen::checkTrail);
    fillChoices();
    patientLookup().prefetch();
    // The first search runs with the defaults: every choice at All, no patient, and From 30 days
    // back.
    search();
}

QSize AuditTrailScreen::sizeHint() const {
    return {1200, 600};
}

void AuditTrailScreen::fillChoices() {
    // A failure loading logins or tables is shown, but the action list is still filled from
    // AuditStore::actions().
    try {
        FillCodeNameCombo(login_, store_.logins(), kAll);
        FillCodeNameCombo(table_, store_.tables(), kAll);
    } catch (const std::exception& e) {
        showError(e);
    }
    action_->clear();
    action_->addItem(kAll);
    action_->addItems(AuditStore::actions());
}

void AuditTrailScreen::readTyped() {
    AuditFilter& f = form_.filter;
    f.login = chosenText(login_);
    f.table = chosenText(table_);
    f.action = chosenText(action_);
    // A name typed but not picked names no patient: every patient.
    f.patient = patientBox_->text().trimmed().isEmpty() ? 0 : patient_;
    f.from = from_->date();
    f.to = to_->date();
}

void AuditTrailScreen::search() {
    readTyped();
    // On a refusal the search stops before FillGrid, so the grid keeps its earlier rows.
    if (showRefusal(this, form_.refusal())) return;
    FillGrid(
        grid_, [this] { return store_.list(form_.filter); }, kLayout);
}

void AuditTrailScreen::print() {
    readTyped();
    // Unlike search, print shows only the refusal's message, through showMessage.
    if (const std::optional<FormRefusal> refused = form_.refusal()) {
        showMessage(refused->message);
        return;
    }
    // The trail is the administrator's: printed under the right that opens it.
    printReport(29, form_.formula(), Right::Masters);
}

void AuditTrailScreen::checkTrail() {
    AuditStore::Check check;
    try {
        const WaitCursor wait;
        // The WaitCursor lives only for the check, so it is gone before any message box opens.
        check = store_.check();
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // With no problems, the message gives the number of rows checked.
    if (check.problems.isEmpty()) {
        showMessage(QStringLiteral("The audit trail is whole: %1 rows, each sealed and in order.").arg(check.rows));
        return;
    }
    // The count goes to standard error as well as into the message box.
    std::fprintf(stderr, "harborlind: the audit trail check found %lld problems\n",
                 static_cast<long long>(check.problems.size()));
    // The problems are listed one per line.
    showMessage(QStringLiteral("The audit trail was changed outside the program:\n\n%1\n\nKeep a backup of the "
                               "database as it is now and tell the person responsible for the clinic's data.")
                    .arg(check.problems.join(QLatin1Char('\n'))),
                MessageIcon::Warning);
}
