/*
 * Builds the Treatments screen and defines the statements it uses. It has a checkable list of
 * specialities, name and price boxes, a search row and a grid. mode_ holds "ADD" or "EDIT" and
 * decides which of Save and Edit can be enabled. Save inserts one row per ticked speciality in one
 * transaction. Edit rewrites the picked row with the first ticked speciality. inClick_ keeps
 * specialityClicked from reacting while the code itself changes check states.
 */
#include "backoffice/Treatments.h"

#include "core/Db.h"
#include "core/FormBuilder.h"
#include "core/Format.h"
#include "core/Forms.h"
#include "core/Messages.h"
#include "core/Requests.h"
#include "core/ScreenHost.h"
#include "core/ScreenKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// Names are ordered without regard to letter case, and "None" is left out.
const QString kSpecialities = QStringLiteral(
    "select deptid as code,dept_name as name from departments where dept_name<>'None' order by dept_name collate nocase");
// The query ends after its join condition with a trailing space, so each caller appends its own "
// and ..." conditions before kOrder.
const QString kList = QStringLiteral(
    "select treatid,treat_parentid,dept_name as Speciality,treat_name as Treatment,treat_price as Price "
    "from treatments a,departments b where a.treat_parentId=b.deptid ");
const QString kOrder = QStringLiteral(" order by dept_name collate nocase,treat_name collate nocase");
QVariant today() { return toDbDate(QDate::currentDate()); }
}  // namespace

bool TreatmentStore::nameTaken(const QString& name, qint64 deptId, qint64 exceptId) {
    // Any matching row makes next() true.
    return db().exec(QStringLiteral("select treatid from treatments where upper(treat_name)=upper(?) "
                                    "and treat_parentid=? and treatid<>?"),
                     {name, deptId, exceptId})
        .next();
}

// This runs no transaction of its own; save() wraps each insert in one.
void TreatmentStore::insert(const QString& name, double price, qint64 deptId) {
    db().execute(QStringLiteral("insert into treatments(treatId,treat_name,treat_price,treat_parentId,treat_status,"
                                "treat_date_created,treat_date_modified) values(?,?,?,?,1,?,?)"),
                 {db().nextId(QStringLiteral("treatments"), QStringLiteral("treatId")), name, price, deptId, today(),
                  today()});
}

void TreatmentStore::update(qint64 id, const QString& name, double price, qint64 deptId) {
    db().execute(QStringLiteral("update treatments set treat_name=?,treat_price=?,treat_parentid=?,"
                                "treat_date_modified=? where treatid=?"),
                 {name, price, deptId, today(), id});
}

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
    price_->setMaxLength(8);
    installKeyFilter(price_, 3);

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
    grid_->setMinimumSize(560, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addLayout(searchRow);
    layout->addWidget(grid_, 1);

    connect(add_, &QPushButton::clicked, this, &TreatmentsScreen::reset);
    connect(save_, &QPushButton::clicked, this, &TreatmentsScreen::save);
    connect(edit_, &QPushButton::clicked, this, &TreatmentsScreen::edit);
    connect(find, &QPushButton::clicked, this, &TreatmentsScreen::search);
    connect(printButton, &QPushButton::clicked, this, &TreatmentsScreen::print);
    connect(name_, &QLineEdit::textChanged, this, &TreatmentsScreen::refreshButtons);
    connect(grid_, &Grid::rowClicked, this, &TreatmentsScreen::pickRow);
    // itemChanged also fires when the code changes a check state, which is why inClick_ exists.
    connect(specialities_, &QListWidget::itemChanged, this, &TreatmentsScreen::specialityClicked);
    // Focus leaving the name box is watched by eventFilter below.
    name_->installEventFilter(this);
    reset();
}

void TreatmentsScreen::reset() {
    try {
        // Filling the list sets check states, and inClick_ keeps specialityClicked from acting on
        // them.
        inClick_ = true;
        FillCodeNameList(specialities_, kSpecialities);
        inClick_ = false;
        FillCodeNameCombo(searchSpeciality_, kSpecialities, QStringLiteral("-- Select --"));
        name_->clear();
        editedId_ = 0;
        price_->clear();
        // Appended to kList as "... b.deptid and treatid>0", which leaves out treatment 0.
        fillList(QStringLiteral("and treatid>0"), {}, false);
        mode_ = QStringLiteral("ADD");
        refreshButtons();
    } catch (const std::exception& e) {
        // Cleared here too, so an error in the middle of filling does not leave clicks ignored for
        // good.
        inClick_ = false;
        showError(e);
    }
}

void TreatmentsScreen::fillList(const QString& condition, const QVariantList& values, bool searching) {
    // Columns 1 and 2 (TreatId and SpecialityId) have width 0 but are read by pickRow. Column 5 is
    // shown as an amount.
    const GridLayout layout{QStringLiteral("No|TreatId|SpecialityId|Speciality|Treatment|Price"),
                            searching ? QStringLiteral("500|0|0|4000|4000|1500") : QStringLiteral("500|0|0|3000|3000|1000"),
                            {{5, ColumnKind::Amount}}};
    FillGrid(grid_, kList + condition + kOrder, values, layout);
}

void TreatmentsScreen::refreshButtons() {
    const bool named = !name_->text().trimmed().isEmpty();
    save_->setEnabled(named && mode_ == QLatin1String("ADD"));
    edit_->setEnabled(named && mode_ == QLatin1String("EDIT"));
}

