/*
 * Runs the Expenses window. Above is the entry form: a category drop-down, the figures, an Account
 * Of panel that splits the total among staff, and the write buttons; below are a search strip and
 * the result grid. Each change reaches applyState, which copies the controls into an ExpensesForm
 * through readTyped, shows total and balance, and enables Save, Edit and Delete from the form's
 * state. One category tree serves both entry and search, and owner_ tells categoryPicked which to
 * fill. Writes go through ExpenseStore and end in reset, which reloads the lists and shows today's
 * expenses.
 */
#include "backoffice/ExpensesScreen.h"

#include "ui/UnsavedGuard.h"

#include "backoffice/CategoryTree.h"
#include "core/Clock.h"
#include "core/Messages.h"
#include "core/Requests.h"
#include "core/Session.h"
#include "ui/CellEditor.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"
#include "ui/RightsGate.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Placeholder first entries: Select for the entry's combos, All for the search combos.
const QString kSelect = QStringLiteral("Select");
const QString kAll = QStringLiteral("All");
// Grid column 0 is the row number, so each query column sits one place further right. ExpId is at
// 1, where rowPicked reads it, and the id columns 2 to 4 have width 0. Date is at 5, Quantity at
// 8, and Price and Total at 9 and 10.
const GridLayout kLayout{
    QStringLiteral("No|ExpId|CategoryId|ModeId|StatusId|Date|Category|Description|Quantity|Price|Total|Mode|Supplier|"
                   "Status"),
    QStringLiteral("500|0|0|0|0|1500|1500|1500|1000|1000|2000|1000|1500|1000"),
    {{5, ColumnKind::Date}, {8, ColumnKind::Number}, {9, ColumnKind::Amount}, {10, ColumnKind::Amount}}};
// Columns of the shares tree; kPrevious is the Prev Amount column.
enum ShareColumn { kName = 0, kAmount = 1, kPrevious = 2 };
// The employee id is kept on the name cell under this role, for readTyped to read back.
constexpr int kEmployeeRole = Qt::UserRole;

// A plain number without separators ("2501", "0.3"), as the balance box shows it.
QString plain(Money m) {
    // Two decimals first, then trailing zeros and a bare dot are dropped: 2500.00 becomes 2500.
    // and then 2500, and 0.30 becomes 0.3.
    QString t = QString::number(m.toDouble(), 'f', 2);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

QLineEdit* numberBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(15);
    return box;
}

// A read-only box with its "▾" button, in one row.
QWidget* withButton(QWidget* parent, QLineEdit* box, QPushButton* button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(box, 1);
    button->setMaximumWidth(28);
    layout->addWidget(button);
    return row;
}

}  // namespace

ExpensesScreen::ExpensesScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm_expenses"));
    setWindowTitle(QStringLiteral("Expenses"));
    // Created here and fetched again through layout() in buildEntry and buildSearch, so the entry
    // stacks above the search; reset needs both built.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    buildEntry();
    buildSearch();
    selectAllOnFocus(this);
    reset();
}

