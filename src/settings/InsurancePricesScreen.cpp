/*
 * Binds the insurance price controls to InsurancePricesForm and InsurancePriceStore. Each control
 * change runs readTyped, which copies the controls into form_, and then applyState, which puts the
 * form's State back onto the buttons and key controls. Picking a grid row loads one price in Edit
 * mode, and Add or any successful write goes back to a fresh Add form through reset. Save inserts
 * the price for every ticked insurer, while Edit and Delete act on the first ticked insurer. The
 * inClick_ flag keeps programmatic ticks out of insurerTicked, and UnsavedGuard is asked before
 * typed changes are dropped.
 */
#include "settings/InsurancePricesScreen.h"

#include "ui/UnsavedGuard.h"

#include "core/Messages.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/PrintReport.h"
#include "ui/RightsGate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

// The layout and signal wiring are built first. reset() comes last because it calls
// unsaved_->markClean(), so the UnsavedGuard must already exist.
InsurancePricesScreen::InsurancePricesScreen(QWidget* parent)
    : QWidget(parent),
      speciality_(new QComboBox(this)),
      treatment_(new QComboBox(this)),
      searchSpeciality_(new QComboBox(this)),
      searchTreatment_(new QComboBox(this)),
      searchInsurer_(new QComboBox(this)),
      insurers_(new QListWidget(this)),
      price_(new QLineEdit(this)),
      grid_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_Insprice"));
    setWindowTitle(QStringLiteral("Insurance Price"));
    auto* form = new QGridLayout;
    FormRows rows(form);
    // These object names are the ones InsurancePricesForm::refusal returns, so refused() can find
    // the offending control with findChild and focus it.
    rows.add(QStringLiteral("Speciality"), speciality_, QStringLiteral("cmbSpeciality"), true);
    rows.add(QStringLiteral("Treatment"), treatment_, QStringLiteral("cmbTname"), true);
    rows.add(QStringLiteral("Insurance"), insurers_, QStringLiteral("lst_Insurance"), true);
    rows.add(QStringLiteral("Price"), price_, QStringLiteral("txtprice"));
    insurers_->setMaximumHeight(130);
    // The price box takes only decimal keys. The amount is still checked by the form's
    // numberRefusal before any write.
    installKeyFilter(price_, KeyClass::Decimal);

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmdadd"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmdedit"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmdsave"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmddelete"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit_, save_, delete_}) buttons->addWidget(b);
    buttons->addStretch();

    auto* searchFrame = new QGroupBox(QStringLiteral("Search"), this);
    auto* searchForm = new QGridLayout(searchFrame);
    FormRows searchRows(searchForm);
    searchRows.add(QStringLiteral("Speciality"), searchSpeciality_, QStringLiteral("cmbSrchSpeciality"));
    searchRows.add(QStringLiteral("Treatment"), searchTreatment_, QStringLiteral("cmbSrchTreatment"));
    searchRows.add(QStringLiteral("Insurance Company"), searchInsurer_, QStringLiteral("cmbSrchInsurance"));
    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmdsearch"), this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmdprint"), this);
    searchForm->addWidget(find, 0, 2);
    searchForm->addWidget(printButton, 1, 2);

    grid_->setObjectName(QStringLiteral("grd_InsPrice"));
    grid_->setMinimumSize(640, 260);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    top->addLayout(left, 3);
    top->addSpacing(16);
    top->addWidget(searchFrame, 2, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);

    // The guard watches only the four entry controls. The search combos can change without asking
    // before a discard.
    unsaved_ = new UnsavedGuard(this, {speciality_, treatment_, insurers_, price_});
    // Add throws away typed changes only after the guard agrees. Otherwise the screen stays as it
    // is.
    connect(add, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) reset();
    });
    connect(save_, &QPushButton::clicked, this, &InsurancePricesScreen::save);
    connect(edit_, &QPushButton::clicked, this, &InsurancePricesScreen::edit);
    connect(delete_, &QPushButton::clicked, this, &InsurancePricesScreen::deletePrice);
    connect(find, &QPushButton::clicked, this, &InsurancePricesScreen::search);
    connect(printButton, &QPushButton::clicked, this, &InsurancePricesScreen::print);
    // A speciality change refills the treatments, and a treatment change only recomputes the
    // buttons. Ticking an insurer goes through insurerTicked so that the single-insurer rule is
    // kept while editing.
    connect(speciality_, &QComboBox::currentIndexChanged, this, &InsurancePricesScreen::specialityChosen);
    connect(searchSpeciality_, &QComboBox::currentIndexChanged, this, &InsurancePricesScreen::searchSpecialityChosen);
    connect(treatment_, &QComboBox::currentIndexChanged, this, &InsurancePricesScreen::applyState);
    connect(insurers_, &QListWidget::itemChanged, this, &InsurancePricesScreen::insurerTicked);
    // Long names can be read where they are cut.
    for (QComboBox* c : {speciality_, treatment_, searchSpeciality_, searchTreatment_, searchInsurer_})
        connect(c, &QComboBox::currentTextChanged, c, [c](const QString& text) { c->setToolTip(text); });
    // A row click may load that price, but pickRow asks the guard first.
    connect(grid_, &Grid::rowClicked, this, &InsurancePricesScreen::pickRow);
    reset();
}