bool TreatmentsScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only tab, backtab and mouse moves prompt. Focus lost in other ways, such as a window switch,
    // does not.
    if (watched == name_ && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) &&
            !ValidateText(name_->text(), 1)) {
            showMessage(QStringLiteral("Please type at least one character in the Treatment Name"));
            // Focus is put back, so the user stays in the name box until it has a character.
            name_->setFocus();
        }
    }
    // The base result is returned, so the focus event is not swallowed.
    return QWidget::eventFilter(watched, event);
}

void TreatmentsScreen::specialityClicked(QListWidgetItem* item) {
    // While editing, one treatment row has one speciality.
    if (inClick_ || mode_ != QLatin1String("EDIT") || item->checkState() != Qt::Checked) return;
    inClick_ = true;
    for (int i = 0; i < specialities_->count(); ++i)
        if (specialities_->item(i) != item) specialities_->item(i)->setCheckState(Qt::Unchecked);
    inClick_ = false;
}

void TreatmentsScreen::pickRow(int row) {
    const qint64 id = grid_->idAt(row, 1);
    // A row without a positive TreatId is ignored.
    if (id <= 0) return;
    mode_ = QStringLiteral("EDIT");
    inClick_ = true;
    // inClick_ keeps this programmatic selection from reaching specialityClicked.
    SelectListCode(specialities_, grid_->idAt(row, 2));
    inClick_ = false;
    editedId_ = id;
    name_->setText(grid_->textMatrix(row, 4));
    // The price is shown with two decimals; for example, 12.5 becomes "12.50".
    price_->setText(QString::number(grid_->value(row, 5).toDouble(), 'f', 2));
    refreshButtons();
}

void TreatmentsScreen::save() {
    const QList<qint64> ticked = checkedCodes(specialities_);
    if (ticked.isEmpty()) {
        showMessage(QStringLiteral("Please select the speciality"));
        specialities_->setFocus();
        return;
    }
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("Please type the treatment name"));
        name_->setFocus();
        return;
    }
    try {
        // One transaction covers every ticked speciality. For example, with A and B ticked and the
        // name already taken in B, the row just inserted for A is rolled back too.
        Transaction tx;
        for (qint64 dept : ticked) {
            if (store_.nameTaken(name, dept)) {
                tx.rollback();
                showMessage(QStringLiteral("This treatment already exists"));
                name_->setFocus();
                return;
            }
            store_.insert(name, leadingNumber(price_->text()), dept);
        }
        tx.commit();
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    showMessage(QStringLiteral("Stored successfully!!!"));
    // On Yes, the ticked specialities and ADD mode stay; only the name and price are cleared and
    // the list reloaded.
    if (askQuestion(QStringLiteral("Do you want to add more treatment for the same Speciality?")) == Answer::Yes) {
        name_->clear();
        editedId_ = 0;
        price_->clear();
        fillList(QStringLiteral("and treatid>0"), {}, false);
        name_->setFocus();
    } else {
        reset();
    }
}

void TreatmentsScreen::edit() {
    const QList<qint64> ticked = checkedCodes(specialities_);
    if (ticked.isEmpty()) {
        showMessage(QStringLiteral("Please select the speciality"));
        return;
    }
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("Please type the treatment name"));
        return;
    }
    try {
        Transaction tx;
        // Only the first ticked speciality is used, and the edited row's own id is left out of the
        // check.
        if (store_.nameTaken(name, ticked.first(), editedId_)) {
            showMessage(QStringLiteral("This treatment already exists"));
            name_->setFocus();
            return;  // the guard rolls back
        }
        store_.update(editedId_, name, leadingNumber(price_->text()), ticked.first());
        tx.commit();
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Reset comes before the message, so the form is already cleared while it shows.
    reset();
    showMessage(QStringLiteral("Edited successfully!!!"));
}

void TreatmentsScreen::search() {
    QString condition;
    QVariantList values;
    // The "-- Select --" entry does not count as a speciality filter.
    if (comboCode(searchSpeciality_) > 0) {
        condition += QStringLiteral(" and deptid=?");
        values << comboCode(searchSpeciality_);
    }
    if (!searchText_->text().trimmed().isEmpty()) {
        condition += QStringLiteral(" and treat_name like ? escape '\\'");
        values << containsPattern(searchText_->text().trimmed());
    }
    fillList(condition, values, true);
    // An empty result is judged by the first grid row having no positive TreatId.
    if (grid_->idAt(1, 1) <= 0) showMessage(QStringLiteral("No search result found"));
}

void TreatmentsScreen::print() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString formula;
    // The formula filters by the speciality's code.
    if (comboCode(searchSpeciality_) > 0) formula = QStringLiteral("{departments.deptid}=%1").arg(comboCode(searchSpeciality_));
    const QString text = searchText_->text().trimmed();
    if (!text.isEmpty()) {
        // Doubled so that a name with an apostrophe stays one text of the formula.
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The '*' marks on both sides let the report match the text anywhere in the name.
        const QString like = QStringLiteral("{treatments.treat_name} like '*%1*'").arg(quoted);
        // Both conditions are joined with " and " when both are set.
        formula = formula.isEmpty() ? like : formula + QStringLiteral(" and ") + like;
    }
    ReportRequest().Number = 27;
    ReportRequest().SelectionFormula = formula;
    // The report viewer is opened only after the report number and formula are set.
    screenHost().reopen(ScreenKey::ReportViewer);
    QApplication::restoreOverrideCursor();
}
