#pragma once
// The expense-category tree both expense screens show: "ROOT LEVEL" (id 0) with
// every category under its parent, children by name. Built whatever the id order;
// a category whose parent is missing, or that sits in a loop stored by an older
// program, is shown under the root rather than lost.

#include "backoffice/ExpenseCategoryStore.h"

class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

void fillCategoryTree(QTreeWidget* tree, const ExpenseCategories& categories);
// The id a node stands for (0 for the root).
qint64 categoryId(const QTreeWidgetItem* item);
// The node of id, or nullptr.
QTreeWidgetItem* categoryItem(QTreeWidget* tree, qint64 id);
// Shows the drop-down tree under box (over the screen), or hides it when shown.
void toggleDropDown(QTreeWidget* dropdown, QWidget* box);
