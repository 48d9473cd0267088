/*
 * Runs the SQL behind the invoice screen through the one connection c_, which every method shares.
 * It reads code-and-name lists and patients, and offers treatments merged with an invoice's stored
 * lines. It writes invoices, their lines, payments and refunds inside a Transaction. It also
 * builds the filtered invoice list with its column totals. Each write first checks what the
 * database holds now, then changes rows. Only then does it reread the invoice through
 * storedFigures, so the stored gross amount and status come from the rows just written rather than
 * from the caller's values.
 */
#include "frontdesk/InvoiceStore.h"

#include "core/Format.h"
#include "core/PatientLookupStore.h"
#include "core/Routines.h"

#include <QHash>

namespace {

// SQL expression that joins first and last name with one space; doctors, employees and
// paymentHistory all use it as their name column.
const QString kEmployeeName = QStringLiteral("emp_firstname || ' ' || emp_lastname");
const QString kInvoiceTable = QStringLiteral("invoices");
const QString kNumberColumn = QStringLiteral("inv_number");

}  // namespace

// Only employees whose emp_designation is 1 are listed, sorted case-insensitively by first name
// and then by last name.
CodeNames InvoiceStore::doctors() {
    return c_.codeNames(QStringLiteral("select empid as code,%1 as name from employees where emp_designation=1 "
                                       "order by lower(emp_firstname),lower(emp_lastname)")
                            .arg(kEmployeeName));
}

// Sorted by id, unlike the other lists, which sort by lower-cased name.
CodeNames InvoiceStore::insurers() {
    return c_.codeNames(QStringLiteral("select insid as code,ins_name as name from patient_insurances order by insid"));
}

// The "or" matches each row once, so passing kNoInsurer (1) gives a single row, not two.
CodeNames InvoiceStore::insurersOf(qint64 insurer) {
    return c_.codeNames(QStringLiteral("select insid as code,ins_name as name from patient_insurances "
                                       "where insid=1 or insid=? order by lower(ins_name)"),
                        {insurer});
}

CodeNames InvoiceStore::paymentModes() {
    return c_.codeNames(QStringLiteral("select modeid as code,mode as name from payment_modes order by lower(mode)"));
}

CodeNames InvoiceStore::employees() {
    return c_.codeNames(QStringLiteral("select empid as code,%1 as name from employees "
                                       "order by lower(emp_firstname),lower(emp_lastname)")
                            .arg(kEmployeeName));
}

CodeNames InvoiceStore::statuses() {
    return c_.codeNames(
        QStringLiteral("select payment_statusid as code,payment_status as name from payment_status "
                       "order by lower(payment_status)"));
}

// Treatments whose parent is the doctor's department; an unknown doctor or one without a
// department gives an empty list.
CodeNames InvoiceStore::treatmentsOf(qint64 doctor) {
    return c_.codeNames(QStringLiteral("select a.treatid as code,a.treat_name as name from treatments a "
                                       "join employees c on a.treat_parentid=c.emp_dept where c.empid=? "
                                       "order by lower(a.treat_name)"),
                        {doctor});
}

// Inner joins: an unknown doctor, or one whose department row is missing, yields nullopt.
std::optional<CodeName> InvoiceStore::speciality(qint64 doctor) {
    QSqlQuery q = c_.exec(QStringLiteral("select a.deptid,a.dept_name from departments a "
                                         "join employees b on a.deptid=b.emp_dept where b.empid=?"),
                          {doctor});
    if (!q.next()) return std::nullopt;
    return CodeName{q.value(0).toLongLong(), q.value(1).toString()};
}

// The header names are handed to patientPopupRows in this order, one per popup column.
QueryRows InvoiceStore::patients(const QString& text) {
    return patientPopupRows(text, PatientScope::WithFileNumber,
                            {QStringLiteral("PatientId"), QStringLiteral("Patient Name"), QStringLiteral("Mobile"),
                             QStringLiteral("File #")});
}

// Only warms the shared patient lookup; this store keeps nothing of it.
void InvoiceStore::prepareLookup() {
    patientLookup().prefetch();
}