// Starts over in Add mode. It reloads specialities and insurers, empties the treatments, sets the
// price to 0.00 and lists every price.
void InsurancePricesScreen::reset() {
    try {
        // Replacing the form resets mode to Add, so the applyState below unlocks the key controls.
        form_ = InsurancePricesForm();
        const CodeNames specialities = store_.specialities();
        const CodeNames insurers = store_.insurers();
        FillCodeNameCombo(speciality_, specialities, QStringLiteral("Select"));
        FillCodeNameCombo(searchSpeciality_, specialities, QStringLiteral("All"));
        treatment_->clear();
        // Filling the list emits itemChanged for each item. The flag makes insurerTicked ignore
        // them.
        inClick_ = true;
        FillCodeNameList(insurers_, insurers);
        inClick_ = false;
        FillCodeNameCombo(searchInsurer_, insurers, QStringLiteral("All"));
        price_->setText(QStringLiteral("0.00"));
        // An empty filter has every code at 0, which means no restriction, so all prices are
        // listed.
        fillList({});
    } catch (const std::exception& e) {
        // Without this, an exception thrown mid-fill would leave inClick_ set, and every later
        // tick would be ignored.
        inClick_ = false;
        showError(e);
    }
    // These run even after an error, so the buttons match whatever the controls now hold and the
    // guard starts from them.
    applyState();
    unsaved_->markClean();
}

// Fills the grid and returns FillGrid's result, which search() uses. Columns 1 to 3 (deptid,
// treatid, insid) have width 0 and are hidden; pickRow reads columns 2 and 3, and search reads
// column 1. Column 7, the price, is shown as an amount.
bool InsurancePricesScreen::fillList(const InsurancePriceFilter& filter) {
    return FillGrid(grid_, [this, &filter] { return store_.list(filter); },
                    {QStringLiteral("No|deptid|treatid|insid|Speciality|Treatment|Insurance|Price"),
                     QStringLiteral("400|0|0|0|2500|2500|2400|1000"),
                     {{7, ColumnKind::Amount}}});
}

// Runs before every state computation and every check, so the form never judges stale values.
void InsurancePricesScreen::readTyped() {
    form_.speciality = comboCode(speciality_);
    form_.treatment = comboCode(treatment_);
    form_.insurers = checkedCodes(insurers_);
    form_.price = price_->text();
}

// In Add mode keysEditable is true and everything is editable. A loaded price (Edit mode) locks
// the speciality and treatment and disables the insurer list.
void InsurancePricesScreen::applyState() {
    readTyped();
    const InsurancePricesForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
    delete_->setEnabled(state.remove);
    // A loaded price's speciality and treatment are locked, not disabled: the
    // focus may still go there (after "No" to a question); the insurers are disabled.
    setComboLocked(speciality_, !state.keysEditable);
    setComboLocked(treatment_, !state.keysEditable);
    insurers_->setEnabled(state.keysEditable);
}

// Runs the form's checks on freshly read values and shows only the first refusal. If no child has
// the named object, the message is shown without moving the focus.
bool InsurancePricesScreen::refused(bool withPrice) {
    readTyped();
    const std::optional<FormRefusal> refusal = form_.refusal(withPrice);
    if (!refusal) return false;
    showMessage(refusal->message);
    if (auto* field = findChild<QWidget*>(refusal->field)) field->setFocus();
    return true;
}

