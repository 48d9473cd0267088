/*
 * Runs the treatment price list screen: a form with a speciality checklist, name and price, Add,
 * Edit and Save buttons, a search row and a grid of stored treatments. reset fills the lists from
 * the store and empties the form, and clicking a grid row loads that treatment for editing. save
 * and edit both go through write, which checks the form and makes one store call. inClick_ is
 * raised while code itself ticks the speciality list, so specialityClicked ignores those changes.
 * The UnsavedGuard asks before Add or a row pick throws away typed changes.
 */
#include "backoffice/TreatmentsScreen.h"

#include "core/Format.h"
#include "core/Messages.h"
#include "core/Routines.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"
#include "ui/UnsavedGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TreatmentsScreen::TreatmentsScreen(QWidget* parent)
    : QWidget(parent),
      specialities_(new QListWidget(this)),
      name_(new QLineEdit(this)),
      price_(new QLineEdit(this)),
      searchText_(new QLineEdit(this)),
      searchSpeciality_(new QComboBox(this)),
      grid_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_treatments"));
    setWindowTitle(QStringLiteral("Treatments"));
    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(QStringLiteral("Speciality"), specialities_, QStringLiteral("lst_Speciality"), true);
    rows.add(QStringLiteral("Name"), name_, QStringLiteral("txt_treat_name"), true);
    rows.add(QStringLiteral("Price"), price_, QStringLiteral("txt_treat_price"));
    specialities_->setMaximumHeight(140);
    name_->setMaxLength(200);
    // Only decimal keys reach the price box, but write still checks the typed value with
    // numberBoxRefusal before it is stored.
    installKeyFilter(price_, KeyClass::Decimal);

    add_ = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_add"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, save_}) buttons->addWidget(b);
    buttons->addStretch();

    auto* searchRow = new QGridLayout;
    FormRows search(searchRow);
    search.add(QStringLiteral("Treatment"), searchText_, QStringLiteral("s_txt_searchString"));
    search.add(QStringLiteral("Specialty"), searchSpeciality_, QStringLiteral("s_treat_catId"));
    searchText_->setMaxLength(200);
    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_search"), this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), this);
    searchRow->addWidget(find, 0, 2);
    searchRow->addWidget(printButton, 1, 2);

    grid_->setObjectName(QStringLiteral("grd_Treatment"));
    // Wide enough for the search layout's columns, Price included.
    grid_->setMinimumSize(700, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addLayout(searchRow);
    layout->addWidget(grid_, 1);

    // The guard watches the three form inputs: Add and a grid row pick ask it before overwriting
    // the form, and reset and pickRow mark it clean once they have filled the form.
    unsaved_ = new UnsavedGuard(this, {specialities_, name_, price_});
    connect(add_, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) reset();
    });
    connect(save_, &QPushButton::clicked, this, &TreatmentsScreen::save);
    connect(edit_, &QPushButton::clicked, this, &TreatmentsScreen::edit);
    connect(find, &QPushButton::clicked, this, &TreatmentsScreen::search);
    connect(printButton, &QPushButton::clicked, this, &TreatmentsScreen::print);
    // Each keystroke in the name refreshes which of Save and Edit are enabled.
    connect(name_, &QLineEdit::textChanged, this, &TreatmentsScreen::applyState);
    connect(grid_, &Grid::rowClicked, this, &TreatmentsScreen::pickRow);
    connect(specialities_, &QListWidget::itemChanged, this, &TreatmentsScreen::specialityClicked);
    // When focus leaves an empty name, a message appears and focus returns to the name;
    // ValidateText is given 1 as the least length allowed.
    checkOnLeave(name_, [this] {
        if (ValidateText(name_->text(), 1)) return;
        showMessage(QStringLiteral("Please type at least one character in the Treatment Name"));
        name_->setFocus();
    });
    reset();
}

void TreatmentsScreen::reset() {
    try {
        const CodeNames specialities = store_.specialities();
        // Raised while the checklist is refilled, so specialityClicked ignores the item changes
        // this causes; the catch lowers it again if the fill throws.
        inClick_ = true;
        FillCodeNameList(specialities_, specialities);
        inClick_ = false;
        FillCodeNameCombo(searchSpeciality_, specialities, QStringLiteral("-- Select --"));
        name_->clear();
        form_.id = 0;
        price_->clear();
        fillList({}, false);
        form_.mode = EditMode::Add;
        applyState();
    } catch (const std::exception& e) {
        inClick_ = false;
        showError(e);
    }
    // Outside the try, so it also runs after a failure, and the guard then does not ask about a
    // form whose reset stopped part way.
    unsaved_->markClean();
}