// The joined name is trimmed, so a patient with no last name has no trailing space. A null doctor
// or insurer column reads as 0.
std::optional<InvoicePatient> InvoiceStore::patient(qint64 id) {
    QSqlQuery q = c_.exec(QStringLiteral("select patientid,patient_firstname || ' ' || patient_lastname,"
                                         "patient_doctor,patient_insurance,patient_insurance_no "
                                         "from patient_details where patientid=?"),
                          {id});
    if (!q.next()) return std::nullopt;
    return InvoicePatient{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toLongLong(),
                          q.value(3).toLongLong(), q.value(4).toString().trimmed()};
}

// The doctor comes from the appointment, not the patient's own doctor. A missing appointment, or
// one whose patient row is gone, gives nullopt.
std::optional<InvoicePatient> InvoiceStore::appointmentPatient(qint64 appointment) {
    QSqlQuery q = c_.exec(QStringLiteral("select b.patientid,b.patient_firstname || ' ' || b.patient_lastname,"
                                         "a.app_doctor,b.patient_insurance,b.patient_insurance_no "
                                         "from appointments a join patient_details b on a.app_patientid=b.patientid "
                                         "where a.appid=?"),
                          {appointment});
    if (!q.next()) return std::nullopt;
    return InvoicePatient{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toLongLong(),
                          q.value(3).toLongLong(), q.value(4).toString().trimmed()};
}

// With insurerPrices, only treatments that have an ins_price row for this insurer are offered, at
// that price; otherwise every treatment of the doctor's department is offered at treat_price.
QList<InvoiceLine> InvoiceStore::treatments(qint64 doctor, qint64 insurer, bool insurerPrices, qint64 invoice) {
    QList<InvoiceLine> offered;
    QSqlQuery q = insurerPrices
                      ? c_.exec(QStringLiteral("select c.treatid,c.treat_name,a.price from ins_price a "
                                               "join treatments c on a.treat_code=c.treatid "
                                               "join employees d on c.treat_parentid=d.emp_dept "
                                               "where a.ins_compid=? and d.empid=? order by lower(c.treat_name)"),
                                {insurer, doctor})
                      : c_.exec(QStringLiteral("select a.treatid,a.treat_name,a.treat_price from treatments a "
                                               "join employees b on a.treat_parentid=b.emp_dept "
                                               "where b.empid=? order by lower(a.treat_name)"),
                                {doctor});
    // Each offered treatment starts with quantity 0 and unticked, so only the merge below can tick
    // it.
    while (q.next())
        offered.append({q.value(0).toLongLong(), q.value(1).toString(), 0, Money::fromVariant(q.value(2)), false});
    // An invoice id of 0 or below means a new invoice: there are no stored lines to merge.
    if (invoice <= 0) return offered;

    // The invoice's own lines, ticked; a line whose treatment is not offered any
    // more stays on the invoice after the offered ones.
    QSqlQuery lines = c_.exec(QStringLiteral("select a.inv_treatid,coalesce(b.treat_name,''),a.inv_qty,a.inv_price "
                                             "from inv_treatments a left join treatments b on a.inv_treatid=b.treatid "
                                             "where a.inv_id=? order by a.inv_transid"),
                              {invoice});
    // Maps a treatment id to its position in offered; insert keeps the last position if an id
    // repeats.
    QHash<qint64, qsizetype> index;
    for (qsizetype i = 0; i < offered.size(); ++i) index.insert(offered[i].treatment, i);
    while (lines.next()) {
        const InvoiceLine line{lines.value(0).toLongLong(), lines.value(1).toString(), lines.value(2).toDouble(),
                               Money::fromVariant(lines.value(3)), true};
        const auto found = index.constFind(line.treatment);
        // Only the first stored line of a treatment fills the offered row. For example, with
        // treatment 5 offered and two stored lines of treatment 5, the row takes the first line's
        // quantity and price, and the second is appended as a separate ticked row.
        if (found != index.constEnd() && !offered[*found].onInvoice) {
            offered[*found].quantity = line.quantity;
            offered[*found].price = line.price;
            offered[*found].onInvoice = true;
        } else {
            // An appended line keeps its stored quantity and price, and its name is '' when the
            // treatment row no longer exists (the coalesce).
            offered.append(line);
        }
    }
    return offered;
}

