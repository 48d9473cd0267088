#pragma once
// The statements of the expense categories, and the tree walks the expense
// screens share: a category's subtree and its top-level ancestor, both safe
// against a loop stored by an older program.

#include "core/Db.h"

#include <QList>
#include <QString>

struct ExpenseCategory {
    qint64 id = 0;
    qint64 parent = 0;  // 0: directly under the root
    QString name;
};
using ExpenseCategories = QList<ExpenseCategory>;

// The category and all its descendants, depth first (children by name); a
// category met a second time is not walked again.
QList<qint64> subtreeOf(const ExpenseCategories& all, qint64 id);
// The top-level category above id (id itself when it is top-level); 0 when the
// walk up meets a missing category or a loop.
qint64 topLevelOf(const ExpenseCategories& all, qint64 id);

enum class CategoryWrite { Stored, OwnParent, UnderOwnDescendant, Gone };

class ExpenseCategoryStore {
public:
    explicit ExpenseCategoryStore(DbConnection& connection = db()) : c_(connection) {}

    // By name; activeOnly: status 1, as the category screen shows them.
    ExpenseCategories categories(bool activeOnly);

    // One write transaction each; the name is stored trimmed with its first
    // letter in upper case.
    qint64 insert(const QString& name, qint64 parent);
    // Refuses the category as its own parent or under one of its descendants
    // (a loop would hide both from every tree), judged inside the transaction.
    CategoryWrite update(qint64 id, const QString& name, qint64 parent);

    static QString properName(const QString& name);

private:
    DbConnection& c_;
};
