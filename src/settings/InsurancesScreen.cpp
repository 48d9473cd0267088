/*
 * Edits insurance companies. The line edits, the country combo and the notes box map field by
 * field onto an Insurer, which fromScreen builds and write() hands to InsuranceStore. Picking a
 * grid row loads one insurer in Edit mode, and reset empties the fields, reloads the grid and
 * restores a default NamedRecordForm. UnsavedGuard is asked before a pick or Add drops typed
 * changes. Only the name feeds the form's button state, and the name and country are checked again
 * at write time.
 */
#include "settings/InsurancesScreen.h"

#include "ui/UnsavedGuard.h"

#include "core/Messages.h"
#include "core/Routines.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/PrintReport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The notes limit is used both by the live truncation in the constructor and by fromScreen.
constexpr int kNotesLength = 255;

}  // namespace

InsurancesScreen::InsurancesScreen(QWidget* parent)
    : QWidget(parent), country_(new QComboBox(this)), notes_(new QPlainTextEdit(this)), grid_(new Grid(this)) {
    setObjectName(QStringLiteral("frm_insurance"));
    setWindowTitle(QStringLiteral("Insurance Companies"));
    // Makes a line edit with a maximum length and, when keys is given, a key filter. The address
    // and email boxes take any key.
    auto box = [this](int length, std::optional<KeyClass> keys) {
        auto* b = new QLineEdit(this);
        b->setMaxLength(length);
        if (keys) installKeyFilter(b, *keys);
        return b;
    };
    auto* left = new QGridLayout;
    FormRows rows(left);
    // Each box's maximum length caps what can be typed into it.
    name_ =
        rows.add(QStringLiteral("Company Name"), box(100, KeyClass::Company), QStringLiteral("txt_CompanyName"), true);
    phone_ = rows.add(QStringLiteral("Phone #"), box(50, KeyClass::Phone), QStringLiteral("txt_Phone"));
    fax_ = rows.add(QStringLiteral("Fax #"), box(50, KeyClass::Phone), QStringLiteral("txt_Fax"));
    address_ = rows.add(QStringLiteral("Address"), box(50, std::nullopt), QStringLiteral("txt_Address"));
    city_ = rows.add(QStringLiteral("City"), box(50, KeyClass::Name), QStringLiteral("txt_City"));
    state_ = rows.add(QStringLiteral("State/Province"), box(50, KeyClass::Name), QStringLiteral("txt_State"));
    zip_ = rows.add(QStringLiteral("Zip/Postal Code"), box(50, KeyClass::Postcode), QStringLiteral("txt_Zip"));
    rows.add(QStringLiteral("Country"), country_, QStringLiteral("cmb_Country"), true);
    email_ = rows.add(QStringLiteral("Email"), box(50, std::nullopt), QStringLiteral("txt_Email"));

    auto* contactFrame = new QGroupBox(QStringLiteral(" Contact Name"), this);
    auto* contactForm = new QGridLayout(contactFrame);
    FormRows contactRows(contactForm);
    contact_ = contactRows.add(QStringLiteral("Name"), box(50, KeyClass::Name), QStringLiteral("txt_Name"));
    mobile_ = contactRows.add(QStringLiteral("Mobile #"), box(50, KeyClass::Phone), QStringLiteral("txt_Mobile"));
    notes_->setObjectName(QStringLiteral("txt_Notes"));
    notes_->setTabChangesFocus(true);
    notes_->setMaximumHeight(90);
    auto* notesCaption = new QLabel(QStringLiteral("Notes / Plan"), this);
    auto* notesHint = new QLabel(QStringLiteral("(Max 255 Chars)"), this);
    notesHint->setStyleSheet(QStringLiteral("color: #c62828;"));
    auto* right = new QVBoxLayout;
    right->addWidget(contactFrame);
    right->addWidget(notesCaption);
    right->addWidget(notes_);
    right->addWidget(notesHint);
    right->addStretch();

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit_, save_, printButton}) buttons->addWidget(b);
    buttons->addStretch();

    grid_->setObjectName(QStringLiteral("grd_Insurance"));
    grid_->setMinimumSize(760, 260);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addSpacing(16);
    top->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    // All twelve entry controls are watched, so a change to any of them makes the guard ask before
    // a pick or Add.
    unsaved_ = new UnsavedGuard(
        this, {name_, phone_, fax_, address_, city_, state_, zip_, email_, contact_, mobile_, country_, notes_});
    connect(add, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) reset();
    });
    connect(save_, &QPushButton::clicked, this, &InsurancesScreen::save);
    connect(edit_, &QPushButton::clicked, this, &InsurancesScreen::edit);
    connect(printButton, &QPushButton::clicked, this, &InsurancesScreen::print);
    // The name is the only field that changes which buttons are enabled.
    connect(name_, &QLineEdit::textChanged, this, &InsurancesScreen::applyState);
    connect(grid_, &Grid::rowClicked, this, &InsurancesScreen::pickRow);
    // The plan text keeps to its 255 characters, as a one-line box does.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = notes_->toPlainText();
        if (text.size() <= kNotesLength) return;
        notes_->setPlainText(text.left(kNotesLength));
        notes_->moveCursor(QTextCursor::End);
    });
    // When ValidateText rejects the email, the message is shown and the focus returns to the email
    // box.
    checkOnLeave(email_, [this] {
        if (ValidateText(email_->text(), 2)) return;
        showMessage(QStringLiteral("Type a valid email id"));
        email_->setFocus();
    });
    // Countries are loaded once, here, not in reset. If loading fails, the error is shown and the
    // screen is still built.
    try {
        FillCodeNameCombo(country_, store_.countries(), QStringLiteral("Select"));
    } catch (const std::exception& e) {
        showError(e);
    }
    reset();
}

