/*
 * Builds the Doctors & Staff screen and keeps a StaffForm in step with its controls. Each change
 * to the title, designation, speciality or names runs applyState. applyState reads the controls
 * into form_ through readTyped, then sets the buttons, the red star and the speciality and order
 * enabling from form_.state(). reset and pickRow load controls in bulk with filling_ set, which
 * silences that. Each of them then calls designationChanged once and marks the unsaved guard
 * clean. Save and Edit both go through store(), which checks the form, asks about a taken planner
 * place, and writes once.
 */
#include "backoffice/StaffScreen.h"

#include "ui/UnsavedGuard.h"

#include "core/Messages.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

StaffScreen::StaffScreen(QWidget* parent)
    : QWidget(parent),
      title_(new QComboBox(this)),
      order_(new QComboBox(this)),
      designation_(new QComboBox(this)),
      speciality_(new QComboBox(this)),
      searchDesignation_(new QComboBox(this)),
      searchSpeciality_(new QComboBox(this)),
      firstName_(new QLineEdit(this)),
      lastName_(new QLineEdit(this)),
      degree_(new QLineEdit(this)),
      searchName_(new QLineEdit(this)),
      specialityStar_(new QLabel(QStringLiteral("*"), this)),
      grid_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_employees"));
    setWindowTitle(QStringLiteral("Doctors & Staff"));
    auto* form = new QGridLayout;
    FormRows rows(form);
    // These object names ("cmb_Title", "txt_FirstName" and so on) are the field names that
    // StaffForm::refusal returns, so they must stay in step with it.
    rows.add(QStringLiteral("Title"), title_, QStringLiteral("cmb_Title"), true);
    rows.add(QStringLiteral("First Name"), firstName_, QStringLiteral("txt_FirstName"), true);
    rows.add(QStringLiteral("Last Name"), lastName_, QStringLiteral("txt_LastName"), true);
    rows.add(QStringLiteral("App. Order"), order_, QStringLiteral("cmb_Order"));
    rows.add(QStringLiteral("Designation"), designation_, QStringLiteral("cmb_Designation"), true);
    rows.add(QStringLiteral(" Speciality"), speciality_, QStringLiteral("cmb_Speciality"));
    rows.add(QStringLiteral("Degree"), degree_, QStringLiteral("txt_Degree"));
    specialityStar_->setObjectName(QStringLiteral("lbl_Speciality_Star"));
    specialityStar_->setStyleSheet(QStringLiteral("color: #c62828;"));
    // Placed by grid position beside the Speciality row, which is the sixth row added above.
    form->addWidget(specialityStar_, 5, 2);
    firstName_->setMaxLength(50);
    lastName_->setMaxLength(50);
    degree_->setMaxLength(100);

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit_, save_}) buttons->addWidget(b);
    buttons->addStretch();

    auto* searchForm = new QGridLayout;
    FormRows searchRows(searchForm);
    searchRows.add(QStringLiteral("Name"), searchName_, QStringLiteral("txt_s_EmployeeName"));
    searchRows.add(QStringLiteral("Desiganation"), searchDesignation_, QStringLiteral("cmb_s_Designation"));
    searchRows.add(QStringLiteral("Speciality"), searchSpeciality_, QStringLiteral("cmb_s_Speciality"));
    searchName_->setMaxLength(50);
    auto* find = namedButton(QStringLiteral("Search"), QStringLiteral("cmd_Search"), this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), this);
    searchForm->addWidget(find, 0, 2);
    searchForm->addWidget(printButton, 1, 2);

    grid_->setObjectName(QStringLiteral("grd_Employee"));
    grid_->setMinimumSize(760, 300);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addSpacing(16);
    top->addLayout(searchForm, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    // Only the seven entry controls are watched; the search controls are not passed in.
    unsaved_ = new UnsavedGuard(this, {title_, designation_, speciality_, firstName_, lastName_, degree_, order_});
    // Add clears the form only after mayDiscard agrees, so pending changes can keep it from
    // clearing.
    connect(add, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) reset();
    });
    connect(save_, &QPushButton::clicked, this, &StaffScreen::save);
    connect(edit_, &QPushButton::clicked, this, &StaffScreen::edit);
    connect(find, &QPushButton::clicked, this, &StaffScreen::search);
    connect(printButton, &QPushButton::clicked, this, &StaffScreen::print);
    connect(grid_, &Grid::rowClicked, this, &StaffScreen::pickRow);
    // The designation goes through designationChanged, so a non-doctor's speciality is cleared
    // before the state is applied. The title and speciality only need applyState.
    connect(designation_, &QComboBox::currentIndexChanged, this, &StaffScreen::designationChanged);
    for (QComboBox* c : {title_, speciality_})
        connect(c, &QComboBox::currentIndexChanged, this, &StaffScreen::applyState);
    for (QLineEdit* e : {firstName_, lastName_}) connect(e, &QLineEdit::textChanged, this, &StaffScreen::applyState);
    // The search speciality box is left enabled only for a doctor or for a designation code of 0
    // or below. Any other designation first puts it back on its first entry.
    connect(searchDesignation_, &QComboBox::currentIndexChanged, this, [this] {
        const qint64 designation = comboCode(searchDesignation_);
        if (designation != StaffForm::kDoctor) searchSpeciality_->setCurrentIndex(0);
        searchSpeciality_->setEnabled(StaffForm::searchSpecialityEditable(designation));
    });
    // The first reset loads every list and applies the initial state.
    reset();
}

