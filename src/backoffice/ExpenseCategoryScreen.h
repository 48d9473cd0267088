#pragma once
// Expense Category (frm_expense_category): the tree of expense categories; a pick
// loads a category to rename it or move it under another parent.

#include "backoffice/ExpenseCategoryForm.h"
#include "backoffice/ExpenseCategoryStore.h"
#include "ui/EditMode.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ExpenseCategoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseCategoryScreen(QWidget* parent = nullptr);

    void reset();
    void add();
    void save();
    void edit();

private:
    void categoryPicked(QTreeWidgetItem* item);
    void parentPicked(QTreeWidgetItem* item);
    // The controls' values into the form, then its state onto the buttons.
    void applyState();
    // Shows a refusal and puts the focus on its control; false when there is none.
    // Save and Edit: the form's checks, one write of the store.
    void write(EditMode mode);

    ExpenseCategoryStore store_;
    ExpenseCategoryForm form_;
    QLineEdit *parent_, *name_;
    QPushButton *down_, *add_, *modify_, *save_, *print_;
    QTreeWidget *dropdown_, *tree_;
    class UnsavedGuard* unsaved_ = nullptr;
};
