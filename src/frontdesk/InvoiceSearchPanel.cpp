/*
 * Holds the invoice search frame, the invoice list and a strip of totals kept under the list's
 * money columns. The frame's lists come from the shared InvoiceStore: refill reloads them, and the
 * doctor choice reloads the treatments. Search turns the frame into an InvoiceFilter, and
 * listInvoices fills the grid and five totals, widening columns where a total needs it and placing
 * the totals under them; listPeriod lists by the dates alone. Print turns the same choices into a
 * report selection formula with date parameters, and a clicked row emits invoicePicked with that
 * row's invoice id.
 */
#include "frontdesk/InvoiceSearchPanel.h"

#include "core/Format.h"
#include "core/Messages.h"
#include "core/Requests.h"
#include "core/Session.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"
#include "ui/RightsGate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Placed first in every search list that refill and searchDoctorChosen fill.
const QString kAll = QStringLiteral("All");
// Must match the groupBy entry text: picking a treatment selects the grouping by this text, and
// updatePrintBalance compares with it.
const QString kTreatmentGroup = QStringLiteral("Treatment");

// Twenty-three columns; zero widths hide the id columns and the last two. Column 1 is the invoice
// id that a clicked row emits; columns 11 to 16, Discount % included, are formatted as amounts and
// 17 as a date.
const GridLayout kListLayout{
    QStringLiteral("No|Id|DoctorId|PatientId|ModeId|MadeBy|StatusId|InsId|Invoice #|Doctor|Patient|Fees|Discount %|"
                   "Net Fee|Paid|Ins Paid|Balance|Date|Mode|Status|Insurance|Nots|InsNo"),
    QStringLiteral("400|0|0|0|0|0|0|0|1300|2000|2000|1200|1200|1500|1200|1200|1500|1500|1000|2000|2000|0|0"),
    {{11, ColumnKind::Amount},
     {12, ColumnKind::Amount},
     {13, ColumnKind::Amount},
     {14, ColumnKind::Amount},
     {15, ColumnKind::Amount},
     {16, ColumnKind::Amount},
     {17, ColumnKind::Date}}};

// Columns of the list that the totals stand under.
constexpr int kFeesColumn = 11, kNetColumn = 13, kPaidColumn = 14, kInsPaidColumn = 15, kBalanceColumn = 16;

// Each search list is at least nine characters wide, whatever its entries.
QComboBox* searchBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(9);
    return box;
}

// Read-only and right aligned like the amount columns; shows 0 until the first listing.
QLineEdit* totalBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// A caption and its control, pair after pair along a line of the search frame.
void addCaptioned(QGridLayout* grid, int row, int pair, const QString& caption, QWidget* control) {
    // Pair p takes grid columns 2p and 2p+1: for example pair 3 on row 1 puts the Group by caption
    // in column 6 and its box in column 7.
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    grid->addWidget(label, row, 2 * pair, Qt::AlignRight);
    grid->addWidget(control, row, 2 * pair + 1);
}

// Refills a list with "All" first, keeping the position it had.
void fillKeepingPosition(QComboBox* box, const CodeNames& rows) {
    // Keeps the index, not the code: if entries are added or removed before it, the same index may
    // select a different entry.
    FillCodeNameCombo(box, rows, kAll, box->currentIndex());
}

// A text inside a formula's quotes.
QString quoted(const QString& text) {
    // Each single quote is doubled, so a'b becomes a''b and the quote stays inside the formula's
    // quoted string.
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

}  // namespace