void ExpensesScreen::buildEntry() {
    category_ = new QLineEdit(this);
    category_->setReadOnly(true);
    down_ = namedButton(QStringLiteral("▾"), QStringLiteral("cmd_down"), this);
    units_ = amountBox(this, QString());
    unitPrice_ = amountBox(this, QString());
    // Save is offered only for a total above 0, so a refused number speaks up at once.
    checkNumberOnLeave({units_, NumberKind::Quantity, QStringLiteral("Units")});
    checkNumberOnLeave({unitPrice_, NumberKind::Quantity, QStringLiteral("Unit Price")});
    total_ = numberBox(this);
    // Read-only rather than disabled: a greyed figure is hard to read.
    total_->setReadOnly(true);
    description_ = new QLineEdit(this);
    description_->setMaxLength(200);
    supplier_ = new QLineEdit(this);
    supplier_->setMaxLength(100);
    payMode_ = new QComboBox(this);
    status_ = new QComboBox(this);
    date_ = datePicker(this, QStringLiteral("dtp_ExpDate"));
    accountOf_ = new QLineEdit(this);
    // Filled only from the form's accountOf, never typed.
    accountOf_->setEnabled(false);
    accountOfButton_ = namedButton(QStringLiteral("..."), QStringLiteral("cmd_AccountOf"), this);

    auto* left = new QGridLayout;
    left->setColumnStretch(1, 1);
    FormRows a(left);
    a.add(QStringLiteral("Category"), withButton(this, category_, down_), QStringLiteral("fra_category"), true);
    category_->setObjectName(QStringLiteral("txt_Category"));
    a.add(QStringLiteral("Description"), description_, QStringLiteral("txt_Description"), true);
    a.add(QStringLiteral("Supplier"), supplier_, QStringLiteral("txt_Supplier"));
    a.add(QStringLiteral("Account Of"), withButton(this, accountOf_, accountOfButton_), QStringLiteral("fra_account"),
          true);
    accountOf_->setObjectName(QStringLiteral("txt_AccountOf"));
    a.add(QStringLiteral("Date"), date_, QStringLiteral("dtp_ExpDate"), true);
    // The empty row below the last field takes the spare height, keeping the fields at the top.
    left->setRowStretch(a.row(), 1);
    auto* middle = new QGridLayout;
    middle->setColumnStretch(1, 1);
    FormRows b(middle);
    b.add(QStringLiteral("Units"), units_, QStringLiteral("txt_Unit"), true);
    b.add(QStringLiteral("Unit Price"), unitPrice_, QStringLiteral("txt_UnitPrice"), true);
    b.add(QStringLiteral("Total"), total_, QStringLiteral("txt_Total"), true);
    b.add(QStringLiteral("Payment Mode"), payMode_, QStringLiteral("cmb_Mode"), true);
    b.add(QStringLiteral("Status"), status_, QStringLiteral("cmb_Status"), true);
    middle->setRowStretch(b.row(), 1);

    accountPanel_ = new QGroupBox(QStringLiteral("Account Of"), this);
    accountPanel_->setObjectName(QStringLiteral("fra_AccountOf"));
    shares_ = new QTreeWidget(accountPanel_);
    shares_->setObjectName(QStringLiteral("lsv_AccountOf"));
    shares_->setHeaderLabels({QStringLiteral("Account Of"), QStringLiteral("Amount"), QStringLiteral("Prev Amount")});
    shares_->setRootIsDecorated(false);
    shares_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    shares_->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    shares_->header()->setStretchLastSection(false);
    shares_->header()->resizeSection(kAmount, 110);
    shares_->header()->resizeSection(kPrevious, 90);
    // The tree has no edit triggers, so amounts are typed through this editor opened over a cell.
    editor_ = new CellEditor(shares_);
    balance_ = numberBox(accountPanel_);
    balance_->setReadOnly(true);
    auto* panel = new QGridLayout(accountPanel_);
    panel->addWidget(shares_, 0, 0, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("Balance <span style=\"color:#c62828\">*</span>"), accountPanel_), 1, 0);
    panel->addWidget(balance_, 1, 1);
    balance_->setObjectName(QStringLiteral("txt_Balance"));
    // The form keeps its place whether the panel is open or not.
    QSizePolicy keep = accountPanel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    accountPanel_->setSizePolicy(keep);
    accountPanel_->setFixedWidth(440);
    shares_->setMinimumHeight(100);
    shares_->setMaximumHeight(130);
    accountPanel_->hide();

    add_ = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add_, modify_, save_, delete_}) buttons->addWidget(button);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(middle, 2);
    top->addWidget(accountPanel_);
    // Relies on the constructor having installed a QVBoxLayout before this runs.
    auto* page = static_cast<QVBoxLayout*>(layout());
    page->addLayout(top);
    page->addLayout(buttons);

    // One tree serves both category boxes; openTree records which one owns it.
    dropdown_ = new QTreeWidget(this);
    dropdown_->setObjectName(QStringLiteral("trv_DropDown"));
    dropdown_->setHeaderHidden(true);
    dropdown_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dropdown_->hide();

    connect(down_, &QPushButton::clicked, this, [this] { openTree(TreeOwner::Entry); });
    connect(dropdown_, &QTreeWidget::itemClicked, this, &ExpensesScreen::categoryPicked);
    connect(units_, &QLineEdit::textChanged, this, &ExpensesScreen::applyState);
    connect(unitPrice_, &QLineEdit::textChanged, this, &ExpensesScreen::applyState);
    connect(description_, &QLineEdit::textChanged, this, &ExpensesScreen::applyState);
    // Combo changes count too, since Save needs a mode and a status above 0.
    connect(payMode_, &QComboBox::currentIndexChanged, this, &ExpensesScreen::applyState);
    connect(status_, &QComboBox::currentIndexChanged, this, &ExpensesScreen::applyState);
    // The button toggles the panel; editorEntered and shareDoubleClicked close it once the split
    // balances.
    connect(accountOfButton_, &QPushButton::clicked, this,
            [this] { accountPanel_->setVisible(accountPanel_->isHidden()); });
    connect(shares_, &QTreeWidget::itemClicked, this, &ExpensesScreen::shareClicked);
    connect(shares_, &QTreeWidget::itemDoubleClicked, this, &ExpensesScreen::shareDoubleClicked);
    connect(editor_, &CellEditor::entered, this, &ExpensesScreen::editorEntered);
    unsaved_ = new UnsavedGuard(
        this, {category_, units_, unitPrice_, description_, supplier_, payMode_, status_, date_, shares_});
    // Add is a reset behind the discard prompt.
    connect(add_, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) reset();
    });
    connect(save_, &QPushButton::clicked, this, &ExpensesScreen::save);
    connect(modify_, &QPushButton::clicked, this, &ExpensesScreen::edit);
    connect(delete_, &QPushButton::clicked, this, &ExpensesScreen::remove);
}

