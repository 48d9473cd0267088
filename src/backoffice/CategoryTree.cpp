/*
 * Builds the expense-category tree from a flat list, maps its nodes back to ids, and places a tree
 * as a drop-down under a box. fillCategoryTree makes every item first, keyed by id in a hash, and
 * attaches them in a second pass, so a child listed before its parent still lands under it. Each
 * node keeps its id in Qt::UserRole of column 0, which categoryId and categoryItem read back.
 */
#include "backoffice/CategoryTree.h"

#include <QHash>
#include <QTreeWidget>

namespace {

constexpr int kIdRole = Qt::UserRole;
const QColor kBlue(0, 0, 160);

}  // namespace

void fillCategoryTree(QTreeWidget* tree, const ExpenseCategories& categories) {
    // clear() deletes the old items, so any pointer taken from categoryItem before a refill is no
    // longer valid.
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("ROOT LEVEL")});
    root->setData(0, kIdRole, 0);
    root->setForeground(0, kBlue);
    QHash<qint64, QTreeWidgetItem*> items;
    for (const ExpenseCategory& c : categories) {
        // Made without a parent; the tree takes it over when it is attached below.
        auto* item = new QTreeWidgetItem({c.name});
        item->setData(0, kIdRole, c.id);
        item->setForeground(0, kBlue);
        items.insert(c.id, item);
    }
    for (const ExpenseCategory& c : categories) {
        // Under its parent when the walk up reaches the root; else under the root.
        const bool reachesRoot = c.parent <= 0 || topLevelOf(categories, c.id) > 0;
        // A parent id that has no item falls back to the root through the default of items.value.
        QTreeWidgetItem* parent = c.parent > 0 && reachesRoot ? items.value(c.parent, root) : root;
        parent->addChild(items.value(c.id));
    }
    tree->expandAll();
}

qint64 categoryId(const QTreeWidgetItem* item) {
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

QTreeWidgetItem* categoryItem(QTreeWidget* tree, qint64 id) {
    // A linear walk over every node, the root included, so id 0 finds the root.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (categoryId(*it) == id) return *it;
    return nullptr;
}

void toggleDropDown(QTreeWidget* dropdown, QWidget* box) {
    if (!dropdown->isHidden()) {
        dropdown->hide();
        return;
    }
    QWidget* screen = dropdown->parentWidget();
    const QPoint below = box->mapTo(screen, QPoint(0, box->height()));
    const int width = std::max(box->width() + 30, 260);
    // Height is the room below the box less 4 px, kept between 120 and 260: a 700 px screen with
    // the box ending at 500 gives 196.
    dropdown->setGeometry(below.x(), below.y() + 1, width,
                          std::min(260, std::max(120, screen->height() - below.y() - 4)));
    dropdown->show();
    // Raised over sibling widgets and given focus so keys reach it.
    dropdown->raise();
    dropdown->setFocus();
}
