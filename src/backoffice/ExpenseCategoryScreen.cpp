/*
 * Runs the expense category window: a tree of active categories on the right, and on the left a
 * name box and a read-only parent box whose drop-down holds the same tree. Picking in the right
 * tree loads a category for Edit; picking in the drop-down sets its parent. applyState copies the
 * boxes into an ExpenseCategoryForm and enables Save or Edit. write checks the form, calls
 * ExpenseCategoryStore once and reports the outcome, and reset reloads both trees after each
 * stored write.
 */
#include "backoffice/ExpenseCategoryScreen.h"

#include "ui/UnsavedGuard.h"

#include "backoffice/CategoryTree.h"
#include "core/Messages.h"
#include "core/Routines.h"
#include "ui/FormRows.h"
#include "ui/KeyFilter.h"
#include "ui/PrintReport.h"
#include "ui/Refusal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both trees are read-only and headerless, so a click only picks an item.
QTreeWidget* categoryTree(QWidget* parent, const QString& name) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

}  // namespace

ExpenseCategoryScreen::ExpenseCategoryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm_expense_category"));
    setWindowTitle(QStringLiteral("Expense Category"));
    // Only the pick handlers, reset and add set this box; its text is what parentShown tests.
    parent_ = new QLineEdit(this);
    parent_->setReadOnly(true);
    down_ = namedButton(QStringLiteral("▾"), QStringLiteral("cmd_down"), this);
    down_->setMaximumWidth(28);
    name_ = new QLineEdit(this);
    name_->setMaxLength(200);
    add_ = namedButton(QStringLiteral("Add"), QStringLiteral("cmd_Add"), this);
    modify_ = namedButton(QStringLiteral("Edit"), QStringLiteral("cmd_modify"), this);
    save_ = namedButton(QStringLiteral("Save"), QStringLiteral("cmd_save"), this);
    print_ = namedButton(QStringLiteral("Print"), QStringLiteral("cmd_print"), this);
    dropdown_ = categoryTree(this, QStringLiteral("trv_dropdown"));
    dropdown_->hide();
    tree_ = categoryTree(this, QStringLiteral("trv_exp_category"));

    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    auto* parentRow = new QWidget(this);
    auto* parentLayout = new QHBoxLayout(parentRow);
    parentLayout->setContentsMargins(0, 0, 0, 0);
    parentLayout->setSpacing(2);
    parentLayout->addWidget(parent_, 1);
    parentLayout->addWidget(down_);
    FormRows rows(form);
    rows.add(QStringLiteral("Category"), parentRow, QStringLiteral("fra_parent"));
    parent_->setObjectName(QStringLiteral("txt_exp_category"));
    rows.add(QStringLiteral("Name"), name_, QStringLiteral("txt_exp_name"), true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, modify_, save_, print_}) buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    left->addStretch();
    auto* page = new QHBoxLayout(this);
    page->addLayout(left, 1);
    page->addWidget(tree_, 1);
    setMinimumSize(720, 420);

    connect(down_, &QPushButton::clicked, this, [this] { toggleDropDown(dropdown_, parent_); });
    connect(dropdown_, &QTreeWidget::itemClicked, this, &ExpenseCategoryScreen::parentPicked);
    connect(tree_, &QTreeWidget::itemClicked, this, &ExpenseCategoryScreen::categoryPicked);
    // Save and Edit depend only on the name and the mode, so the name box is the one control that
    // re-runs applyState as it changes.
    connect(name_, &QLineEdit::textChanged, this, &ExpenseCategoryScreen::applyState);
    // A non-blank name that ValidateText rejects shows the message and takes the focus back. A
    // blank name is left to the Save check.
    checkOnLeave(name_, [this] {
        if (!name_->text().trimmed().isEmpty() && !ValidateText(name_->text(), 1)) {
            showMessage(QStringLiteral("Please type at least one character in the Category Name"));
            name_->setFocus();
        }
    });
    unsaved_ = new UnsavedGuard(this, {name_});
    connect(add_, &QPushButton::clicked, this, &ExpenseCategoryScreen::add);
    connect(save_, &QPushButton::clicked, this, &ExpenseCategoryScreen::save);
    connect(modify_, &QPushButton::clicked, this, &ExpenseCategoryScreen::edit);
    connect(print_, &QPushButton::clicked, this, [] { printReport(9); });
    // Runs last because it needs both trees, the boxes and unsaved_ in place.
    reset();
}