void ExpensesScreen::buildSearch() {
    auto* frame = new QGroupBox(QStringLiteral("Search"), this);
    auto* grid = new QGridLayout(frame);
    sCategory_ = new QLineEdit(frame);
    sCategory_->setReadOnly(true);
    sDown_ = namedButton(QStringLiteral("▾"), QStringLiteral("s_cmd_down"), frame);
    sMode_ = new QComboBox(frame);
    sMode_->setObjectName(QStringLiteral("cmb_s_Mode"));
    sStatus_ = new QComboBox(frame);
    sStatus_->setObjectName(QStringLiteral("cmb_s_Status"));
    sMadeBy_ = new QComboBox(frame);
    sMadeBy_->setObjectName(QStringLiteral("cmb_s_MadeBy"));
    sMadeBy_->hide();  // expenses are stored without a maker, so the filter has nothing to choose
    sText_ = new QLineEdit(frame);
    sText_->setObjectName(QStringLiteral("txt_s_SearchString"));
    dateFrom_ = datePicker(frame, QStringLiteral("dtp_s_DateFrom"));
    dateTo_ = datePicker(frame, QStringLiteral("dtp_s_DateTo"));
    search_ = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_search"), frame);
    print_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), frame);
    // Each label is its control's buddy and sits right-aligned in the column before it.
    const auto pair = [grid](int row, int column, const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption);
        label->setBuddy(control);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(control, row, column + 1);
    };
    pair(0, 0, QStringLiteral("Category"), withButton(frame, sCategory_, sDown_));
    sCategory_->setObjectName(QStringLiteral("txt_s_Category"));
    pair(0, 2, QStringLiteral("Payment Mode"), sMode_);
    pair(0, 4, QStringLiteral("Status"), sStatus_);
    pair(1, 0, QStringLiteral("Search by Description or Supplier"), sText_);
    pair(1, 2, QStringLiteral("Date from"), dateFrom_);
    pair(1, 4, QStringLiteral("Date to"), dateTo_);
    grid->addWidget(search_, 0, 6);
    grid->addWidget(print_, 1, 6);
    for (int column : {1, 3, 5}) grid->setColumnStretch(column, 1);

    grid_ = new Grid(this);
    grid_->setObjectName(QStringLiteral("grd_Expenses"));
    totalAmount_ = numberBox(this);
    totalAmount_->setObjectName(QStringLiteral("txt_TotalAmount"));
    totalAmount_->setReadOnly(true);
    totalQuantity_ = numberBox(this);
    totalQuantity_->setObjectName(QStringLiteral("txt_TotalQuantity"));
    totalQuantity_->setReadOnly(true);
    // Hidden, yet listExpenses still fills it with the quantity sum.
    totalQuantity_->hide();
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total"), this));
    totals->addWidget(totalAmount_);

    auto* page = static_cast<QVBoxLayout*>(layout());
    page->addWidget(frame);
    page->addWidget(grid_, 1);
    page->addLayout(totals);

    connect(sDown_, &QPushButton::clicked, this, [this] { openTree(TreeOwner::Search); });
    connect(dateFrom_, &QDateEdit::dateChanged, this, &ExpensesScreen::datesChanged);
    connect(dateTo_, &QDateEdit::dateChanged, this, &ExpensesScreen::datesChanged);
    connect(search_, &QPushButton::clicked, this, &ExpensesScreen::search);
    connect(print_, &QPushButton::clicked, this, &ExpensesScreen::print);
    connect(grid_, &Grid::rowClicked, this, &ExpensesScreen::rowPicked);
}

