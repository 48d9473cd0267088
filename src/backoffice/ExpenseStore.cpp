/*
 * Runs the Expenses screen's SQL on one connection: code-and-name lists for its combos, all
 * categories, one expense, its shares per employee, a filtered search with totals, and the writes.
 * insert, update and remove each run in a single transaction, and shares reach expenses_details
 * through writeShares; insert and update first clear any shares stored for the id. list expands a
 * category to its whole subtree through subtreeOf and totals each row with total.
 */
#include "backoffice/ExpenseStore.h"

#include "core/Routines.h"

CodeNames ExpenseStore::modes() {
    return c_.codeNames(QStringLiteral("select modeid as code,mode as name from payment_modes order by lower(mode)"));
}

CodeNames ExpenseStore::doctors() {
    // Only employees with emp_designation 1, named as first and last name joined by a space.
    return c_.codeNames(
        QStringLiteral("select empid as code,emp_firstname || ' ' || emp_lastname as name "
                       "from employees where emp_designation=1 "
                       "order by lower(emp_firstname),lower(emp_lastname)"));
}

CodeNames ExpenseStore::statuses() {
    return c_.codeNames(
        QStringLiteral("select payment_statusid as code,payment_status as name from payment_status "
                       "order by lower(payment_status)"));
}

ExpenseCategories ExpenseStore::categories() {
    // Includes inactive categories, unlike the category screen's tree.
    return ExpenseCategoryStore(c_).categories(false);
}

// The left join runs from employees, so every employee gets a row. The join condition, not a where
// clause, narrows details to this expense, so an employee without a share still appears with a
// null amount.
QList<ExpenseShare> ExpenseStore::shares(qint64 expense) {
    QList<ExpenseShare> list;
    QSqlQuery q = c_.exec(QStringLiteral("select a.empid,a.emp_firstname || ' ' || a.emp_lastname,b.expenses_amount "
                                         "from employees a left join expenses_details b "
                                         "on a.empid=b.employee_id and b.expenses_id=? "
                                         "order by lower(a.emp_firstname),lower(a.emp_lastname),a.empid"),
                          {expense});
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toString(), Money::fromVariant(q.value(2))});
    return list;
}

std::optional<Expense> ExpenseStore::get(qint64 id) {
    // The category is left-joined so an expense whose category row is gone still loads, with an
    // empty name from coalesce.
    QSqlQuery q = c_.exec(QStringLiteral("select a.expid,a.exp_category,coalesce(b.exp_name,''),a.exp_details,"
                                         "a.exp_supplier,a.exp_quantity,a.exp_price,a.exp_mode,a.exp_status,a.exp_date "
                                         "from expenses a left join expense_category b on a.exp_category=b.exp_catid "
                                         "where a.expid=?"),
                          {id});
    if (!q.next()) return std::nullopt;
    Expense e;
    e.id = q.value(0).toLongLong();
    e.category = q.value(1).toLongLong();
    e.categoryName = q.value(2).toString();
    e.description = q.value(3).toString();
    e.supplier = q.value(4).toString();
    e.units = q.value(5).toDouble();
    e.unitPrice = q.value(6).toDouble();
    e.mode = q.value(7).toLongLong();
    e.status = q.value(8).toLongLong();
    e.date = dateFromDb(q.value(9));
    return e;
}

Money ExpenseStore::total(double units, double unitPrice) {
    // The price as stored (0.125) times the units, rounded once, at the end.
    return Money::fromDouble(units * unitPrice);
}

