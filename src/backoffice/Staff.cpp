/*
 * Maintains the clinic's staff in the employees table along with the day-planner place each member
 * holds, stored in emp_rights as 1 to 8, where any other value shows as Hide. StaffScreen fills
 * its combo boxes and grid and loads a clicked row into the form. On Save or Edit it validates,
 * asks before taking a place someone else holds, and then writes through StaffStore inside one
 * transaction. The filling_ flag mutes refreshButtons while code rather than the user changes the
 * boxes, and mode_ (ADD or EDIT) decides whether Save or Edit can be pressed.
 */
#include "backoffice/Staff.h"

#include "core/Db.h"
#include "core/FormBuilder.h"
#include "core/Format.h"
#include "core/Forms.h"
#include "core/Messages.h"
#include "core/Requests.h"
#include "core/ScreenHost.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kHidden = 9;  // one past the last planner place
// Each query yields code and name pairs for FillCodeNameCombo, sorted by name.
const QString kTitles = QStringLiteral("select titleid as code,title as name from titles order by title");
const QString kDesignations =
    QStringLiteral("select desigid as code,desig_name as name from designations order by desig_name");
// Speciality 0 is the box's own first entry "None".
const QString kSpecialities =
    QStringLiteral("select deptid as code,dept_name as name from departments where deptid>0 order by dept_name");
// Creation and modification dates are written through toDbDate.
QVariant today() { return toDbDate(QDate::currentDate()); }

}  // namespace

// Joins the first and last name of the member whose emp_rights equals place. A null result, when
// no one holds the place, becomes empty text.
QString StaffStore::holderOf(int place) {
    return db().scalar(QStringLiteral("select emp_firstname||' '||emp_lastname as emp_name from employees "
                                      "where emp_rights=?"),
                       {place})
        .toString();
}

void StaffStore::moveBehindAll(int place) {
    const QVariant max = db().scalar(QStringLiteral("select max(emp_rights) as maxno from employees"));
    // At least 9: behind a largest place of, say, 5 would still be a planner column.
    const int behind = std::max(max.isNull() ? 8 : max.toInt(), 8) + 1;
    // A largest place of 12 gives 13, and an empty table gives a null max and so 9. Only the
    // holder of place is moved.
    db().execute(QStringLiteral("update employees set emp_rights=? where emp_rights=?"), {behind, place});
}

// Moves every member at place from to place to; edit() uses it to send a displaced holder to the
// edited member's old place.
void StaffStore::movePlace(int from, int to) {
    db().execute(QStringLiteral("update employees set emp_rights=? where emp_rights=?"), {to, from});
}

// The id comes from nextId on employees.empId. The status is written as 1 and both dates as today.
void StaffStore::insert(const StaffMember& m, int place) {
    db().execute(QStringLiteral("insert into employees(empId,emp_title,emp_firstname,emp_lastname,emp_designation,"
                                "emp_dept,emp_degree,emp_rights,emp_status,emp_date_created,emp_date_modified) "
                                "values(?,?,?,?,?,?,?,?,1,?,?)"),
                 {db().nextId(QStringLiteral("employees"), QStringLiteral("empId")), m.title, m.firstName, m.lastName,
                  m.designation, m.speciality, m.degree, place, today(), today()});
}

