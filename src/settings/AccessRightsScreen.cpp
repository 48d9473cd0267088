/*
 * Lets an administrator give an employee a login, a password, nine rights and a discount limit.
 * Every change to a control runs applyState: readTyped copies the controls into form_, and
 * form_.state() decides which buttons are enabled. Save and Edit both go through write, which
 * checks form_.refusal, hashes the password and calls the store, then reset clears everything.
 * loading_ mutes employeeChosen while the combo is changed by code. UnsavedGuard asks before typed
 * changes are discarded, and shownEmployee_ lets the combo go back to the login still being typed.
 */
#include "settings/AccessRightsScreen.h"

#include "ui/UnsavedGuard.h"

#include "core/Credentials.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Refusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Shows the text with a warning icon; it is also used for the success messages after Save, Edit
// and Delete.
void warn(const QString& text) {
    showMessage(text, MessageIcon::Warning);
}

}  // namespace

AccessRightsScreen::AccessRightsScreen(QWidget* parent)
    : QWidget(parent),
      employee_(new QComboBox(this)),
      designation_(new QLineEdit(this)),
      login_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      confirm_(new QLineEdit(this)),
      discount_(new QLineEdit(this)),
      grid_(new Grid(this)) {
    setObjectName(QStringLiteral("frmrights"));
    setWindowTitle(QStringLiteral("Access Rights"));
    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(QStringLiteral("Employee Name"), employee_, QStringLiteral("cmbname"), true);
    rows.add(QStringLiteral("Designation"), designation_, QStringLiteral("txtdesig"));
    rows.add(QStringLiteral("Login Name"), login_, QStringLiteral("txtlogin"), true);
    rows.add(QStringLiteral("Password"), password_, QStringLiteral("txtpassword"));
    rows.add(QStringLiteral("Confirm Password"), confirm_, QStringLiteral("txtconf"));
    designation_->setReadOnly(true);
    for (QLineEdit* box : {login_, password_, confirm_}) box->setMaxLength(50);
    password_->setEchoMode(QLineEdit::Password);
    confirm_->setEchoMode(QLineEdit::Password);

    auto* rightsFrame = new QGroupBox(QStringLiteral("Rights"), this);
    auto* rightsGrid = new QGridLayout(rightsFrame);
    const char* names[] = {"chkMasters",  "chkPatients", "chkAppointments", "chkInvoices",     "chkDiscount",
                           "chkExpenses", "chkReports",  "chkReminder",     "chkInvoiceDelete"};
    const char* captions[] = {"Masters",  "Patients", "Appointments", "Invoices",      "Discount",
                              "Expenses", "Reports",  "Reminder",     "Delete Invoice"};
    // Five rows per column: box i goes to row i % 5 and column i / 5, so i = 6 (Reports) lands in
    // row 1, column 1. The box order is the position order of the rights string.
    for (int i = 0; i < 9; ++i) {
        auto* box = new QCheckBox(QLatin1String(captions[i]), rightsFrame);
        box->setObjectName(QLatin1String(names[i]));
        rightsGrid->addWidget(box, i % 5, i / 5);
        rights_ << box;
    }
    // Box 4 is Discount; its percentage box sits beside it at row 4, column 1.
    discountRight_ = rights_[4];
    discount_->setObjectName(QStringLiteral("txtDiscount"));
    discount_->setMaximumWidth(80);
    installKeyFilter(discount_, KeyClass::Decimal);
    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(discount_);
    discountRow->addWidget(new QLabel(QStringLiteral("%"), rightsFrame));
    discountRow->addStretch();
    rightsGrid->addLayout(discountRow, 4, 1);

    add_ = namedButton(QStringLiteral("Add"), QStringLiteral("cmdadd"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmdedit"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmdsave"), this);
    delete_ = namedButton(QStringLiteral("Delete"), QStringLiteral("cmddelete"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, save_, delete_}) buttons->addWidget(b);
    buttons->addStretch();

    grid_->setObjectName(QStringLiteral("grd_Rights"));
    grid_->setMinimumSize(620, 220);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addSpacing(16);
    top->addWidget(rightsFrame, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    // The employee box picks the login to work on; the rest is the login's record.
    unsaved_ = new UnsavedGuard(this, {login_, password_, confirm_, rightsFrame});
    // reset() replaces form_, so addPressed must be set after it. Save is then offered before a
    // login is typed.
    connect(add_, &QPushButton::clicked, this, [this] {
        if (!unsaved_->mayDiscard()) return;
        reset();
        form_.addPressed = true;
        applyState();
    });
    connect(save_, &QPushButton::clicked, this, &AccessRightsScreen::save);
    connect(edit_, &QPushButton::clicked, this, &AccessRightsScreen::edit);
    connect(delete_, &QPushButton::clicked, this, &AccessRightsScreen::deleteLogin);
    connect(employee_, &QComboBox::currentIndexChanged, this, &AccessRightsScreen::employeeChosen);
    // Any typing in the login box ends the Add state, so Save then depends on a non-empty login
    // and Add mode.
    connect(login_, &QLineEdit::textChanged, this, [this] {
        form_.addPressed = false;
        applyState();
    });
    // Unchecking the Discount right clears the percentage; applyState re-reads the rights and sets
    // whether the box may be edited.
    connect(discountRight_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) discount_->clear();
        applyState();
    });
    connect(discount_, &QLineEdit::textChanged, this, &AccessRightsScreen::discountTyped);
    // The id in grid column 1 selects the matching employee, and that change then runs
    // employeeChosen like a manual pick.
    connect(grid_, &Grid::rowClicked, this, [this](int row) { SelectComboItem(employee_, grid_->idAt(row, 1)); });
    try {
        // Filling the combo fires currentIndexChanged; loading_ keeps employeeChosen out of it,
        // and is cleared on both paths.
        loading_ = true;
        FillCodeNameCombo(employee_, store_.employees(), QStringLiteral("Select"));
        loading_ = false;
    } catch (const std::exception& e) {
        loading_ = false;
        showError(e);
    }
    reset();
}