// Numbering is delegated to proposeFileNumber on the invoices table's inv_number column, with the
// mode and prefix given.
QString InvoiceStore::proposeNumber(const Numbering& numbering) {
    return proposeFileNumber(kInvoiceTable, kNumberColumn, numbering.mode, numbering.prefix, c_);
}

// Both sides are compared trimmed, with an equal-length check as well. except skips the invoice's
// own row on update; insert passes 0. A valid scalar means some row matched.
bool InvoiceStore::numberTaken(const QString& number, qint64 except) {
    return c_
        .scalar(QStringLiteral("select inv_id from invoices where length(trim(inv_number))=? and "
                               "trim(inv_number)=? and inv_id<>?"),
                {int(number.trimmed().size()), number.trimmed(), except})
        .isValid();
}

// A line is skipped unless its quantity is above 0 (the negated test also skips NaN) and its price
// is above 0. For example, quantity 2 at price 0 is not written. Each written line takes the next
// inv_transid.
void InvoiceStore::writeLines(qint64 invoice, const QList<InvoiceLine>& lines) {
    for (const InvoiceLine& line : lines) {
        if (!(line.quantity > 0) || line.price <= Money()) continue;
        c_.execute(QStringLiteral("insert into inv_treatments(inv_transid,inv_id,inv_treatid,inv_qty,inv_price) "
                                  "values(?,?,?,?,?)"),
                   {c_.nextId(QStringLiteral("inv_treatments"), QStringLiteral("inv_transid")), invoice, line.treatment,
                    line.quantity, line.price.toDouble()});
    }
}

// Fees are summed with lineAmount over the stored lines. The discount reads as 0 when the invoice
// row is missing. Paid adds both parts of every payment, refunds included as negatives.
// invoiceFigures turns these into the fees, balance and status the callers read.
InvoiceFigures InvoiceStore::storedFigures(qint64 invoice) {
    Money fees;
    QSqlQuery lines = c_.exec(QStringLiteral("select inv_qty,inv_price from inv_treatments where inv_id=?"), {invoice});
    while (lines.next()) fees += lineAmount(lines.value(0).toDouble(), Money::fromVariant(lines.value(1)));
    const double discount =
        c_.scalar(QStringLiteral("select inv_discount from invoices where inv_id=?"), {invoice}).toDouble();
    Money paid;
    QSqlQuery payments =
        c_.exec(QStringLiteral("select inv_pay_pat,inv_pay_ins from inv_payments where inv_id=?"), {invoice});
    while (payments.next()) paid += Money::fromVariant(payments.value(0)) + Money::fromVariant(payments.value(1));
    return invoiceFigures(fees, discount, paid);
}