bool TreatmentsScreen::fillList(const TreatmentFilter& filter, bool searching) {
    // Column 1 is TreatId, which pickRow and search read back with idAt, and column 5, Price, is
    // shown as an amount; a search uses the second set of values instead of the first.
    const GridLayout layout{
        QStringLiteral("No|TreatId|SpecialityId|Speciality|Treatment|Price"),
        searching ? QStringLiteral("500|0|0|4000|4000|1500") : QStringLiteral("500|0|0|3000|3000|1000"),
        {{5, ColumnKind::Amount}}};
    return FillGrid(
        grid_, [this, &filter] { return store_.list(filter); }, layout);
}

void TreatmentsScreen::applyState() {
    form_.name = name_->text();
    const NamedRecordForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
}

void TreatmentsScreen::specialityClicked(QListWidgetItem* item) {
    // While editing, one treatment row has one speciality.
    if (inClick_ || form_.mode != EditMode::Edit || item->checkState() != Qt::Checked) return;
    // Unticking the others raises itemChanged for each item, and the flag keeps those calls from
    // running this loop again.
    inClick_ = true;
    for (int i = 0; i < specialities_->count(); ++i)
        if (specialities_->item(i) != item) specialities_->item(i)->setCheckState(Qt::Unchecked);
    inClick_ = false;
}

void TreatmentsScreen::pickRow(int row) {
    if (!unsaved_->mayDiscard()) return;
    std::optional<Treatment> t;
    try {
        // Column 1 of the clicked row holds the treatment id; if the store finds no treatment for
        // it, the form is left as it was.
        t = store_.get(grid_->idAt(row, 1));
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!t) return;
    form_.mode = EditMode::Edit;
    // Mode is already Edit here, so without the flag the programmatic tick would run
    // specialityClicked's single-tick loop.
    inClick_ = true;
    SelectListCode(specialities_, t->speciality);
    inClick_ = false;
    form_.id = t->id;
    name_->setText(t->name);
    // Two decimals are shown, so a stored price of 12.5 appears as 12.50.
    price_->setText(QString::number(t->price.toDouble(), 'f', 2));
    applyState();
    // The loaded values become the clean state, so only later edits count as unsaved.
    unsaved_->markClean();
}

bool TreatmentsScreen::write(EditMode mode) {
    // The checks Save and Edit share, in order.
    const QList<qint64> ticked = checkedCodes(specialities_);
    if (ticked.isEmpty()) {
        showMessage(QStringLiteral("Please select the speciality"));
        specialities_->setFocus();
        return false;
    }
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("Please type the treatment name"));
        name_->setFocus();
        return false;
    }
    if (showRefusal(this, numberBoxRefusal({{price_, NumberKind::Amount, QStringLiteral("Price")}}))) return false;
    const Money price = typedMoney(price_->text());
    try {
        // The store refuses a duplicate inside its transaction; the message comes after it ended.
        const bool stored = mode == EditMode::Add ? store_.insert(name, price, ticked)
                                                  : store_.update({form_.id, name, price, ticked.first()});
        if (!stored) {
            showMessage(QStringLiteral("This treatment already exists"));
            name_->setFocus();
            return false;
        }
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    return true;
}

void TreatmentsScreen::save() {
    if (!write(EditMode::Add)) return;
    showMessage(QStringLiteral("Stored successfully!!!"));
    // Yes keeps the ticked specialities for the next treatment and clears only the name and price;
    // No resets the whole form.
    if (askQuestion(QStringLiteral("Do you want to add more treatment for the same Speciality?")) == Answer::Yes) {
        name_->clear();
        form_.id = 0;
        price_->clear();
        fillList({}, false);
        name_->setFocus();
    } else {
        reset();
    }
}

void TreatmentsScreen::edit() {
    if (!write(EditMode::Edit)) return;
    // reset runs before the message, so the grid already shows the stored change behind it.
    reset();
    showMessage(QStringLiteral("Edited successfully!!!"));
}

void TreatmentsScreen::search() {
    const TreatmentFilter filter{searchText_->text().trimmed(), comboCode(searchSpeciality_)};
    // The message appears only when the fill succeeds and row 1 holds no positive treatment id.
    if (fillList(filter, true) && grid_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search result found"));
}

void TreatmentsScreen::print() {
    QString formula;
    if (comboCode(searchSpeciality_) > 0)
        formula = QStringLiteral("{departments.deptid}=%1").arg(comboCode(searchSpeciality_));
    const QString text = searchText_->text().trimmed();
    if (!text.isEmpty()) {
        // Doubled so that a name with an apostrophe stays one text of the formula.
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // For example, speciality 3 and the text Child's give {departments.deptid}=3 and
        // {treatments.treat_name} like '*Child''s*'.
        const QString like = QStringLiteral("{treatments.treat_name} like '*%1*'").arg(quoted);
        formula = formula.isEmpty() ? like : formula + QStringLiteral(" and ") + like;
    }
    printReport(27, formula, std::nullopt);
}
