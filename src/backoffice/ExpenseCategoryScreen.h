#pragma once
// Expense Category (frm_expense_category): the tree of expense categories; a pick
// loads a category to rename it or move it under another parent.

#include "backoffice/ExpenseCategoryStore.h"
#include "ui/EditMode.h"

#include <QWidget>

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
    void nameChanged();
    bool checksPass();

    ExpenseCategoryStore store_;
    EditMode mode_ = EditMode::Add;
    qint64 parentId_ = 0;
    qint64 editedId_ = 0;
    QLineEdit *parent_, *name_;
    QPushButton *down_, *add_, *modify_, *save_, *print_;
    QTreeWidget *dropdown_, *tree_;
};