InvoiceWrite InvoiceStore::insert(Invoice& inv, const Numbering& numbering, qint64 appointment, bool* marked) {
    // Reset first, so every early return reports false.
    if (marked) *marked = false;
    Transaction tx(c_);
    // Numbered inside the write lock: two desks saving at once get two numbers.
    const QString number = numbering.mode == 1 || numbering.mode == 2 ? proposeNumber(numbering) : inv.number.trimmed();
    // An empty number is refused with the same NumberTaken result as a duplicate.
    if (number.isEmpty() || numberTaken(number, 0)) return InvoiceWrite::NumberTaken;
    const qint64 id = c_.nextId(kInvoiceTable, QStringLiteral("inv_id"));
    Money fees;
    // Same test as writeLines, so the gross amount stored in inv_amounts matches the lines
    // actually written.
    for (const InvoiceLine& line : inv.lines)
        if (line.quantity > 0 && line.price > Money()) fees += lineAmount(line.quantity, line.price);
    const InvoiceFigures f = invoiceFigures(fees, inv.discount, inv.paid);
    // Read once, so the created and modified dates of both rows agree.
    const QString today = dbToday();
    c_.execute(QStringLiteral("insert into invoices(inv_id,inv_number,inv_patientid,inv_doctorid,inv_insid,inv_date,"
                              "inv_modeid,inv_madeby,inv_discount,inv_paid,inv_notes,inv_status,inv_datecreated,"
                              "inv_datemodified) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {id, number, inv.patient, inv.doctor, inv.insurer, dbDate(inv.date), inv.mode, inv.madeBy, inv.discount,
                inv.paid.toDouble(), inv.notes.trimmed(), int(f.status), today, today});
    // The payment row carries the invoice date, the paid box as the patient's part, 0 for the
    // insurer, and the invoice's mode and employee.
    c_.execute(QStringLiteral("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_notes,inv_pay_pat,"
                              "inv_pay_ins,inv_pay_modeid,inv_pay_madebyid,inv_pay_date_created,"
                              "inv_pay_date_modified) values(?,?,?,?,?,0,?,?,?,?)"),
               {c_.nextId(QStringLiteral("inv_payments"), QStringLiteral("inv_pay_id")), id, dbDate(inv.date),
                inv.notes.trimmed(), inv.paid.toDouble(), inv.mode, inv.madeBy, today, today});
    // inv_amounts holds the gross fees before discount.
    c_.execute(QStringLiteral("insert into inv_amounts(inv_id,inv_amount) values(?,?)"), {id, fees.toDouble()});
    writeLines(id, inv.lines);
    // Only this patient's own appointment, and only once.
    if (appointment > 0) {
        // The where clause ties the change to this patient's appointment and skips rows already at
        // status 4, so changed is 0 on a repeat or for another patient's appointment.
        const int changed = c_.execute(QStringLiteral("update appointments set app_status=4 "
                                                      "where appid=? and app_patientid=? and app_status<>4"),
                                       {appointment, inv.patient});
        if (marked) *marked = changed > 0;
    }
    tx.commit();
    // inv is written back only after commit; a refused insert leaves its id and number untouched.
    inv.id = id;
    inv.number = number;
    return InvoiceWrite::Stored;
}

InvoiceWrite InvoiceStore::update(const Invoice& inv) {
    Transaction tx(c_);
    // Checked inside the transaction, so a deletion at another desk is seen before anything is
    // written.
    if (!c_.scalar(QStringLiteral("select inv_id from invoices where inv_id=?"), {inv.id}).isValid())
        return InvoiceWrite::Gone;
    if (numberTaken(inv.number, inv.id)) return InvoiceWrite::NumberTaken;
    // Counted here, not from the history grid (which leaves out payments whose mode
    // or employee is gone) nor from what the screen saw when it loaded.
    const int payments =
        c_.scalar(QStringLiteral("select count(*) from inv_payments where inv_id=?"), {inv.id}).toInt();
    // With several payments, the box must equal the stored sum. For example, with 100 and 50
    // stored, a paid box of 150 is accepted and 160 gives PaymentsLocked.
    if (payments > 1 && storedFigures(inv.id).paid != inv.paid) return InvoiceWrite::PaymentsLocked;

    c_.execute(QStringLiteral("update invoices set inv_number=?,inv_patientid=?,inv_doctorid=?,inv_insid=?,inv_date=?,"
                              "inv_modeid=?,inv_madeby=?,inv_discount=?,inv_paid=?,inv_notes=?,inv_datemodified=? "
                              "where inv_id=?"),
               {inv.number.trimmed(), inv.patient, inv.doctor, inv.insurer, dbDate(inv.date), inv.mode, inv.madeBy,
                inv.discount, inv.paid.toDouble(), inv.notes.trimmed(), dbToday(), inv.id});
    // Lines are deleted and rewritten whole, so any line that fails writeLines' test disappears
    // from the invoice.
    c_.execute(QStringLiteral("delete from inv_treatments where inv_id=?"), {inv.id});
    writeLines(inv.id, inv.lines);
    // At most one payment: it is replaced by a single fresh row, and an invoice with none gets
    // one.
    if (payments <= 1) {
        const QString today = dbToday();
        c_.execute(QStringLiteral("delete from inv_payments where inv_id=?"), {inv.id});
        c_.execute(QStringLiteral("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_notes,inv_pay_pat,"
                                  "inv_pay_ins,inv_pay_modeid,inv_pay_madebyid,inv_pay_date_created,"
                                  "inv_pay_date_modified) values(?,?,?,?,?,0,?,?,?,?)"),
                   {c_.nextId(QStringLiteral("inv_payments"), QStringLiteral("inv_pay_id")), inv.id, dbDate(inv.date),
                    inv.notes.trimmed(), inv.paid.toDouble(), inv.mode, inv.madeBy, today, today});
    }
    // Reread after the writes, so the gross amount and status follow the stored lines and
    // payments, not inv's own fields.
    const InvoiceFigures f = storedFigures(inv.id);
    c_.execute(QStringLiteral("update inv_amounts set inv_amount=? where inv_id=?"), {f.fees.toDouble(), inv.id});
    c_.execute(QStringLiteral("update invoices set inv_status=? where inv_id=?"), {int(f.status), inv.id});
    tx.commit();
    return InvoiceWrite::Stored;
}