void AccessRightsScreen::reset() {
    // The form is replaced first, so a stale mode or addPressed cannot survive the reset. Index 0
    // is the "Select" entry. markClean comes last so that this clearing does not count as an
    // unsaved change.
    form_ = AccessRightsForm();
    FillGrid(grid_, [this] { return store_.list(); },
             {QStringLiteral("Sl|Rights Id|Employee Name|Designation|Login"), QStringLiteral("500|0|2700|2700|2700")});
    loading_ = true;
    employee_->setCurrentIndex(employee_->count() > 0 ? 0 : -1);
    shownEmployee_ = 0;
    loading_ = false;
    for (QLineEdit* box : {login_, designation_, password_, confirm_}) box->clear();
    loadedLogin_.clear();
    for (QCheckBox* box : rights_) box->setChecked(false);
    add_->setEnabled(true);
    applyState();
    unsaved_->markClean();
}

void AccessRightsScreen::employeeChosen() {
    if (loading_) return;
    // When the user keeps the typed changes, the combo returns to the shown entry with its signals
    // blocked, so this method is not entered again.
    if (!unsaved_->mayDiscard()) {
        // Back to the employee whose login is being typed.
        const QSignalBlocker quiet(employee_);
        employee_->setCurrentIndex(shownEmployee_);
        return;
    }
    shownEmployee_ = employee_->currentIndex();
    // Index 0 ("Select") or no entry leaves the fields as they are.
    if (employee_->currentIndex() <= 0) return;
    try {
        const qint64 employee = comboCode(employee_);
        designation_->setText(store_.designation(employee));
        // Passwords are never shown: the boxes stay empty, and empty keeps the stored one.
        password_->clear();
        confirm_->clear();
        const auto user = store_.get(employee);
        // Edit when the store already has a row for the employee, Add otherwise.
        form_.mode = user ? EditMode::Edit : EditMode::Add;
        loadedLogin_ = user ? user->login : QString();
        login_->setText(loadedLogin_);
        // Box i reads position i + 1 of the stored string, e.g. the Masters box reads position 1.
        for (int i = 0; i < rights_.size(); ++i) rights_[i]->setChecked(user && hasRight(user->rights, i + 1));
        // The limit is shown only with the Discount right; commas are taken out of the formatted
        // amount.
        discount_->setText(user && discountRight_->isChecked() ? formatAmount(user->discount).remove(QLatin1Char(','))
                                                               : QString());
    } catch (const std::exception& e) {
        showError(e);
    }
    // markClean after loading, so the values just loaded do not count as changes.
    form_.addPressed = false;
    applyState();
    unsaved_->markClean();
}