ExpenseList ExpenseStore::list(const ExpenseFilter& filter) {
    // The inner joins drop any expense whose category, mode or status row is missing; both dates
    // bound inclusively.
    QString sql = QStringLiteral(
        "select a.expid as \"ExpId\",a.exp_category as \"CategoryId\",a.exp_mode as \"ModeId\","
        "a.exp_status as \"StatusId\",a.exp_date as \"Date\",b.exp_name as \"Category\","
        "a.exp_details as \"Description\",a.exp_quantity as \"Quantity\",a.exp_price as \"Price\","
        "a.exp_quantity*a.exp_price as \"Total\",c.mode as \"Mode\",a.exp_supplier as \"Supplier\","
        "e.payment_status as \"Status\" from expenses a join expense_category b on a.exp_category=b.exp_catid "
        "join payment_modes c on a.exp_mode=c.modeid join payment_status e on a.exp_status=e.payment_statusid "
        "where a.exp_date>=? and a.exp_date<=?");
    // Parameters are appended in the same order as their clauses, which placeholder positions
    // require.
    QVariantList params{dbDate(filter.from), dbDate(filter.to)};
    if (filter.category > 0) {
        // One placeholder per id of the subtree: category 3 with children 5 and 6 adds "in
        // (?,?,?)" and binds 3, 5 and 6.
        const QList<qint64> ids = subtreeOf(categories(), filter.category);
        sql +=
            QStringLiteral(" and a.exp_category in (%1)").arg(QStringList(ids.size(), QStringLiteral("?")).join(','));
        for (qint64 id : ids) params << id;
    }
    if (!filter.text.trimmed().isEmpty()) {
        // Both columns are matched against one pattern from containsPattern, with backslash as the
        // like escape.
        sql += QStringLiteral(" and (a.exp_details like ? escape '\\' or a.exp_supplier like ? escape '\\')");
        const QString pattern = containsPattern(filter.text.trimmed());
        params << pattern << pattern;
    }
    if (filter.mode > 0) {
        sql += QStringLiteral(" and a.exp_mode=?");
        params << filter.mode;
    }
    if (filter.status > 0) {
        sql += QStringLiteral(" and a.exp_status=?");
        params << filter.status;
    }
    if (filter.madeBy > 0) {
        sql += QStringLiteral(" and a.exp_madeby=?");
        params << filter.madeBy;
    }
    sql += QStringLiteral(" order by a.exp_date desc,a.expid desc");
    ExpenseList list;
    list.rows = c_.rows(sql, params);
    // Row columns follow the select, so 7 is quantity and 8 is price. Each row's total is rounded
    // by total before it is added, so list.total is a sum of cent figures rather than one rounded
    // sum.
    for (const QVariantList& row : list.rows.rows) {
        list.quantity += row[7].toDouble();
        list.total += total(row[7].toDouble(), row[8].toDouble());
    }
    return list;
}

// Runs inside the caller's transaction. Each share above zero gets its own nextId, with the same
// day as both created and modified date; zero and negative shares are skipped.
void ExpenseStore::writeShares(qint64 expense, const QList<ExpenseShare>& shares) {
    const QString today = dbToday();
    for (const ExpenseShare& s : shares) {
        if (s.amount <= Money()) continue;
        c_.execute(QStringLiteral("insert into expenses_details(expenses_detailid,expenses_id,employee_id,"
                                  "expenses_amount,date_created,date_modified) values(?,?,?,?,?,?)"),
                   {c_.nextId(QStringLiteral("expenses_details"), QStringLiteral("expenses_detailid")), expense,
                    s.employee, s.amount.toDouble(), today, today});
    }
}

qint64 ExpenseStore::insert(const Expense& e, const QList<ExpenseShare>& shares) {
    Transaction tx(c_);
    const qint64 id = c_.nextId(QStringLiteral("expenses"), QStringLiteral("expid"));
    const QString today = dbToday();
    // Shares left behind by an expense deleted before its shares went with it.
    c_.execute(QStringLiteral("delete from expenses_details where expenses_id=?"), {id});
    c_.execute(QStringLiteral("insert into expenses(expid,exp_category,exp_details,exp_quantity,exp_price,exp_mode,"
                              "exp_date,exp_madeby,exp_status,exp_supplier,exp_date_created,exp_date_modified) "
                              "values(?,?,?,?,?,?,?,0,?,?,?,?)"),
               {id, e.category, e.description.trimmed(), e.units, e.unitPrice, e.mode, dbDate(e.date), e.status,
                e.supplier.trimmed(), today, today});
    writeShares(id, shares);
    tx.commit();
    return id;
}

bool ExpenseStore::update(const Expense& e, const QList<ExpenseShare>& shares) {
    Transaction tx(c_);
    // execute's count of changed rows tells whether the expense still exists.
    const int changed = c_.execute(
        QStringLiteral("update expenses set exp_category=?,exp_details=?,exp_quantity=?,exp_price=?,exp_mode=?,"
                       "exp_date=?,exp_madeby=0,exp_status=?,exp_supplier=?,exp_date_modified=? where expid=?"),
        {e.category, e.description.trimmed(), e.units, e.unitPrice, e.mode, dbDate(e.date), e.status,
         e.supplier.trimmed(), dbToday(), e.id});
    // Returns before commit and before any share is touched.
    if (changed == 0) return false;
    // All old shares go and the new set is written, so a share set to 0 disappears.
    c_.execute(QStringLiteral("delete from expenses_details where expenses_id=?"), {e.id});
    writeShares(e.id, shares);
    tx.commit();
    return true;
}

void ExpenseStore::remove(qint64 id) {
    Transaction tx(c_);
    // Shares go first, in the same transaction as the expense.
    c_.execute(QStringLiteral("delete from expenses_details where expenses_id=?"), {id});
    c_.execute(QStringLiteral("delete from expenses where expid=?"), {id});
    tx.commit();
}