// Index 0 is the placeholder, and -1 means the combo is empty. In both cases treatment_ keeps only
// a --Select-- entry with code 0, so no treatment counts as chosen.
void InsurancePricesScreen::specialityChosen() {
    try {
        if (speciality_->currentIndex() <= 0) {
            treatment_->clear();
            treatment_->addItem(QStringLiteral("--Select--"), qint64(0));
        } else {
            FillCodeNameCombo(treatment_, store_.treatments(comboCode(speciality_)), QStringLiteral("--Select--"));
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    applyState();
}

// The search treatment list follows the search speciality. No applyState is needed because the
// search controls do not affect the entry buttons.
void InsurancePricesScreen::searchSpecialityChosen() {
    try {
        if (searchSpeciality_->currentIndex() <= 0)
            searchTreatment_->clear();
        else
            FillCodeNameCombo(searchTreatment_, store_.treatments(comboCode(searchSpeciality_)),
                              QStringLiteral("--All--"));
    } catch (const std::exception& e) {
        showError(e);
    }
}

// In Edit mode, ticking one insurer unticks the others. For example, with A ticked, ticking B
// unticks A. The itemChanged that unticking A emits re-enters here and returns at once because
// inClick_ is set.
void InsurancePricesScreen::insurerTicked(QListWidgetItem* item) {
    if (inClick_) return;
    inClick_ = true;
    // While editing, one row is one insurer's price.
    if (form_.oneInsurer() && item->checkState() == Qt::Checked)
        for (int i = 0; i < insurers_->count(); ++i)
            if (insurers_->item(i) != item) insurers_->item(i)->setCheckState(Qt::Unchecked);
    inClick_ = false;
    applyState();
}

// Loads the clicked row for editing. Column 2 is the treatment id and column 3 is the insurer id.
// If the price is gone, or it has no speciality, the screen resets instead.
void InsurancePricesScreen::pickRow(int row) {
    if (!unsaved_->mayDiscard()) return;
    std::optional<InsurancePrice> picked;
    try {
        picked = store_.get(grid_->idAt(row, 2), grid_->idAt(row, 3));
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!picked || picked->speciality == 0) {
        reset();
        return;
    }
    // Mode is set before the selections, so any applyState that runs from their signals already
    // sees Edit.
    form_.mode = EditMode::Edit;
    // The speciality is selected before the treatment because a speciality change runs
    // specialityChosen, which refills treatment_.
    SelectComboItem(speciality_, picked->speciality);
    SelectComboItem(treatment_, picked->treatment);
    // The amount is shown with two decimals, so 12.5 appears as 12.50.
    price_->setText(QString::number(picked->price.toDouble(), 'f', 2));
    // The tick is set by code, not the user, so insurerTicked must not react to it.
    inClick_ = true;
    SelectListCode(insurers_, picked->insurer);
    inClick_ = false;
    applyState();
    // The guard is marked clean after loading, so it counts only the user's later changes.
    unsaved_->markClean();
}

void InsurancePricesScreen::save() {
    write(EditMode::Add);
}

void InsurancePricesScreen::edit() {
    write(EditMode::Edit);
}

// Checks everything including the price. An Edit replaces the price of the first ticked insurer.
// An Add stores the price for every ticked insurer, or for none if any of them is already priced
// for the treatment. Success resets the screen to Add and reloads the grid.
void InsurancePricesScreen::write(EditMode mode) {
    if (refused(true)) return;
    const Money price = form_.amount();
    try {
        if (mode == EditMode::Edit) {
            store_.update(comboCode(treatment_), checkedCodes(insurers_).first(), price);
        } else if (!store_.insert(comboCode(treatment_), checkedCodes(insurers_), price)) {
            // All the ticked insurers or none; the refusal is shown after the transaction ended.
            showMessage(QStringLiteral("The Insurance Price already exists for the treatment"));
            speciality_->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(mode == EditMode::Add ? QStringLiteral("Stored successfully!!!")
                                      : QStringLiteral("Edited successfully!!!"));
    reset();
}

// The price is not checked, since a delete does not need it. A "No" answer sends the focus to the
// speciality and deletes nothing.
void InsurancePricesScreen::deletePrice() {
    if (refused(false)) return;
    if (askQuestion(QStringLiteral("Are you sure to delete?")) != Answer::Yes) {
        speciality_->setFocus();
        return;
    }
    try {
        // Removes the first ticked insurer's price for the treatment; success then resets the
        // screen.
        store_.remove(comboCode(treatment_), checkedCodes(insurers_).first());
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(QStringLiteral("Deleted successfully!!!"));
    reset();
}

// Each search combo's code narrows the list, and 0 means all. Row 1 is the first data row, so a
// deptid of 0 or less there is taken as no result. The message is shown only when the grid was
// filled.
void InsurancePricesScreen::search() {
    const InsurancePriceFilter filter{comboCode(searchSpeciality_), comboCode(searchTreatment_),
                                      comboCode(searchInsurer_)};
    if (fillList(filter) && grid_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search record found"));
}

// Requires the Reports right. Each chosen search code adds one clause, joined with " and ". For
// example, speciality 3 and insurer 5 give "{departments.deptid}=3 and
// {patient_insurances.insid}=5". With nothing chosen the selection is empty.
void InsurancePricesScreen::print() {
    if (!passGate(Right::Reports, Refusal::OpenModule)) return;
    QStringList parts;
    if (comboCode(searchSpeciality_) > 0)
        parts << QStringLiteral("{departments.deptid}=%1").arg(comboCode(searchSpeciality_));
    if (comboCode(searchTreatment_) > 0)
        parts << QStringLiteral("{treatments.treatid}=%1").arg(comboCode(searchTreatment_));
    if (comboCode(searchInsurer_) > 0)
        parts << QStringLiteral("{patient_insurances.insid}=%1").arg(comboCode(searchInsurer_));
    printReport(11, parts.join(QStringLiteral(" and ")), std::nullopt);
}