// Reloads every insurer, empties all fields and returns to the default form, then marks the guard
// clean.
void InsurancesScreen::reset() {
    const GridLayout layout{
        QStringLiteral(
            "No|insid|ins_country|Company|Phone|Fax|Address|City|Zip|State|Country|Email|Contact|Mobile|Notes"),
        QStringLiteral("500|0|0|1500|1000|1000|2000|1000|1000|1000|1500|1000|2000|1000|1000")};
    // Columns 0 to 2 are the No column and the hidden ids. Tooltips go on columns 3 onward, for
    // every data row from row 1.
    if (FillGrid(
            grid_, [this] { return store_.list(); }, layout)) {
        // Long names and plans can be read where the pointer is.
        for (int row = 1; row <= grid_->rows(); ++row)
            for (int column = 3; column < grid_->cols(); ++column)
                grid_->setCellToolTip(row, column, grid_->textMatrix(row, column));
    }
    for (QLineEdit* b : {name_, phone_, fax_, address_, city_, state_, zip_, email_, contact_, mobile_}) b->clear();
    notes_->clear();
    // The default form carries no picked id.
    form_ = NamedRecordForm();
    applyState();
    unsaved_->markClean();
}

void InsurancesScreen::applyState() {
    form_.name = name_->text();
    const NamedRecordForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
}

// Column 1 holds insid. get gives nothing for insurer 1 or a row that no longer exists, and the
// screen then resets.
void InsurancesScreen::pickRow(int row) {
    if (!unsaved_->mayDiscard()) return;
    std::optional<Insurer> picked;
    try {
        picked = store_.get(grid_->idAt(row, 1));
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!picked) {
        reset();
        return;
    }
    form_.mode = EditMode::Edit;
    // The id is kept in the form because fromScreen copies it into the Insurer that update
    // targets.
    form_.id = picked->id;
    name_->setText(picked->name);
    phone_->setText(picked->phone);
    fax_->setText(picked->fax);
    address_->setText(picked->address);
    city_->setText(picked->city);
    zip_->setText(picked->zip);
    state_->setText(picked->state);
    SelectComboItem(country_, picked->country);
    email_->setText(picked->email);
    contact_->setText(picked->contact);
    mobile_->setText(picked->mobile);
    notes_->setPlainText(picked->notes);
    applyState();
    unsaved_->markClean();
}

// Every text is trimmed, and the notes are cut again to 255 after trimming. A country with code 0
// means none was chosen, and write() stops before that reaches the store.
Insurer InsurancesScreen::fromScreen() const {
    Insurer i;
    i.id = form_.id;
    i.name = name_->text().trimmed();
    i.phone = phone_->text().trimmed();
    i.fax = fax_->text().trimmed();
    i.address = address_->text().trimmed();
    i.city = city_->text().trimmed();
    i.zip = zip_->text().trimmed();
    i.state = state_->text().trimmed();
    i.country = comboCode(country_);
    i.email = email_->text().trimmed();
    i.contact = contact_->text().trimmed();
    i.mobile = mobile_->text().trimmed();
    i.notes = notes_->toPlainText().trimmed().left(kNotesLength);
    return i;
}

// The name is checked before the country, and the first failure focuses its control and stops. The
// fields keep their values after a failure. On success, reset runs before the caller shows its
// message.
bool InsurancesScreen::write(EditMode mode) {
    if (name_->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("Type the Insurance Company Name"));
        name_->setFocus();
        return false;
    }
    if (country_->currentIndex() <= 0) {
        showMessage(QStringLiteral("Select the Country"));
        country_->setFocus();
        return false;
    }
    try {
        if (mode == EditMode::Add)
            store_.insert(fromScreen());
        else
            store_.update(fromScreen());
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    reset();
    return true;
}

void InsurancesScreen::save() {
    // The success message is shown only when write() stored the insurer and reset the screen.
    if (write(EditMode::Add)) showMessage(QStringLiteral("Stored successfully!!!"));
}

void InsurancesScreen::edit() {
    if (write(EditMode::Edit)) showMessage(QStringLiteral("Edited successfully!!!"));
}

void InsurancesScreen::print() {
    // Prints report 12, with no selection drawn from the screen.
    printReport(12);
}
