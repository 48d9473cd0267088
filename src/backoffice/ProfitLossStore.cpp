/*
 * Computes a period's profit and loss from the database and stages it for printing. figures sums
 * the invoice payments as Sales, then lists each used expense category as a negative line under a
 * header for its top-level category, and adds it to a per-group total for the chart; a doctor of
 * zero or less means no doctor filter. prepare runs figures inside a transaction and writes its
 * lines into p_l_report under consecutive new serial numbers, deleting older rows.
 */
#include "backoffice/ProfitLossStore.h"

#include "backoffice/ExpenseCategoryStore.h"
#include "backoffice/ExpenseStore.h"

// Doctors are the employees with designation 1, ordered by lower-cased first name, then last name.
CodeNames ProfitLossStore::doctors() {
    return c_.codeNames(
        QStringLiteral("select empid as code,emp_firstname || ' ' || emp_lastname as name "
                       "from employees where emp_designation=1 "
                       "order by lower(emp_firstname),lower(emp_lastname)"));
}

ProfitAndLoss ProfitLossStore::figures(const QDate& from, const QDate& to, qint64 doctor) {
    ProfitAndLoss pl;
    // Every payment row of the period's invoices counts, refunds (negative) too;
    // leaving them out would overstate the income.
    QString sales = QStringLiteral(
        "select coalesce(sum(p.inv_pay_pat),0),coalesce(sum(p.inv_pay_ins),0) "
        "from inv_payments p join invoices a on a.inv_id=p.inv_id "
        "where a.inv_date>=? and a.inv_date<=?");
    QVariantList params{dbDate(from), dbDate(to)};
    if (doctor > 0) {
        sales += QStringLiteral(" and a.inv_doctorid=?");
        params << doctor;
    }
    QSqlQuery s = c_.exec(sales, params);
    // Sales is the patient share plus the insurer share; with no row it stays a default Money.
    if (s.next()) pl.sales = Money::fromVariant(s.value(0)) + Money::fromVariant(s.value(1));
    pl.lines.append({QStringLiteral("Sales"), pl.sales});

    // One line per category used in the period, by parent id, each expense's
    // total rounded to the cent as the Expenses screen shows it.
    QString expenses = QStringLiteral(
        "select a.exp_category,b.exp_parentid,b.exp_name,a.exp_quantity,a.exp_price from expenses a "
        "join expense_category b on a.exp_category=b.exp_catid where a.exp_date>=? and a.exp_date<=?");
    QVariantList values{dbDate(from), dbDate(to)};
    if (doctor > 0) {
        expenses += QStringLiteral(" and a.exp_madeby=?");
        values << doctor;
    }
    // Ordering by parent first keeps each header's categories together, and ordering by category
    // last keeps each category's rows adjacent for the merge below.
    expenses += QStringLiteral(" order by b.exp_parentid,lower(b.exp_name),a.exp_category");
    struct Used {
        qint64 category, parent;
        QString name;
        Money amount;
    };
    QList<Used> used;
    QSqlQuery e = c_.exec(expenses, values);
    while (e.next()) {
        const qint64 category = e.value(0).toLongLong();
        const Money amount = ExpenseStore::total(e.value(3).toDouble(), e.value(4).toDouble());
        // Only consecutive rows of one category merge; rows of categories 12, 12, 15 give two
        // entries, the first holding both amounts.
        if (used.isEmpty() || used.last().category != category)
            used.append({category, e.value(1).toLongLong(), e.value(2).toString(), Money()});
        used.last().amount += amount;
    }
    // With no expenses the statement has just the Sales line and the groups stay empty.
    if (used.isEmpty()) return pl;

    const ExpenseCategories all = ExpenseCategoryStore(c_).categories(false);
    const auto nameOf = [&all](qint64 id) {
        for (const ExpenseCategory& c : all)
            if (c.id == id) return c.name;
        return QString();
    };
    // Starting at 0 means rows whose parent id is 0, which sort first, take no header and stay
    // unindented.
    qint64 previous = 0;
    QString indent;
    for (const Used& u : used) {
        if (u.parent != previous) {
            previous = u.parent;
            indent.clear();
            // The header names the top-level category above the parent; the walk
            // stops at a category already met.
            if (const qint64 top = topLevelOf(all, u.parent); top > 0) {
                pl.lines.append({nameOf(top), Money()});
                indent = QStringLiteral("     ");
            }
        }
        // Statement lines carry expenses as negative values while the groups keep them positive
        // for the chart.
        pl.lines.append({indent + u.name, -u.amount});
        const qint64 top = topLevelOf(all, u.category);
        // A category with no top-level found is grouped under its own name.
        const QString group = top > 0 ? nameOf(top) : u.name;
        auto it =
            std::find_if(pl.groups.begin(), pl.groups.end(), [&group](const auto& g) { return g.first == group; });
        if (it == pl.groups.end())
            pl.groups.append({group, u.amount});
        else
            it->second += u.amount;
    }
    return pl;
}

PreparedStatement ProfitLossStore::prepare(const QDate& from, const QDate& to, qint64 doctor) {
    PreparedStatement st;
    Transaction tx(c_);
    st.figures = figures(from, to, doctor);
    st.first = c_.nextId(QStringLiteral("p_l_report"), QStringLiteral("sl_no"));
    // Deletes rows more than kKeptLines below the new first serial; were kKeptLines 200 and first
    // 500, rows below 300 would go.
    c_.execute(QStringLiteral("delete from p_l_report where sl_no<?"), {st.first - kKeptLines});
    qint64 line = st.first;
    for (const StatementLine& l : st.figures.lines)
        c_.execute(QStringLiteral("insert into p_l_report(sl_no,report_description,report_value) values(?,?,?)"),
                   {line++, l.description, l.value.toDouble()});
    // The Sales line is always written, so last is at least first.
    st.last = line - 1;
    tx.commit();
    return st;
}