QSize ExpensesScreen::sizeHint() const {
    // Room for every column of the list on a 1366 desktop.
    // and no taller than the space under the menus (the list takes what is left).
    return {std::max(1300, QWidget::sizeHint().width()),
            std::max(minimumSizeHint().height(), std::min(QWidget::sizeHint().height(), 580))};
}

void ExpensesScreen::reset() {
    form_ = ExpensesForm();
    {
        // Signals are blocked so datesChanged does not run between the two setDate calls. If To
        // were on an earlier day, setting From to today first would briefly put From after To and
        // raise the message.
        const QSignalBlocker a(dateFrom_), b(dateTo_);
        dateFrom_->setDate(Clock::today());
        dateTo_->setDate(Clock::today());
    }
    category_->clear();
    for (QLineEdit* box : {total_, description_, units_, unitPrice_, supplier_}) box->clear();
    try {
        FillCodeNameCombo(payMode_, store_.modes(), kSelect);
        FillCodeNameCombo(sMode_, store_.modes(), kAll);
        FillCodeNameCombo(status_, store_.statuses(), kSelect);
        FillCodeNameCombo(sStatus_, store_.statuses(), kAll);
        FillCodeNameCombo(sMadeBy_, store_.doctors(), kAll);
        date_->setDate(Clock::today());
        // categories_ keeps this load for print's subtree, while the search asks the store again.
        categories_ = store_.categories();
        fillCategoryTree(dropdown_, categories_);
        // Every employee gets a share row before any expense is picked.
        fillShares(0);
        ExpenseFilter today;
        today.from = today.to = Clock::today();
        // The grid starts with today's expenses; the search text and any picked search category
        // are kept.
        listExpenses(today);
    } catch (const std::exception& e) {
        showError(e);
    }
    // Runs outside the try, so the buttons follow whatever did load.
    applyState();
    unsaved_->markClean();
}

void ExpensesScreen::fillShares(qint64 expense) {
    // The editor is hidden before clear deletes the item it may sit over.
    editor_->hide();
    shares_->clear();
    for (const ExpenseShare& s : store_.shares(expense)) {
        auto* item = new QTreeWidgetItem(shares_, {s.name, QString(), QString()});
        item->setData(kName, kEmployeeRole, s.employee);
        item->setTextAlignment(kAmount, Qt::AlignRight | Qt::AlignVCenter);
        // Zero amounts stay blank, so only real shares show.
        if (s.amount != Money()) item->setText(kAmount, s.amount.toString());
    }
    // readTyped runs first so accountOf sees the new rows.
    readTyped();
    accountOf_->setText(form_.accountOf());
}

void ExpensesScreen::readTyped() {
    // Category and id are not read here; categoryPicked and rowPicked set them on the form
    // directly.
    Expense& e = form_.typed;
    e.description = description_->text();
    e.supplier = supplier_->text();
    e.units = typedNumber(units_->text());
    e.unitPrice = typedNumber(unitPrice_->text());
    e.mode = comboCode(payMode_);
    e.status = comboCode(status_);
    e.date = date_->date();
    form_.shares.clear();
    for (int i = 0; i < shares_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = shares_->topLevelItem(i);
        // Each tree row becomes a share, blank amounts included.
        form_.shares.append(
            {item->data(kName, kEmployeeRole).toLongLong(), item->text(kName), Money::fromText(item->text(kAmount))});
    }
}