// emp_status and emp_date_created are left as they were.
void StaffStore::update(qint64 id, const StaffMember& m, int place) {
    db().execute(QStringLiteral("update employees set emp_title=?,emp_firstname=?,emp_lastname=?,emp_designation=?,"
                                "emp_dept=?,emp_degree=?,emp_date_modified=?,emp_rights=? where empid=?"),
                 {m.title, m.firstName, m.lastName, m.designation, m.speciality, m.degree, today(), place, id});
}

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
    rows.add(QStringLiteral("Title"), title_, QStringLiteral("cmb_Title"), true);
    rows.add(QStringLiteral("First Name"), firstName_, QStringLiteral("txt_FirstName"), true);
    rows.add(QStringLiteral("Last Name"), lastName_, QStringLiteral("txt_LastName"), true);
    rows.add(QStringLiteral("App. Order"), order_, QStringLiteral("cmb_Order"));
    rows.add(QStringLiteral("Designation"), designation_, QStringLiteral("cmb_Designation"), true);
    rows.add(QStringLiteral(" Speciality"), speciality_, QStringLiteral("cmb_Speciality"));
    rows.add(QStringLiteral("Degree"), degree_, QStringLiteral("txt_Degree"));
    specialityStar_->setObjectName(QStringLiteral("lbl_Speciality_Star"));
    specialityStar_->setStyleSheet(QStringLiteral("color: #c62828;"));
    // Sits in column 2 beside the form rows; designationChanged shows it only for designation code
    // 1.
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
    grid_->setMinimumSize(640, 300);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addSpacing(16);
    top->addLayout(searchForm, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    connect(add, &QPushButton::clicked, this, &StaffScreen::reset);
    connect(save_, &QPushButton::clicked, this, &StaffScreen::save);
    connect(edit_, &QPushButton::clicked, this, &StaffScreen::edit);
    connect(find, &QPushButton::clicked, this, &StaffScreen::search);
    connect(printButton, &QPushButton::clicked, this, &StaffScreen::print);
    connect(grid_, &Grid::rowClicked, this, &StaffScreen::pickRow);
    connect(designation_, &QComboBox::currentIndexChanged, this, &StaffScreen::designationChanged);
    // Any change of title, speciality or either name rechecks whether the form is complete.
    for (QComboBox* c : {title_, speciality_})
        connect(c, &QComboBox::currentIndexChanged, this, &StaffScreen::refreshButtons);
    for (QLineEdit* e : {firstName_, lastName_}) connect(e, &QLineEdit::textChanged, this, &StaffScreen::refreshButtons);
    // The speciality search stays enabled only for designation code 1 or for All (index 0, or -1
    // when empty). Any other designation resets it to All and disables it.
    connect(searchDesignation_, &QComboBox::currentIndexChanged, this, [this] {
        const bool doctor = comboCode(searchDesignation_) == 1;
        if (!doctor) searchSpeciality_->setCurrentIndex(0);
        searchSpeciality_->setEnabled(doctor || searchDesignation_->currentIndex() <= 0);
    });
    reset();
}

void StaffScreen::reset() {
    // Set first so that the change signals each refill below raises do not run refreshButtons on a
    // half-filled form.
    filling_ = true;
    try {
        // Lists every member, with no condition and no values.
        fillList(QString(), {});
        editedId_ = 0;
        FillCodeNameCombo(title_, kTitles, QStringLiteral("Select"));
        FillCodeNameCombo(designation_, kDesignations, QStringLiteral("Select"));
        FillCodeNameCombo(searchDesignation_, kDesignations, QStringLiteral("All"));
        FillCodeNameCombo(speciality_, kSpecialities, QStringLiteral("None"));
        FillCodeNameCombo(searchSpeciality_, kSpecialities, QStringLiteral("All"));
        firstName_->clear();
        lastName_->clear();
        degree_->clear();
        order_->clear();
        // Items 0 to 7 read 1 to 8 and item 8 is Hide, so chosenPlace gives 9 by default.
        for (int p = 1; p <= 8; ++p) order_->addItem(QString::number(p));
        order_->addItem(QStringLiteral("Hide"));
        order_->setCurrentIndex(8);
        mode_ = QStringLiteral("ADD");
    } catch (const std::exception& e) {
        showError(e);
    }
    // Cleared after the catch so that an error does not leave refreshButtons muted.
    filling_ = false;
    designationChanged();
    // A fresh form is incomplete, so both buttons start disabled.
    edit_->setEnabled(false);
    save_->setEnabled(false);
}

