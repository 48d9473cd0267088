/*
 * Keeps the typed name in name_ and the mode and picked id in form_. Every change to the box runs
 * applyState, which enables Save only in Add mode and Edit only in Edit mode, each once the
 * trimmed name is not blank. Picking a row loads its stored name and switches to Edit. A
 * successful Save, Edit or delete ends in reset, which reloads the list, returns to Add with an
 * empty box and marks the guard clean. Errors thrown by the store are shown as messages, and the
 * form stays as it was.
 */
#include "ui/NameListScreen.h"

#include "ui/UnsavedGuard.h"

#include "core/Messages.h"
#include "ui/Fill.h"
#include "ui/FormRows.h"
#include "ui/PrintReport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

NameListScreen::NameListScreen(NameListTexts texts, std::unique_ptr<NameListStore> store, QWidget* parent)
    : QWidget(parent),
      texts_(std::move(texts)),
      store_(std::move(store)),
      name_(new QLineEdit(this)),
      grid_(new Grid(this)) {
    setObjectName(texts_.objectName);
    setWindowTitle(texts_.caption);
    auto* form = new QGridLayout;
    FormRows rows(form);
    rows.add(texts_.nameCaption, name_, texts_.nameBox, true);
    // Typing and pasting stop at 50 characters, and a longer stored name loaded by setText is cut
    // to its first 50.
    name_->setMaxLength(50);

    auto* add = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    edit_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), texts_.saveButton, this);
    auto* remove = namedButton(QStringLiteral("Delete"), texts_.deleteButton, this);
    auto* printButton = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit_, save_, remove, printButton}) buttons->addWidget(b);
    // A list without a report of its own offers no Print.
    printButton->setVisible(texts_.reportNumber > 0);
    buttons->addStretch();

    grid_->setObjectName(texts_.gridName);
    grid_->setMinimumSize(460, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    // The guard watches only the name box, so Add and picking a row ask through mayDiscard before
    // they replace a typed name.
    unsaved_ = new UnsavedGuard(this, {name_});
    connect(add, &QPushButton::clicked, this, [this] {
        if (unsaved_->mayDiscard()) reset();
    });
    connect(save_, &QPushButton::clicked, this, &NameListScreen::save);
    connect(edit_, &QPushButton::clicked, this, &NameListScreen::edit);
    connect(remove, &QPushButton::clicked, this, &NameListScreen::deletePicked);
    connect(printButton, &QPushButton::clicked, this, &NameListScreen::print);
    // textChanged also fires on setText and clear, so the buttons follow names the program loads
    // as well as typed ones.
    connect(name_, &QLineEdit::textChanged, this, &NameListScreen::applyState);
    connect(grid_, &Grid::rowClicked, this, &NameListScreen::pickRow);
    // The first reset fills the list and opens the screen in Add mode with an empty box.
    reset();
}

NameListScreen::~NameListScreen() = default;

void NameListScreen::reset() {
    FillGrid(
        grid_, [this] { return store_->list(); }, texts_.layout);
    // A fresh form is in Add mode with id 0, so a delete right after a reset returns at once.
    form_ = NamedRecordForm();
    name_->clear();
    applyState();
    // Marked clean only after the box is emptied, so the empty box is the state the guard compares
    // against.
    unsaved_->markClean();
    // Ready for the next name, not on whichever button took the focus last.
    name_->setFocus();
}

void NameListScreen::applyState() {
    form_.name = name_->text();
    const NamedRecordForm::State state = form_.state();
    save_->setEnabled(state.save);
    edit_->setEnabled(state.modify);
}

void NameListScreen::pickRow(int row) {
    const qint64 id = grid_->idAt(row, 1);
    // An id of 0 or less (an empty row), or the user keeping typed work, leaves the form
    // untouched.
    if (id <= 0 || !unsaved_->mayDiscard()) return;
    try {
        const QString name = store_->name(id);
        // The mode is set before setText because setText runs applyState, which must already see
        // Edit to enable the Edit button.
        form_.mode = EditMode::Edit;
        form_.id = id;
        name_->setText(name.trimmed());
    } catch (const std::exception& e) {
        showError(e);
    }
    // Runs again after a failed load, so the buttons match whatever the form now holds.
    applyState();
    // The loaded name becomes the clean state, so picking a row alone counts as no unsaved work.
    unsaved_->markClean();
}

void NameListScreen::save() {
    try {
        // Only reachable with Save enabled, that is, in Add mode with a name that is not blank.
        store_->insert(name_->text().trimmed());
        showMessage(QStringLiteral("Stored Successfully!!!"));
        reset();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void NameListScreen::edit() {
    try {
        // Renames the row that pickRow stored in form_.id.
        store_->rename(form_.id, name_->text().trimmed());
        showMessage(QStringLiteral("Edited Successfully!!!"));
        reset();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void NameListScreen::deletePicked() {
    try {
        // Nothing picked: nothing to delete, and nothing to report as deleted.
        if (form_.id <= 0) return;
        auto confirmed = [] { return askQuestion(QStringLiteral("Are you sure to delete?")) == Answer::Yes; };
        // With askBeforeCheck the user confirms before the links are checked; without it a refused
        // entry warns without asking, and the question comes at the later confirmation instead.
        if (texts_.askBeforeCheck && !confirmed()) return;
        const QString refusal = store_->deleteRefusal(form_.id);
        if (!refusal.isEmpty()) {
            showMessage(refusal, MessageIcon::Warning);
            return;
        }
        if (!texts_.askBeforeCheck && !confirmed()) return;
        // The store checks the links again inside the delete. Text that is not empty means nothing
        // was deleted, so the form keeps the picked entry.
        const QString late = store_->remove(form_.id);
        if (!late.isEmpty()) {
            showMessage(late, MessageIcon::Warning);
            return;
        }
        form_.id = 0;
        showMessage(QStringLiteral("Deleted Successfully!!!"));
        reset();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void NameListScreen::print() {
    printReport(texts_.reportNumber);
}