void StaffScreen::reset() {
    // Refilling the combos emits many currentIndexChanged signals; while filling_ is set,
    // applyState ignores them so it never reads half-filled controls.
    filling_ = true;
    try {
        // An empty filter lists every member.
        fillList({});
        // The form goes back to Add mode with nothing chosen.
        form_ = StaffForm();
        const CodeNames designations = store_.designations();
        const CodeNames specialities = store_.specialities();
        FillCodeNameCombo(title_, store_.titles(), QStringLiteral("Select"));
        FillCodeNameCombo(designation_, designations, QStringLiteral("Select"));
        FillCodeNameCombo(searchDesignation_, designations, QStringLiteral("All"));
        FillCodeNameCombo(speciality_, specialities, QStringLiteral("None"));
        FillCodeNameCombo(searchSpeciality_, specialities, QStringLiteral("All"));
        firstName_->clear();
        lastName_->clear();
        degree_->clear();
        order_->clear();
        // The entries "1" to "8" sit at indexes 0 to 7 and "Hide" at index 8. Index 8 makes a new
        // member start hidden, because readTyped turns it into place 9, which is kHiddenPlace.
        for (int p = 1; p <= 8; ++p) order_->addItem(QString::number(p));
        order_->addItem(QStringLiteral("Hide"));
        order_->setCurrentIndex(8);
    } catch (const std::exception& e) {
        showError(e);
    }
    filling_ = false;
    // The state is applied once on the final controls, and only then is the guard marked clean, so
    // the loaded values count as unchanged.
    designationChanged();
    unsaved_->markClean();
}

bool StaffScreen::fillList(const StaffFilter& filter) {
    // The first query column, empid, lands in grid column 1, which idAt(row, 1) reads. The four id
    // columns get width 0, so they are hidden.
    return FillGrid(grid_, [this, &filter] { return store_.list(filter); },
                    {QStringLiteral("No|empid|emp_title|emp_designation|emp_dept|Title|App Order|First Name|Last Name|"
                                    "Designation|Speciality|Degree"),
                     QStringLiteral("500|0|0|0|0|500|1500|1500|1000|2000|1000|1000")});
}

void StaffScreen::designationChanged() {
    // Only doctors have a speciality.
    if (designation_->currentIndex() > 0 && comboCode(designation_) != StaffForm::kDoctor)
        speciality_->setCurrentIndex(0);
    applyState();
}

void StaffScreen::readTyped() {
    StaffMember& m = form_.typed;
    m.title = comboCode(title_);
    // The "Select" entry is stored as 0 whatever code it carries, which makes StaffForm treat the
    // designation as not chosen.
    m.designation = designation_->currentIndex() > 0 ? comboCode(designation_) : 0;
    m.speciality = comboCode(speciality_);
    m.firstName = firstName_->text();
    m.lastName = lastName_->text();
    m.degree = degree_->text();
    // The Order box holds 1..8 and "Hide" as its ninth entry.
    m.place = order_->currentIndex() + 1;
    // Chosen is judged by index rather than code, because title 0 shares its code with the
    // "Select" entry.
    form_.titleChosen = title_->currentIndex() > 0;
    form_.specialityChosen = speciality_->currentIndex() > 0;
}

