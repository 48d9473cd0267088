/*
 * Reads the Reminders lists through the connection c_: patients whose birthday text matches today,
 * invoices whose net fee exceeds their payments, and expenses of status 2 or 3. The two due lists
 * come back as a DueList whose total is summed row by row in C++. setShowAtStart writes the setup
 * flag in a transaction of its own.
 */
#include "backoffice/ReminderStore.h"

#include "backoffice/ExpenseStore.h"

// For a stored "1980-02-29", substr(patient_dob,6,5) gives "02-29", the same text
// today.toString("MM-dd") yields on 29 February.
QueryRows ReminderStore::birthdays(const QDate& today) {
    // Dates are stored as ISO text: "MM-dd" is characters 6 to 10 on both engines.
    return c_.rows(QStringLiteral("select patientid as \"Id\",patient_firstname || ' ' || patient_lastname as "
                                  "\"Patient Name\",patient_mobileno as \"Mobile No\" from patient_details "
                                  "where substr(patient_dob,6,5)=? "
                                  "order by lower(patient_firstname),lower(patient_lastname)"),
                   {today.toString(QStringLiteral("MM-dd"))});
}

DueList ReminderStore::invoicesDue() {
    // Net and paid are whole cents; "> 0.005" keeps a file's binary fractions of
    // a cent (84.99 - 84.99 = 1e-14) from listing a settled invoice.
    const QString balance = QStringLiteral("net_fee(b.fees,coalesce(a.inv_discount,0))-p.paid");
    DueList due;
    due.rows = c_.rows(
        QStringLiteral("select a.inv_id as \"Id\",c.patient_firstname || ' ' || c.patient_lastname as \"Patient Name\","
                       "%1 as \"Balance\",a.inv_date as \"Date\",a.inv_number as \"Invoice #\" from invoices a "
                       "join (select inv_id,sum(line_amount(inv_qty,inv_price)) as fees from inv_treatments "
                       "group by inv_id) b on a.inv_id=b.inv_id "
                       "join (select inv_id,coalesce(sum(inv_pay_pat),0)+coalesce(sum(inv_pay_ins),0) as paid "
                       "from inv_payments group by inv_id) p on a.inv_id=p.inv_id "
                       "join patient_details c on a.inv_patientid=c.patientid where %1>0.005 "
                       "order by a.inv_date,lower(c.patient_firstname),lower(c.patient_lastname),a.inv_id")
            .arg(balance));
    // Column 2 is Balance, so the total is the sum of the listed balances.
    for (const QVariantList& row : due.rows.rows) due.total += Money::fromVariant(row[2]);
    return due;
}

DueList ReminderStore::expensesDue() {
    DueList due;
    due.rows = c_.rows(QStringLiteral(
        "select b.exp_name as \"Category\",a.exp_quantity*a.exp_price as \"Amount\",a.exp_date as "
        "\"Date\",a.exp_quantity,a.exp_price from expenses a join expense_category b on "
        "a.exp_category=b.exp_catid where a.exp_status=2 or a.exp_status=3 order by a.exp_date,a.expid"));
    // The SQL product in column 1 is overwritten with ExpenseStore::total of quantity and price,
    // so the shown amount and the total agree. The raw quantity and price cells are then cut off,
    // and the column list is cut to the same three.
    for (QVariantList& row : due.rows.rows) {
        const Money amount = ExpenseStore::total(row[3].toDouble(), row[4].toDouble());
        due.total += amount;
        row[1] = amount.toDouble();
        row.resize(3);
    }
    due.rows.columns.resize(3);
    return due;
}

void ReminderStore::setShowAtStart(bool show) {
    Transaction tx(c_);
    // The statement has no where clause, so it updates every setup row.
    c_.execute(QStringLiteral("update setup set setup_show_reminder=?"), {show ? 1 : 0});
    tx.commit();
}