void ExpensesScreen::applyState() {
    readTyped();
    total_->setText(form_.total().toString());
    // The balance shows plain digits, the total its formatted text.
    balance_->setText(plain(form_.balance()));
    const ExpensesForm::State state = form_.state();
    save_->setEnabled(state.save);
    modify_->setEnabled(state.modify);
    delete_->setEnabled(state.remove);
}

void ExpensesScreen::openTree(TreeOwner owner) {
    owner_ = owner;
    toggleDropDown(dropdown_, owner == TreeOwner::Entry ? category_ : sCategory_);
}

void ExpensesScreen::categoryPicked(QTreeWidgetItem* item) {
    const qint64 id = categoryId(item);
    // An entry pick can change Save's state; a search pick only sets the filter id.
    if (owner_ == TreeOwner::Entry) {
        form_.typed.category = id;
        category_->setText(item->text(0));
    } else {
        searchCategoryId_ = id;
        sCategory_->setText(item->text(0));
    }
    dropdown_->hide();
    applyState();
}

void ExpensesScreen::shareClicked(QTreeWidgetItem* item) {
    editor_->openOver(item, kAmount);
}

void ExpensesScreen::editorEntered() {
    QTreeWidgetItem* item = editor_->item();
    const QString text = editor_->text().trimmed();
    // A refused amount keeps the editor open with the focus, and the cell keeps its old text.
    if (const std::optional<QString> refused = numberRefusal(text, NumberKind::Amount, QStringLiteral("Amount"))) {
        showMessage(*refused);
        editor_->setFocus();
        return;
    }
    // An empty entry blanks the cell, which removes that share; otherwise the cell gets
    // typedMoney's text.
    item->setText(kAmount, text.isEmpty() ? QString() : typedMoney(text).toString());
    editor_->close();
    applyState();
    // The panel stays open while any amount is left to split. With a total of 100, entering 60
    // leaves a balance of 40; 40 more on another row brings it to 0, accountOf becomes Splitted
    // and the panel hides.
    if (form_.balance() != Money()) return;
    accountOf_->setText(form_.accountOf());
    accountPanel_->hide();
}

void ExpensesScreen::shareDoubleClicked(QTreeWidgetItem* item) {
    // The whole amount to one person, only while nothing is allocated yet.
    readTyped();
    if (form_.allocated() != Money()) return;
    item->setText(kAmount, form_.total().toString());
    editor_->hide();
    applyState();
    accountOf_->setText(form_.accountOf());
    accountPanel_->hide();
}

void ExpensesScreen::rowPicked(int row) {
    // Asked before loading, so declining keeps the unsaved entry as it is.
    if (!unsaved_->mayDiscard()) return;
    const qint64 id = grid_->idAt(row, 1);
    if (id <= 0) return;
    try {
        const auto e = store_.get(id);
        if (!e) {
            showMessage(QStringLiteral("This expense was deleted at another workstation."));
            reset();
            return;
        }
        form_.mode = EditMode::Edit;
        form_.typed.id = id;
        form_.typed.category = e->category;
        category_->setText(e->categoryName);
        description_->setText(e->description);
        // Units get QString::number's default six significant digits; the unit price below gets
        // fifteen.
        units_->setText(QString::number(e->units));
        // As stored: rounding 0.125 to 0.13 here would unbalance its split.
        unitPrice_->setText(QString::number(e->unitPrice, 'g', 15));
        supplier_->setText(e->supplier);
        SelectComboItem(payMode_, e->mode);
        date_->setDate(e->date);
        // fillShares also reads the controls into the form and updates Account Of.
        fillShares(id);
        SelectComboItem(status_, e->status);
        applyState();
    } catch (const std::exception& ex) {
        showError(ex);
    }
    // Runs after a failed load too, so a partly filled form counts as clean.
    unsaved_->markClean();
}

void ExpensesScreen::datesChanged() {
    // Equal dates pass. An earlier To pulls From back to it: From on the 10th and To set to the
    // 5th moves From to the 5th, and the signal that follows finds the dates equal and returns.
    if (dateTo_->date() >= dateFrom_->date()) return;
    showMessage(QStringLiteral("The To Date should be greater than the From Date"));
    dateFrom_->setDate(dateTo_->date());
    dateFrom_->setFocus();
}