void StaffScreen::applyState() {
    if (filling_) return;
    readTyped();
    const StaffForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
    specialityStar_->setVisible(state.specialityRequired);
    // Both controls follow one flag, so a non-doctor can change neither the speciality nor the
    // planner place.
    speciality_->setEnabled(state.specialityEditable);
    order_->setEnabled(state.specialityEditable);
}

void StaffScreen::pickRow(int row) {
    // This check comes first, so refusing to discard leaves both the form and the grid pick
    // unchanged.
    if (!unsaved_->mayDiscard()) return;
    std::optional<StaffMember> m;
    try {
        // Grid column 1 holds empid.
        m = store_.get(grid_->idAt(row, 1));
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // A row whose member no longer exists clears the form instead.
    if (!m) {
        reset();
        return;
    }
    filling_ = true;
    form_.mode = EditMode::Edit;
    // Only the id is copied into form_.typed; the rest comes back from the controls through
    // readTyped.
    form_.typed.id = m->id;
    // By the title's text: title 0 shares its code with the "Select" entry.
    SelectComboItem(title_, m->title, m->titleName);
    SelectComboItem(designation_, m->designation);
    SelectComboItem(speciality_, m->speciality);
    firstName_->setText(m->firstName.trimmed());
    lastName_->setText(m->lastName.trimmed());
    degree_->setText(m->degree.trimmed());
    // get() maps any place outside 1..8 to 9, so the index is always 0 to 8. For example, place 9
    // selects "Hide".
    order_->setCurrentIndex(m->place - 1);
    // Kept so that store() can hand this place to a displaced holder, or restore it when the
    // answer is No.
    previousPlace_ = m->place;
    filling_ = false;
    designationChanged();
    unsaved_->markClean();
}

std::optional<bool> StaffScreen::askToReplace(int place) {
    // "Hide" (place 9) and above is never asked about.
    if (place >= StaffStore::kHiddenPlace) return std::nullopt;
    const QString holder = store_.holderOf(place);
    // holderOf returns empty text when nobody holds the place, so a free place needs no question.
    if (holder.isEmpty()) return std::nullopt;
    return askQuestion(QStringLiteral("This place assigned to %1. You want to replace?").arg(holder)) == Answer::Yes;
}

void StaffScreen::save() {
    store(EditMode::Add);
}

void StaffScreen::edit() {
    store(EditMode::Edit);
}

void StaffScreen::store(EditMode mode) {
    // The controls are read again, so the checks and the write use what is on screen now.
    readTyped();
    if (showRefusal(this, form_.refusal())) return;
    try {
        StaffMember m = form_.toStore();
        // Asked before anything is written: no box waits while the database is locked.
        const std::optional<bool> replace = askToReplace(m.place);
        if (mode == EditMode::Add) {
            // Yes moves the holder out of the planner; No leaves the new member hidden.
            if (replace && !*replace) m.place = StaffStore::kHiddenPlace;
            // No question (nullopt) counts as false, so nobody is displaced. For example, adding
            // at place 3 held by X: Yes moves X behind every place and stores the new member at 3;
            // No stores the new member at 9.
            store_.insert(m, replace.value_or(false));
        } else {
            // Yes swaps the two places; No keeps the edited member where he was.
            if (replace && !*replace) m.place = previousPlace_;
            // For example, a member moved from place 2 to place 5, which Y holds: Yes gives Y
            // place 2 in the same transaction.
            store_.update(m, replace.value_or(false) ? std::optional<int>(previousPlace_) : std::nullopt);
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // A successful write clears the form and reloads the full list.
    reset();
    showMessage(QStringLiteral("Stored successfully!!!"));
}

void StaffScreen::search() {
    const StaffFilter filter{searchName_->text().trimmed(), comboCode(searchDesignation_),
                             comboCode(searchSpeciality_)};
    // Row 1, column 1 is the first listed empid; a value of 0 or below there means nothing
    // matched.
    if (fillList(filter) && grid_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search result found"));
}

void StaffScreen::print() {
    printReport(8);
}
