/*
 * Holds the expense category queries and two tree walks over an in-memory list of categories.
 * update reads every category, active or not, and uses subtreeOf to check a new parent against the
 * whole stored tree inside the write's transaction.
 */
#include "backoffice/ExpenseCategoryStore.h"

#include <QHash>
#include <QSet>

namespace {

QHash<qint64, qint64> parents(const ExpenseCategories& all) {
    QHash<qint64, qint64> map;
    for (const ExpenseCategory& c : all) map.insert(c.id, c.parent);
    return map;
}

}  // namespace

// Builds a child list for each parent in the order of all, then walks with a stack, pushing
// children in reverse so the first child is taken next. Example: 5 with children 7 then 8 gives 5,
// then 7 and its subtree, then 8. In a stored loop 5→7→5, 5 is already seen when met again and is
// skipped, so the walk ends. id itself always comes first, even when it is not in all.
QList<qint64> subtreeOf(const ExpenseCategories& all, qint64 id) {
    QHash<qint64, QList<qint64>> children;
    for (const ExpenseCategory& c : all) children[c.parent].append(c.id);  // `all` comes by name
    QList<qint64> out;
    QSet<qint64> seen;
    QList<qint64> stack{id};
    while (!stack.isEmpty()) {
        const qint64 next = stack.takeLast();
        if (seen.contains(next)) continue;
        seen.insert(next);
        out.append(next);
        const QList<qint64>& kids = children.value(next);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) stack.append(*it);
    }
    return out;
}

// Example: 9 under 4, and 4 under 0, returns 4 on the second step. An id missing from all, or a
// walk that returns to a seen id, gives 0.
qint64 topLevelOf(const ExpenseCategories& all, qint64 id) {
    const QHash<qint64, qint64> parent = parents(all);
    QSet<qint64> seen;
    qint64 at = id;
    while (parent.contains(at) && !seen.contains(at)) {
        seen.insert(at);
        const qint64 up = parent.value(at);
        if (up <= 0) return at;
        at = up;
    }
    return 0;
}

ExpenseCategories ExpenseCategoryStore::categories(bool activeOnly) {
    ExpenseCategories list;
    QSqlQuery q = c_.exec(QStringLiteral("select exp_catid,coalesce(exp_parentid,0),coalesce(exp_name,'') "
                                         "from expense_category%1 order by lower(exp_name),exp_catid")
                              .arg(activeOnly ? QStringLiteral(" where exp_status=1") : QString()));
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    return list;
}

// "  fuel bills " becomes "Fuel bills"; only the first letter changes.
QString ExpenseCategoryStore::properName(const QString& name) {
    const QString t = name.trimmed();
    return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1);
}

qint64 ExpenseCategoryStore::insert(const QString& name, qint64 parent) {
    Transaction tx(c_);
    const qint64 id = c_.nextId(QStringLiteral("expense_category"), QStringLiteral("exp_catid"));
    c_.execute(QStringLiteral("insert into expense_category(exp_catid,exp_name,exp_parentid,exp_status) "
                              "values(?,?,?,1)"),
               {id, properName(name), parent});
    tx.commit();
    return id;
}

CategoryWrite ExpenseCategoryStore::update(qint64 id, const QString& name, qint64 parent) {
    // Decided before any read, so this refusal needs no transaction.
    if (parent == id) return CategoryWrite::OwnParent;
    Transaction tx(c_);
    if (!c_.scalar(QStringLiteral("select exp_catid from expense_category where exp_catid=?"), {id}).isValid())
        return CategoryWrite::Gone;
    // The walk includes inactive categories, which the screen's tree does not show, so a move
    // under a hidden descendant is refused too.
    if (subtreeOf(categories(false), id).contains(parent)) return CategoryWrite::UnderOwnDescendant;
    c_.execute(QStringLiteral("update expense_category set exp_name=?,exp_parentid=? where exp_catid=?"),
               {properName(name), parent, id});
    tx.commit();
    return CategoryWrite::Stored;
}