PaymentResult InvoiceStore::addPayment(const BalancePayment& p) {
    PaymentResult result;
    // Checked before the transaction opens, since neither check needs the database.
    if (p.patient < Money() || p.insurer < Money()) {
        result.outcome = PaymentWrite::NegativeAmount;
        return result;
    }
    const Money amount = p.patient + p.insurer;
    // Both parts 0 gives NoAmount.
    if (amount == Money()) {
        result.outcome = PaymentWrite::NoAmount;
        return result;
    }
    Transaction tx(c_);
    if (!c_.scalar(QStringLiteral("select inv_id from invoices where inv_id=?"), {p.invoice}).isValid()) {
        result.outcome = PaymentWrite::Gone;
        return result;
    }
    const InvoiceFigures before = storedFigures(p.invoice);
    // A balance of exactly 0 takes neither a payment nor a refund.
    if (before.balance == Money()) {
        result.outcome = PaymentWrite::NothingOwed;
        return result;
    }
    // A negative balance means overpaid. For example, with a balance of -30, a request of 20
    // (patient) plus 15 (insurer) is refused with limit 30, while 20 plus 10 is stored as -20 and
    // -10.
    const bool refund = before.balance < Money();
    if (refund && amount > -before.balance) {
        result.outcome = PaymentWrite::RefundTooLarge;
        result.limit = -before.balance;
        return result;
    }
    // A refund is paid back to whoever overpaid: each part stored negative.
    const Money patient = refund ? -p.patient : p.patient;
    const Money insurer = refund ? -p.insurer : p.insurer;
    const QString today = dbToday();
    c_.execute(QStringLiteral("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_notes,inv_pay_pat,"
                              "inv_pay_ins,inv_pay_modeid,inv_pay_madebyid,inv_pay_date_created,"
                              "inv_pay_date_modified) values(?,?,?,?,?,?,?,?,?,?)"),
               {c_.nextId(QStringLiteral("inv_payments"), QStringLiteral("inv_pay_id")), p.invoice, dbDate(p.date),
                p.notes.trimmed(), patient.toDouble(), insurer.toDouble(), refund ? kRefundMode : p.mode, p.madeBy,
                today, today});
    // Includes the row just inserted, so the status reflects this payment.
    const InvoiceFigures after = storedFigures(p.invoice);
    c_.execute(QStringLiteral("update inv_amounts set inv_amount=? where inv_id=?"),
               {after.fees.toDouble(), p.invoice});
    c_.execute(QStringLiteral("update invoices set inv_status=? where inv_id=?"), {int(after.status), p.invoice});
    tx.commit();
    // status is set only on success; outcome keeps its Stored default.
    result.status = after.status;
    return result;
}