ExpenseFilter ExpensesScreen::searchFilter() const {
    ExpenseFilter f;
    f.from = dateFrom_->date();
    f.to = dateTo_->date();
    f.category = searchCategoryId_;
    f.text = sText_->text().trimmed();
    f.mode = comboCode(sMode_);
    f.status = comboCode(sStatus_);
    f.madeBy = comboCode(sMadeBy_);
    return f;
}

void ExpensesScreen::listExpenses(const ExpenseFilter& filter) {
    ExpenseList list;
    try {
        list = store_.list(filter);
    } catch (const std::exception& e) {
        showError(e);
        // On failure the grid and totals keep their previous content.
        return;
    }
    FillGrid(grid_, list.rows, kLayout);
    totalAmount_->setText(list.total.toString());
    totalQuantity_->setText(formatAmount(list.quantity));
}

void ExpensesScreen::search() {
    listExpenses(searchFilter());
    // An ExpId of 0 or less at row 1 counts as an empty result.
    if (grid_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No Search Record Found!!!"));
}

void ExpensesScreen::save() {
    write(EditMode::Add);
}

void ExpensesScreen::edit() {
    write(EditMode::Edit);
}

void ExpensesScreen::write(EditMode mode) {
    readTyped();
    // The state is checked again against freshly read controls, and a write the state does not
    // allow does nothing.
    if (!(mode == EditMode::Add ? form_.state().save : form_.state().modify)) return;
    // A unit price keeps up to 4 decimals (0.125 a piece); the total is rounded once.
    if (showRefusal(this, numberBoxRefusal({{units_, NumberKind::Quantity, QStringLiteral("Units")},
                                            {unitPrice_, NumberKind::Quantity, QStringLiteral("Unit Price")}})) ||
        showRefusal(this, form_.refusal()))
        return;
    try {
        if (mode == EditMode::Add) {
            store_.insert(form_.typed, form_.shares);
        } else if (!store_.update(form_.typed, form_.shares)) {
            showMessage(QStringLiteral("This expense was deleted at another workstation."));
            reset();
            return;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(mode == EditMode::Add ? QStringLiteral("Stored Successfully!!!")
                                      : QStringLiteral("Edited Successfully!!!"));
    reset();
}

void ExpensesScreen::remove() {
    // Deletes form_.typed.id, which rowPicked sets; Delete is enabled only in Edit.
    if (askQuestion(QStringLiteral("Are you sure to delete?")) != Answer::Yes) return;
    try {
        store_.remove(form_.typed.id);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(QStringLiteral("Deleted Successfully!!!"));
    reset();
}

void ExpensesScreen::print() {
    if (!passGate(Right::Reports, Refusal::PrintReports)) return;
    const WaitCursor wait;
    // Built from the same boxes as the search filter except the text. Dates go between # in
    // day-month-year form.
    QString formula = QStringLiteral("{expenses.exp_date}>=#%1# and {expenses.exp_date}<=#%2#")
                          .arg(formatDateDmy(dateFrom_->date()), formatDateDmy(dateTo_->date()));
    if (searchCategoryId_ > 0) {
        QStringList ids;
        // Uses categories_ from the last reset, while the search reads the categories again.
        for (qint64 id : subtreeOf(categories_, searchCategoryId_)) ids << QString::number(id);
        formula += QStringLiteral(" and {expenses.exp_category} in [%1]").arg(ids.join(','));
    }
    if (comboCode(sMode_) > 0) formula += QStringLiteral(" and {expenses.exp_mode}=%1").arg(comboCode(sMode_));
    if (comboCode(sStatus_) > 0) formula += QStringLiteral(" and {expenses.exp_status}=%1").arg(comboCode(sStatus_));
    if (comboCode(sMadeBy_) > 0) formula += QStringLiteral(" and {expenses.exp_madeby}=%1").arg(comboCode(sMadeBy_));
    ReportRequest request;
    request.Number = 10;
    request.SelectionFormula = formula;
    // The two dates are also passed as quoted parameters.
    request.Parameter1 = QLatin1Char('\'') + formatDate(dateFrom_->date()) + QLatin1Char('\'');
    request.Parameter2 = QLatin1Char('\'') + formatDate(dateTo_->date()) + QLatin1Char('\'');
    printReport(request, std::nullopt);
}