void StaffScreen::fillList(const QString& condition, const QVariantList& values) {
    // The condition is appended after the join tests and so must begin with " and". Grid column 1
    // holds empid, columns 2 to 4 hold the codes pickRow selects by, and columns 5 to 11 hold the
    // shown fields. App Order shows Hide for places of 0 or below or above 8, such as 9 or 13.
    FillGrid(grid_,
             QStringLiteral("select empid,emp_title,emp_designation,emp_dept,Title,"
                            "case when emp_rights<=0 or emp_rights>8 then 'Hide' else emp_rights end as [App Order],"
                            "emp_firstname as [First Name],emp_lastname as [Last Name],desig_name as Designation,"
                            "dept_name as Speciality,emp_degree as Degree "
                            "from employees a,titles b,designations c,departments d where a.emp_title=b.titleid "
                            "and a.emp_designation=c.desigid and a.emp_dept=d.deptid") +
                 condition + QStringLiteral(" order by emp_firstname,emp_lastname"),
             values,
             {QStringLiteral("No|empid|emp_title|emp_designation|emp_dept|Title|App Order|First Name|Last Name|"
                             "Designation|Speciality|Degree"),
              QStringLiteral("500|0|0|0|0|500|1500|1500|1000|2000|1000|1000")});
}

void StaffScreen::designationChanged() {
    // Index 0 is Select, so only a real designation adjusts the boxes. Code 1 needs a speciality
    // and may hold a planner place; any other code gets None, with both the speciality and order
    // boxes disabled.
    if (designation_->currentIndex() > 0) {
        const bool doctor = comboCode(designation_) == 1;
        specialityStar_->setVisible(doctor);
        if (!doctor) speciality_->setCurrentIndex(0);
        speciality_->setEnabled(doctor);
        order_->setEnabled(doctor);
    } else {
        specialityStar_->setVisible(false);
    }
    refreshButtons();
}

void StaffScreen::refreshButtons() {
    // Ignored while reset or pickRow fills the form; both call designationChanged, and so this
    // method, once at the end.
    if (filling_) return;
    const bool doctor = comboCode(designation_) == 1;
    // Speciality index 0 is None, which is refused only for designation code 1.
    const bool complete = title_->currentIndex() > 0 && !firstName_->text().trimmed().isEmpty() &&
                          !lastName_->text().trimmed().isEmpty() && designation_->currentIndex() > 0 &&
                          (!doctor || speciality_->currentIndex() > 0);
    // Save serves a new member and Edit serves a picked one, so only one of them can be enabled at
    // a time.
    save_->setEnabled(complete && mode_ == QLatin1String("ADD"));
    edit_->setEnabled(complete && mode_ == QLatin1String("EDIT"));
}

void StaffScreen::pickRow(int row) {
    const qint64 id = grid_->idAt(row, 1);
    // Rows without a positive id, such as an empty row, clear the form instead.
    if (id <= 0) {
        reset();
        return;
    }
    filling_ = true;
    mode_ = QStringLiteral("EDIT");
    editedId_ = id;
    // By the title's text: title 0 shares its code with the "Select" entry.
    SelectComboItem(title_, grid_->idAt(row, 2), grid_->textMatrix(row, 5));
    SelectComboItem(designation_, grid_->idAt(row, 3));
    SelectComboItem(speciality_, grid_->idAt(row, 4));
    firstName_->setText(grid_->textMatrix(row, 7).trimmed());
    lastName_->setText(grid_->textMatrix(row, 8).trimmed());
    degree_->setText(grid_->textMatrix(row, 11).trimmed());
    // Place "3" selects order item 2 and remembers 3. Hide selects item 8 and remembers 9, the
    // value edit() falls back to on No.
    const QString place = grid_->textMatrix(row, 6);
    if (place == QLatin1String("Hide")) {
        order_->setCurrentIndex(8);
        previousPlace_ = kHidden;
    } else {
        order_->setCurrentIndex(place.toInt() - 1);
        previousPlace_ = place.toInt();
    }
    filling_ = false;
    // Runs after filling_ is cleared, so the boxes and buttons follow the loaded designation.
    designationChanged();
}