// Deletes from the dependent tables first and from invoices last, in one transaction; an unknown
// id deletes nothing and still commits.
void InvoiceStore::remove(qint64 invoice) {
    Transaction tx(c_);
    for (const char* table : {"inv_amounts", "inv_payments", "inv_treatments", "invoices"})
        c_.execute(QStringLiteral("delete from %1 where inv_id=?").arg(QLatin1String(table)), {invoice});
    tx.commit();
}

// The left join lets an invoice whose patient row is gone still load, with an empty name and
// insurance number.
std::optional<StoredInvoice> InvoiceStore::get(qint64 invoice) {
    QSqlQuery q = c_.exec(
        QStringLiteral("select i.inv_id,i.inv_number,i.inv_patientid,i.inv_doctorid,i.inv_insid,i.inv_date,"
                       "i.inv_modeid,i.inv_madeby,i.inv_discount,i.inv_notes,"
                       "p.patient_firstname || ' ' || p.patient_lastname,p.patient_insurance_no "
                       "from invoices i left join patient_details p on i.inv_patientid=p.patientid where i.inv_id=?"),
        {invoice});
    if (!q.next()) return std::nullopt;
    StoredInvoice s;
    Invoice& inv = s.invoice;
    inv.id = q.value(0).toLongLong();
    inv.number = q.value(1).toString().trimmed();
    inv.patient = q.value(2).toLongLong();
    inv.doctor = q.value(3).toLongLong();
    inv.insurer = q.value(4).toLongLong();
    inv.date = dateFromDb(q.value(5));
    inv.mode = q.value(6).toLongLong();
    inv.madeBy = q.value(7).toLongLong();
    inv.discount = q.value(8).toDouble();
    inv.notes = q.value(9).toString().trimmed();
    s.patientName = q.value(10).toString().trimmed();
    s.insuranceNumber = q.value(11).toString().trimmed();
    QSqlQuery payments =
        c_.exec(QStringLiteral("select inv_pay_pat,inv_pay_ins from inv_payments where inv_id=?"), {invoice});
    while (payments.next()) {
        s.patientPaid += Money::fromVariant(payments.value(0));
        s.insurerPaid += Money::fromVariant(payments.value(1));
        ++s.payments;
    }
    // The paid box is set to both parts summed, the same sum update compares against storedFigures
    // when several payments exist.
    inv.paid = s.patientPaid + s.insurerPaid;
    return s;
}

// Ordered by date and then by id, so payments of the same day keep their entry order; the aliases
// are the grid's headers as written.
QueryRows InvoiceStore::paymentHistory(qint64 invoice) {
    return c_.rows(QStringLiteral("select a.inv_pay_date as \"Date\",a.inv_pay_pat as \"Pat Paid\","
                                  "a.inv_pay_ins as \"Ins Paid\",b.mode as \"Mpde\",%1 as \"Made By\","
                                  "a.inv_pay_notes as \"Notes\" from inv_payments a "
                                  "join payment_modes b on a.inv_pay_modeid=b.modeid "
                                  "join employees c on a.inv_pay_madebyid=c.empid "
                                  "where a.inv_id=? order by a.inv_pay_date,a.inv_pay_id")
                       .arg(kEmployeeName),
                   {invoice});
}