InvoiceSearchPanel::InvoiceSearchPanel(InvoiceStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    auto* frame = new QGroupBox(QStringLiteral(" Search "), this);
    frame->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(192,192,192); }"));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    sPatient_ = new QLineEdit(frame);
    sPatient_->setObjectName(QStringLiteral("txt_s_Patient"));
    sPatient_->setMaxLength(101);
    sDoctor_ = searchBox(frame, QStringLiteral("cmb_s_Doctor"));
    sTreatment_ = searchBox(frame, QStringLiteral("cmb_s_Treatment"));
    sInsurer_ = searchBox(frame, QStringLiteral("cmb_s_Insurance"));
    sMode_ = searchBox(frame, QStringLiteral("cmb_s_PaymentMode"));
    sStatus_ = searchBox(frame, QStringLiteral("cmb_s_PaymentStatus"));
    groupBy_ = searchBox(frame, QStringLiteral("cmb_s_GroupBy"));
    dateFrom_ = datePicker(frame, QStringLiteral("dtp_s_DateFrom"));
    dateTo_ = datePicker(frame, QStringLiteral("dtp_s_DateTo"));
    search_ = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_Search"), frame);
    print_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), frame);
    printBalance_ = namedButton(QStringLiteral("Print Balance"), QStringLiteral("cmd_balance"), frame);

    addCaptioned(grid, 0, 0, QStringLiteral("Patient Name"), sPatient_);
    addCaptioned(grid, 0, 1, QStringLiteral("Doctor"), sDoctor_);
    addCaptioned(grid, 0, 2, QStringLiteral("Treatment"), sTreatment_);
    addCaptioned(grid, 0, 3, QStringLiteral("Insurances"), sInsurer_);
    addCaptioned(grid, 0, 4, QStringLiteral("Mode"), sMode_);
    addCaptioned(grid, 1, 0, QStringLiteral("Status"), sStatus_);
    addCaptioned(grid, 1, 1, QStringLiteral("Date from"), dateFrom_);
    addCaptioned(grid, 1, 2, QStringLiteral("Date to"), dateTo_);
    addCaptioned(grid, 1, 3, QStringLiteral("Group by"), groupBy_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search_);
    buttons->addWidget(print_);
    buttons->addWidget(printBalance_);
    // The buttons take row 1, column 9, after the last captioned pair of that row.
    grid->addLayout(buttons, 1, 9);
    // Only the control columns, which are odd, stretch; the captions keep their width.
    for (int column : {1, 3, 5, 7, 9}) grid->setColumnStretch(column, 1);
    // This order, None, Doctor, Treatment, Insurance, is the index print uses to choose its
    // report.
    groupBy_->addItems(
        {QStringLiteral("None"), QStringLiteral("Doctor"), kTreatmentGroup, QStringLiteral("Insurance")});

    invoices_ = new Grid(this);
    invoices_->setObjectName(QStringLiteral("grd_Invoice"));
    totalsRow_ = new QWidget(this);
    // The boxes inside have no layout; placeTotals positions them by hand.
    totalsRow_->setFixedHeight(26);
    auto* totalCaption = new QLabel(QStringLiteral("Total"), totalsRow_);
    totalCaption->move(8, 4);
    totFees_ = totalBox(totalsRow_, QStringLiteral("txt_Tot_Fee"));
    totNet_ = totalBox(totalsRow_, QStringLiteral("txt_Tot_NetFee"));
    totPaid_ = totalBox(totalsRow_, QStringLiteral("txt_Tot_Paid"));
    totInsPaid_ = totalBox(totalsRow_, QStringLiteral("txt_Tot_Ins_Paid"));
    totBalance_ = totalBox(totalsRow_, QStringLiteral("txt_Tot_Balance"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(4);
    page->addWidget(frame);
    page->addWidget(invoices_, 4);
    page->addWidget(totalsRow_);

    connect(sDoctor_, &QComboBox::currentIndexChanged, this, &InvoiceSearchPanel::searchDoctorChosen);
    connect(sTreatment_, &QComboBox::currentIndexChanged, this, [this] {
        // Picking one treatment switches the grouping to Treatment, which keeps Print Balance
        // usable.
        if (sTreatment_->currentIndex() > 0) groupBy_->setCurrentText(kTreatmentGroup);
        updatePrintBalance();
    });
    connect(groupBy_, &QComboBox::currentIndexChanged, this, &InvoiceSearchPanel::updatePrintBalance);
    connect(dateFrom_, &QDateEdit::dateChanged, this, &InvoiceSearchPanel::datesChanged);
    connect(dateTo_, &QDateEdit::dateChanged, this, &InvoiceSearchPanel::datesChanged);
    connect(search_, &QPushButton::clicked, this, &InvoiceSearchPanel::search);
    connect(print_, &QPushButton::clicked, this, [this] { print(false); });
    connect(printBalance_, &QPushButton::clicked, this, [this] { print(true); });
    connect(invoices_, &Grid::rowClicked, this, [this](int row) { emit invoicePicked(invoices_->idAt(row, 1)); });
    // Column resizes, header geometry changes and horizontal scrolling each move the totals along
    // with their columns.
    connect(invoices_->horizontalHeader(), &QHeaderView::sectionResized, this, &InvoiceSearchPanel::placeTotals);
    connect(invoices_->horizontalHeader(), &QHeaderView::geometriesChanged, this, &InvoiceSearchPanel::placeTotals);
    connect(invoices_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &InvoiceSearchPanel::placeTotals);
}

void InvoiceSearchPanel::refill() {
    fillKeepingPosition(sDoctor_, store_.doctors());
    fillKeepingPosition(sInsurer_, store_.insurers());
    fillKeepingPosition(sMode_, store_.paymentModes());
    fillKeepingPosition(sStatus_, store_.statuses());
    // The grouping goes back to None on each refill.
    groupBy_->setCurrentIndex(0);
    // Called directly so the treatment list follows the doctor position just kept.
    searchDoctorChosen();
}

void InvoiceSearchPanel::searchDoctorChosen() {
    const qint64 doctor = comboCode(sDoctor_);
    try {
        // Treatments are asked for only for a chosen doctor; otherwise the list is filled from no
        // rows.
        FillCodeNameCombo(sTreatment_, doctor > 0 ? store_.treatmentsOf(doctor) : CodeNames{}, kAll);
        if (sTreatment_->count() == 0) sTreatment_->clear();
    } catch (const std::exception& e) {
        showError(e);
    }
    updatePrintBalance();
}

void InvoiceSearchPanel::updatePrintBalance() {
    // A balance list of one treatment is printed only grouped by treatment.
    printBalance_->setEnabled(!(sTreatment_->currentIndex() > 0 && groupBy_->currentText() != kTreatmentGroup));
}

void InvoiceSearchPanel::datesChanged() {
    // Equal dates pass. When To is earlier, From is moved to To; that change calls this again,
    // which then returns because the dates are equal.
    if (dateTo_->date() >= dateFrom_->date()) return;
    showMessage(QStringLiteral("The To Date should be greater than the From Date"));
    dateFrom_->setDate(dateTo_->date());
    dateFrom_->setFocus();
}

InvoiceFilter InvoiceSearchPanel::searchFilter() const {
    InvoiceFilter f;
    f.from = dateFrom_->date();
    f.to = dateTo_->date();
    f.text = sPatient_->text().trimmed();
    f.doctor = comboCode(sDoctor_);
    f.treatment = comboCode(sTreatment_);
    f.insurer = comboCode(sInsurer_);
    f.mode = comboCode(sMode_);
    f.status = int(comboCode(sStatus_));
    return f;
}

void InvoiceSearchPanel::listPeriod() {
    // Only the dates: every other filter field keeps its default, whatever the search frame shows.
    InvoiceFilter everything;
    everything.from = dateFrom_->date();
    everything.to = dateTo_->date();
    listInvoices(everything);
}

void InvoiceSearchPanel::setPatientText(const QString& text) {
    sPatient_->setText(text);
}

void InvoiceSearchPanel::search() {
    listInvoices(searchFilter());
    // Row 1 is read as the first listed invoice; an id of 0 or below there is taken as an empty
    // result.
    if (invoices_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search result(s) found!"));
}

void InvoiceSearchPanel::listInvoices(const InvoiceFilter& filter) {
    InvoiceList list;
    try {
        list = store_.list(filter);
    } catch (const std::exception& e) {
        showError(e);
        // On failure the previous rows and totals stay.
        return;
    }
    FillGrid(invoices_, list.rows, kListLayout);
    totFees_->setText(list.fees.toString());
    totNet_->setText(list.net.toString());
    totPaid_->setText(list.paid.toString());
    totInsPaid_->setText(list.insurerPaid.toString());
    totBalance_->setText(list.balance.toString());
    // A total is wider than the rows above it: its column grows to show it whole.
    for (const auto& [box, column] : totals()) {
        // For example a total 90 pixels wide needs 106; a 100-pixel column grows to 106 and a
        // wider one is left alone, so columns only grow.
        const int needed = box->fontMetrics().horizontalAdvance(box->text()) + 16;
        if (invoices_->columnWidth(column) < needed) invoices_->setColumnWidth(column, needed);
    }
    placeTotals();
}

QList<std::pair<QLineEdit*, int>> InvoiceSearchPanel::totals() const {
    return {{totFees_, kFeesColumn},
            {totNet_, kNetColumn},
            {totPaid_, kPaidColumn},
            {totInsPaid_, kInsPaidColumn},
            {totBalance_, kBalanceColumn}};
}

void InvoiceSearchPanel::placeTotals() {
    const QHeaderView* header = invoices_->horizontalHeader();
    // Converts the grid's column positions into totals-row coordinates: the grid's x within this
    // panel, less the row's own x, plus the grid frame and the row-number header.
    const int offset = invoices_->mapTo(this, QPoint(0, 0)).x() - totalsRow_->x() + invoices_->frameWidth() +
                       invoices_->verticalHeader()->width();
    for (const auto& [box, column] : totals()) {
        // sectionViewportPosition falls as the list scrolls right, so each box moves left with its
        // column.
        const int x = offset + header->sectionViewportPosition(column);
        box->setGeometry(x, 1, header->sectionSize(column), 24);
        // A total whose column is scrolled out of sight hides with it.
        box->setVisible(x >= offset && x + header->sectionSize(column) <= offset + invoices_->viewport()->width());
    }
}

QString InvoiceSearchPanel::reportFilter() const {
    // Every clause starts with " and " because it is appended after the date condition that print
    // puts first.
    QString f;
    const QString t = quoted(sPatient_->text().trimmed());
    // The typed text is matched anywhere in the full name, the mobile number or the insurance
    // number.
    if (!t.isEmpty())
        f += QStringLiteral(
                 " and ({patient_details.patient_firstname}+' '+{patient_details.patient_lastname} like '*%1*'"
                 " or {patient_details.patient_mobileno} like '*%1*' or {patient_details.patient_insurance_no} "
                 "like '*%1*')")
                 .arg(t);
    const std::pair<const char*, qint64> codes[] = {{" and {invoices.inv_doctorid}=%1", comboCode(sDoctor_)},
                                                    {" and {inv_treatments.inv_treatid}=%1", comboCode(sTreatment_)},
                                                    {" and {invoices.inv_insid}=%1", comboCode(sInsurer_)},
                                                    {" and {invoices.inv_modeid}=%1", comboCode(sMode_)},
                                                    {" and {invoices.inv_status}=%1", comboCode(sStatus_)}};
    for (const auto& [piece, code] : codes)
        if (code > 0) f += QString::fromLatin1(piece).arg(code);
    return f;
}

void InvoiceSearchPanel::print(bool balance) {
    // Refused without the Reports right, unlike a single invoice, which printInvoice prints with
    // the Invoices right.
    if (!passGate(Right::Reports, Refusal::PrintReports)) return;
    static const int invoiceLists[] = {14, 15, 17, 16};  // None, Doctor, Treatment, Insurance
    static const int balanceLists[] = {2, 3, 5, 4};
    // Clamped so that an index of -1, with no entry selected, prints as None and no index reads
    // past the arrays.
    const int group = std::clamp(groupBy_->currentIndex(), 0, 3);
    const QString from = formatDate(dateFrom_->date()), to = formatDate(dateTo_->date());
    ReportRequest request;
    request.Number = balance ? balanceLists[group] : invoiceLists[group];
    request.SelectionFormula =
        QStringLiteral("{invoices.inv_date}>=#%1# and {invoices.inv_date}<=#%2#").arg(from, to) + reportFilter();
    // The dates also go as quoted parameters, in the same formatDate text the formula uses.
    request.Parameter1 = QLatin1Char('\'') + from + QLatin1Char('\'');
    request.Parameter2 = QLatin1Char('\'') + to + QLatin1Char('\'');
    printReport(request, std::nullopt);
}