// Loads only active categories into both trees, then returns the form to Add under the root level.
// A failed load is shown and the form is reset all the same; markClean comes last, so the cleared
// name is the guard's baseline.
void ExpenseCategoryScreen::reset() {
    try {
        const ExpenseCategories all = store_.categories(true);
        fillCategoryTree(tree_, all);
        fillCategoryTree(dropdown_, all);
    } catch (const std::exception& e) {
        showError(e);
    }
    // A non-empty parent box counts as a chosen place, so this text lets a new category go to the
    // root with parent 0.
    parent_->setText(QStringLiteral("ROOT LEVEL"));
    form_ = ExpenseCategoryForm();
    name_->clear();
    applyState();
    unsaved_->markClean();
}

// Unlike reset, the parent box is emptied and the trees are not reloaded. A new category cannot be
// saved until a place is picked in the drop-down; until then the refusal points at cmd_down.
void ExpenseCategoryScreen::add() {
    if (!unsaved_->mayDiscard()) return;
    dropdown_->hide();
    parent_->clear();
    form_ = ExpenseCategoryForm();
    name_->clear();
    applyState();
    unsaved_->markClean();
}

void ExpenseCategoryScreen::categoryPicked(QTreeWidgetItem* item) {
    const qint64 id = categoryId(item);
    // Items with an id of 0 or less are ignored before the guard is asked, so such a click never
    // prompts to discard.
    if (id <= 0 || !unsaved_->mayDiscard()) return;
    QTreeWidgetItem* above = item->parent();
    // The item's tree parent gives the form's parent; a top-level item has none and shows ROOT
    // LEVEL.
    form_.parent = categoryId(above);
    parent_->setText(above ? above->text(0) : QStringLiteral("ROOT LEVEL"));
    form_.id = id;
    form_.mode = EditMode::Edit;
    name_->setText(item->text(0));
    name_->setFocus();
    applyState();
    unsaved_->markClean();
}

void ExpenseCategoryScreen::parentPicked(QTreeWidgetItem* item) {
    const qint64 id = categoryId(item);
    // A refused pick (the edited category itself) leaves the parent and the open drop-down as they
    // were. No applyState follows, because the parent does not change the buttons.
    if (showRefusal(this, form_.parentRefusal(id))) return;
    form_.parent = id;
    parent_->setText(item->text(0));
    dropdown_->hide();
    name_->setFocus();
}

void ExpenseCategoryScreen::applyState() {
    form_.name = name_->text();
    form_.parentShown = !parent_->text().isEmpty();
    const ExpenseCategoryForm::State state = form_.state();
    save_->setEnabled(state.save);
    modify_->setEnabled(state.modify);
}

void ExpenseCategoryScreen::save() {
    write(EditMode::Add);
}

void ExpenseCategoryScreen::edit() {
    write(EditMode::Edit);
}

// applyState runs first so the form holds the current box texts before refusal checks them. An
// insert reports nothing back, so written stays Stored; only update can return OwnParent,
// UnderOwnDescendant or Gone. The first two return with the typed values kept for correction,
// while Gone reloads everything because the category no longer exists.
void ExpenseCategoryScreen::write(EditMode mode) {
    applyState();
    if (showRefusal(this, form_.refusal())) return;
    try {
        CategoryWrite written = CategoryWrite::Stored;
        if (mode == EditMode::Add)
            store_.insert(form_.name, form_.parent);
        else
            written = store_.update(form_.id, form_.name, form_.parent);
        switch (written) {
            case CategoryWrite::OwnParent:
                showMessage(QStringLiteral("The Expenses Category should be same as the Expense Name"));
                return;
            case CategoryWrite::UnderOwnDescendant:
                showMessage(QStringLiteral("A category cannot move under one of its own sub-categories."));
                down_->setFocus();
                return;
            case CategoryWrite::Gone:
                showMessage(QStringLiteral("This category was removed at another workstation."));
                reset();
                return;
            case CategoryWrite::Stored: break;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Reached only when the store reports Stored; reset then reloads the trees so the new name or
    // place shows.
    showMessage(mode == EditMode::Add ? QStringLiteral("Save successfully!!!")
                                      : QStringLiteral("Edit Successfully!!!"));
    reset();
}