InvoiceList InvoiceStore::list(const InvoiceFilter& filter) {
    // With a treatment filter only that treatment's lines are summed.
    const QString fees = QStringLiteral("sum(line_amount(d.inv_qty,d.inv_price))");
    // net_fee is a database function applied to the summed fees and the discount, with a missing
    // discount read as 0.
    const QString net = QStringLiteral("net_fee(%1,coalesce(i.inv_discount,0))").arg(fees);
    // The inner joins to inv_treatments and to the payment sums mean that an invoice with no
    // stored line, or with no payment row, is not listed.
    QString sql =
        QStringLiteral(
            "select i.inv_id as \"Id\",i.inv_doctorid as \"DoctorId\",i.inv_patientid as \"PatientId\","
            "i.inv_modeid as \"ModeId\",i.inv_madeby as \"MadeBy\",i.inv_status as \"StatusId\","
            "i.inv_insid as \"InsId\",i.inv_number as \"Invoice #\","
            "b.emp_firstname || ' ' || b.emp_lastname as \"Doctor\","
            "c.patient_firstname || ' ' || c.patient_lastname as \"Patient\","
            "%1 as \"Fees\",coalesce(i.inv_discount,0) as \"Discount %\",%2 as \"Net Fee\","
            "h.pat_paid as \"Paid\",h.ins_paid as \"Ins Paid\",%2-h.pat_paid-h.ins_paid as \"Balance\","
            "i.inv_date as \"Date\",e.mode as \"Mode\",f.payment_status as \"Status\",g.ins_name as \"Insurance\","
            "i.inv_notes as \"Nots\",c.patient_insurance_no as \"InsNo\" "
            "from invoices i join employees b on i.inv_doctorid=b.empid "
            "join patient_details c on i.inv_patientid=c.patientid "
            "join inv_treatments d on i.inv_id=d.inv_id "
            "join payment_modes e on i.inv_modeid=e.modeid "
            "join payment_status f on i.inv_status=f.payment_statusid "
            "join patient_insurances g on i.inv_insid=g.insid "
            // The payments of the period's invoices only, not of every invoice ever made.
            "join (select inv_id,coalesce(sum(inv_pay_pat),0) as pat_paid,coalesce(sum(inv_pay_ins),0) as ins_paid "
            "from inv_payments where inv_id in (select inv_id from invoices where inv_date>=? and inv_date<=?) "
            "group by inv_id) h on i.inv_id=h.inv_id "
            "where i.inv_date>=? and i.inv_date<=?")
            .arg(fees, net);
    // The first date pair binds the payment subquery and the second binds the outer where, in
    // placeholder order.
    QVariantList params{dbDate(filter.from), dbDate(filter.to), dbDate(filter.from), dbDate(filter.to)};
    // One pattern is bound three times, for the name, mobile and insurance number; the like
    // clauses read backslash as the escape character.
    if (!filter.text.trimmed().isEmpty()) {
        sql += QStringLiteral(
            " and (c.patient_firstname || ' ' || c.patient_lastname like ? escape '\\'"
            " or c.patient_mobileno like ? escape '\\' or c.patient_insurance_no like ? escape '\\')");
        const QString pattern = containsPattern(filter.text.trimmed());
        params << pattern << pattern << pattern;
    }
    // A code of 0 or below means any, so it adds no condition. Conditions and parameters are
    // appended together, keeping the placeholders in step.
    const std::pair<const char*, qint64> codes[] = {{" and i.inv_doctorid=?", filter.doctor},
                                                    {" and d.inv_treatid=?", filter.treatment},
                                                    {" and i.inv_insid=?", filter.insurer},
                                                    {" and i.inv_modeid=?", filter.mode},
                                                    {" and i.inv_status=?", filter.status}};
    for (const auto& [condition, code] : codes) {
        if (code <= 0) continue;
        sql += QLatin1String(condition);
        params << code;
    }
    // Grouping by every non-summed column folds the one joined row per line back into one row per
    // invoice.
    sql += QStringLiteral(
        " group by i.inv_id,i.inv_doctorid,i.inv_patientid,i.inv_modeid,i.inv_madeby,i.inv_status,i.inv_insid,"
        "i.inv_number,i.inv_date,b.emp_firstname,b.emp_lastname,c.patient_firstname,c.patient_lastname,"
        "i.inv_discount,h.pat_paid,h.ins_paid,e.mode,f.payment_status,g.ins_name,i.inv_notes,"
        "c.patient_insurance_no order by i.inv_id desc");
    InvoiceList list;
    list.rows = c_.rows(sql, params);
    // Totals are read by select position: 10 is Fees, 12 Net Fee, 13 Paid, 14 Ins Paid and 15
    // Balance; reordering the select would shift them.
    for (const QVariantList& row : list.rows.rows) {
        list.fees += Money::fromVariant(row[10]);
        list.net += Money::fromVariant(row[12]);
        list.paid += Money::fromVariant(row[13]);
        list.insurerPaid += Money::fromVariant(row[14]);
        list.balance += Money::fromVariant(row[15]);
    }
    return list;
}