void AccessRightsScreen::readTyped() {
    form_.employee = comboCode(employee_);
    form_.login = login_->text();
    form_.password = password_->text();
    form_.confirm = confirm_->text();
    form_.rights = rightsString();
}

void AccessRightsScreen::applyState() {
    readTyped();
    const AccessRightsForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
    delete_->setEnabled(state.remove);
    discount_->setReadOnly(!state.discountEditable);
}

void AccessRightsScreen::discountTyped() {
    // A value over 100, e.g. "150", becomes "100". That setText fires textChanged again, and 100
    // then passes the test.
    if (typedNumber(discount_->text()) <= 100) return;
    showMessage(QStringLiteral("The percentage value should not exceed to 100"));
    discount_->setText(QStringLiteral("100"));
    discount_->setFocus();
}

QString AccessRightsScreen::rightsString() const {
    QString rights;
    // One character per box in box order; e.g. Masters and Reports checked gives "100000100".
    for (const QCheckBox* box : rights_) rights += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return rights;
}

// True only for Done; every other outcome shows its message and returns false, so the caller stops
// before its success message and reset.
bool AccessRightsScreen::showOutcome(RightsOutcome outcome) {
    switch (outcome) {
        case RightsOutcome::Done: return true;
        case RightsOutcome::LoginTaken:
            warn(QStringLiteral("The login name already exists!!!"));
            login_->setFocus();
            return false;
        case RightsOutcome::EmployeeHasLogin:
            showMessage(QStringLiteral("This employee already has a login. Pick it in the list to change it."));
            return false;
        case RightsOutcome::NoMastersLeft:
            showMessage(
                QStringLiteral("At least one login must keep the Masters right, or nobody could open Access "
                               "Rights again."));
            return false;
    }
    return false;
}

void AccessRightsScreen::save() {
    write(EditMode::Add);
}

void AccessRightsScreen::edit() {
    write(EditMode::Edit);
}

// Checks the form first, then the discount as a percentage, and only then hashes the password and
// writes.
void AccessRightsScreen::write(EditMode mode) {
    const bool adding = mode == EditMode::Add;
    readTyped();
    if (showRefusal(this, form_.refusal(mode))) return;
    if (showRefusal(this, numberBoxRefusal({{discount_, NumberKind::Percent, QStringLiteral("Discount")}}))) return;
    try {
        UserLogin user{0, comboCode(employee_), login_->text().trimmed(), rightsString(),
                       typedNumber(discount_->text())};
        // The slow hash before the transaction: no lock is held while it runs. An
        // Edit without a typed password keeps the stored one.
        const QString typed = password_->text().trimmed();
        // QString() is null, and the store's update reads a null hash as keeping the stored
        // password column.
        const QString hash = typed.isEmpty() && !adding ? QString() : Credentials::hashPassword(typed);
        if (adding) {
            if (!showOutcome(store_.insert(user, hash))) return;
        } else {
            // The loaded login compared after trimming and upper-casing, so " admin" also counts;
            // the store then updates settings row 1.
            const bool wasDefault = loadedLogin_.trimmed().toUpper() == QLatin1String("ADMIN");
            if (!showOutcome(store_.update(user, hash, wasDefault))) return;
            // When the edited login is the one signed in, the session's limit follows at once,
            // rounded to the nearest integer, e.g. 12.6 gives 13.
            const auto stored = store_.get(user.employee);
            if (stored && stored->rightsId == session().CurrentRightsId)
                session().CurrentDiscountLimit = int(std::nearbyint(user.discount));
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    warn(adding ? QStringLiteral("Employee Rights Saved") : QStringLiteral("Employee Rights updated"));
    reset();
}

void AccessRightsScreen::deleteLogin() {
    // Index 0 is the "Select" entry, so no employee is chosen.
    if (employee_->currentIndex() <= 0) {
        showMessage(QStringLiteral("Select Name"));
        employee_->setFocus();
        return;
    }
    if (askQuestion(QStringLiteral("Are you Sure you want to delete rights...?"), Buttons::YesNo, MessageIcon::None,
                    QStringLiteral("Confirmation")) != Answer::Yes)
        return;
    try {
        // The store may refuse to remove the last login that holds Masters.
        if (!showOutcome(store_.remove(comboCode(employee_)))) return;
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    warn(QStringLiteral("Employee Rights Deleted"));
    reset();
}