bool StaffScreen::validate() {
    auto fail = [](const char* message, QWidget* focus) {
        showMessage(QString::fromLatin1(message));
        focus->setFocus();
        return false;
    };
    // The checks run in form order; the first failure shows its message and focuses that field.
    if (title_->currentIndex() <= 0) return fail("Select the Title", title_);
    if (firstName_->text().trimmed().isEmpty()) return fail("Type the First Name", firstName_);
    if (lastName_->text().trimmed().isEmpty()) return fail("Type the Last Name", lastName_);
    if (designation_->currentIndex() <= 0) return fail("Select the Deisgnation", designation_);
    if (comboCode(designation_) == 1 && speciality_->currentIndex() <= 0) return fail("Select the Speciality", speciality_);
    // Any designation other than code 1 is stored with speciality None.
    if (comboCode(designation_) != 1) speciality_->setCurrentIndex(0);
    return true;
}

StaffMember StaffScreen::fromScreen() const {
    // The brace order follows StaffMember: title, designation and speciality codes, then the
    // trimmed names and the degree.
    return {comboCode(title_), comboCode(designation_), comboCode(speciality_), firstName_->text().trimmed(),
            lastName_->text().trimmed(), degree_->text().trimmed()};
}

int StaffScreen::chosenPlace() const { return order_->currentIndex() + 1; }

std::optional<bool> StaffScreen::askToReplace(int place) {
    // Hide (9) never asks, because no holder is looked up for places above 8.
    if (place > 8) return std::nullopt;
    const QString holder = store_.holderOf(place);
    if (holder.isEmpty()) return std::nullopt;
    return askQuestion(QStringLiteral("This place assigned to %1. You want to replace?").arg(holder)) == Answer::Yes;
}

void StaffScreen::save() {
    if (!validate()) return;
    try {
        Transaction tx;
        int place = chosenPlace();
        // Yes moves the holder out of the planner; No leaves the new member hidden.
        if (const auto yes = askToReplace(place)) {
            // For example, when a new member is placed at 4 and 4 is held, Yes moves that holder
            // behind every place in use and then inserts the new member at 4.
            if (*yes)
                store_.moveBehindAll(place);
            else
                place = kHidden;
        }
        store_.insert(fromScreen(), place);
        // Reached only when every write succeeded. An exception goes to showError and skips reset,
        // leaving the form filled in for another try.
        tx.commit();
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    reset();
    showMessage(QStringLiteral("Stored successfully!!!"));
}

void StaffScreen::edit() {
    if (!validate()) return;
    try {
        Transaction tx;
        int place = chosenPlace();
        // Yes swaps the two places; No keeps the edited member where he was.
        if (const auto yes = askToReplace(place)) {
            // For example, a member moving from 3 to a 5 that is held: Yes sends that holder to 3
            // and the member to 5. A member coming from Hide sends the holder to 9.
            if (*yes)
                store_.movePlace(place, previousPlace_);
            else
                place = previousPlace_;
        }
        // editedId_ is the empid that pickRow took from the grid.
        store_.update(editedId_, fromScreen(), place);
        tx.commit();
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    reset();
    showMessage(QStringLiteral("Stored successfully!!!"));
}

void StaffScreen::search() {
    QString condition;
    QVariantList values;
    const QString name = searchName_->text().trimmed();
    if (!name.isEmpty()) {
        // Conditions and their values are added in the same order as the placeholders. The name is
        // matched against the first and last names joined by a space.
        condition += QStringLiteral(" and emp_firstname||' '||emp_lastname like ? escape '\\'");
        values << containsPattern(name);
    }
    if (searchDesignation_->currentIndex() > 0) {
        condition += QStringLiteral(" and emp_designation=?");
        values << comboCode(searchDesignation_);
    }
    if (searchSpeciality_->currentIndex() > 0) {
        condition += QStringLiteral(" and emp_dept=?");
        values << comboCode(searchSpeciality_);
    }
    fillList(condition, values);
    // An empty result leaves no positive id in the first data row.
    if (grid_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search result found"));
}

void StaffScreen::print() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Report 8 is requested through ReportRequest and the report viewer is reopened. The wait
    // cursor is restored on both branches.
    if (session().hasRight(Right::Reports)) {
        ReportRequest().Number = 8;
        screenHost().reopen(ScreenKey::ReportViewer);
    } else {
        showMessage(QStringLiteral("You are not authorised to print the reports"));
    }
    QApplication::restoreOverrideCursor();
}
