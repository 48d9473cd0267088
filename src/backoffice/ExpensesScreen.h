#pragma once
// Expenses (frm_expenses): records what the clinic spends, each expense split in
// full among the staff ("Account Of"), and finds and prints the expenses.

#include "backoffice/ExpenseStore.h"
#include "backoffice/ExpensesForm.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QWidget>

class CellEditor;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ExpensesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpensesScreen(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void reset();
    void save();
    void edit();
    void remove();
    void search();
    void print();

private:
    enum class TreeOwner { Entry, Search };

    void buildEntry();
    void buildSearch();
    void fillShares(qint64 expense);
    // The controls' values into the form, then its figures and state onto them.
    void readTyped();
    void applyState();
    // Save and Edit: one write of the store.
    void write(EditMode mode);
    void categoryPicked(QTreeWidgetItem* item);
    void openTree(TreeOwner owner);
    void shareClicked(QTreeWidgetItem* item);
    void shareDoubleClicked(QTreeWidgetItem* item);
    void editorEntered();
    void rowPicked(int row);
    void datesChanged();
    void listExpenses(const ExpenseFilter& filter);
    ExpenseFilter searchFilter() const;

    ExpenseStore store_;
    ExpenseCategories categories_;
    ExpensesForm form_;
    qint64 searchCategoryId_ = 0;
    TreeOwner owner_ = TreeOwner::Entry;

    QLineEdit *category_, *units_, *unitPrice_, *total_, *description_, *supplier_, *accountOf_, *balance_;
    QPushButton *down_, *accountOfButton_;
    QComboBox *payMode_, *status_;
    QDateEdit* date_;
    QGroupBox* accountPanel_;
    QTreeWidget* shares_;
    CellEditor* editor_;
    QTreeWidget* dropdown_;
    QPushButton *add_, *modify_, *save_, *delete_;

    QLineEdit *sCategory_, *sText_;
    QPushButton *sDown_, *search_, *print_;
    QComboBox *sMode_, *sStatus_, *sMadeBy_;
    QDateEdit *dateFrom_, *dateTo_;
    Grid* grid_;
    QLineEdit *totalAmount_, *totalQuantity_;
    class UnsavedGuard* unsaved_ = nullptr;
};
