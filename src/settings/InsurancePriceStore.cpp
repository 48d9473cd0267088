/*
 * Reads and writes the price of each treatment per insurer in ins_price, along with the lookups a
 * price screen picks and filters by: specialities, their treatments, and insurers. A price is
 * keyed by its treatment and insurer pair. insert adds one price for several insurers at once or
 * for none, update replaces one pair's row, and remove deletes it.
 */
#include "settings/InsurancePriceStore.h"

namespace {

// Rows are always written with ins_status 1; insert, update and remove share these two statements.
const QString kInsert = QStringLiteral("insert into ins_price(treat_code,ins_compid,price,ins_status) values(?,?,?,1)");
const QString kDelete = QStringLiteral("delete from ins_price where treat_code=? and ins_compid=?");

}  // namespace

CodeNames InsurancePriceStore::specialities() {
    return db_.codeNames(QStringLiteral("select deptid as code,dept_name as name from departments order by dept_name"));
}

// Only treatments whose parent is the given speciality are listed.
CodeNames InsurancePriceStore::treatments(qint64 speciality) {
    return db_.codeNames(QStringLiteral("select treatId as code,treat_name as name from treatments "
                                        "where treat_parentid=? order by treat_name"),
                         {speciality});
}

// Insurer ids of 1 and below are left out of the list.
CodeNames InsurancePriceStore::insurers() {
    return db_.codeNames(QStringLiteral(
        "select insid as code,ins_name as name from patient_insurances where insid>1 order by ins_name"));
}

// A filter id of 0 or less adds no condition. With speciality 4 and the rest 0, only " and
// deptid=?" is added, with one value. The three id columns come ahead of the labelled ones.
QueryRows InsurancePriceStore::list(const InsurancePriceFilter& filter) {
    QString sql = QStringLiteral(
        "select deptid,treatid,insid,dept_name as \"Speciality\",treat_name as \"Treatment\","
        "ins_name as \"Insurance\",price as \"Price\" from ins_price a,treatments b,departments c,"
        "patient_insurances d where a.treat_code=b.treatid and b.treat_parentid=c.deptid and a.ins_compid=d.insid");
    QVariantList values;
    if (filter.speciality > 0) {
        sql += QStringLiteral(" and deptid=?");
        values << filter.speciality;
    }
    if (filter.treatment > 0) {
        sql += QStringLiteral(" and treatid=?");
        values << filter.treatment;
    }
    if (filter.insurer > 0) {
        sql += QStringLiteral(" and insid=?");
        values << filter.insurer;
    }
    return db_.rows(sql + QStringLiteral(" order by dept_name,treat_name,ins_name"), values);
}

std::optional<InsurancePrice> InsurancePriceStore::get(qint64 treatment, qint64 insurer) {
    // The speciality comes from the treatment's parent; nullopt when the pair has no price.
    QSqlQuery q = db_.exec(QStringLiteral("select treat_parentid,price from ins_price a,treatments b "
                                          "where a.treat_code=b.treatid and a.treat_code=? and a.ins_compid=?"),
                           {treatment, insurer});
    if (!q.next()) return std::nullopt;
    return InsurancePrice{q.value(0).toLongLong(), treatment, insurer, Money::fromVariant(q.value(1))};
}

bool InsurancePriceStore::insert(qint64 treatment, const QList<qint64>& insurers, Money price) {
    Transaction tx(db_);
    // All or nothing: an insurer already priced for the treatment, or listed twice, returns false
    // and undoes the rows added for earlier insurers. An empty list commits nothing and returns
    // true.
    for (qint64 insurer : insurers) {
        if (db_.scalar(QStringLiteral("select count(*) from ins_price where treat_code=? and ins_compid=?"),
                       {treatment, insurer})
                .toInt() > 0)
            return false;  // the guard rolls back what this save added
        db_.execute(kInsert, {treatment, insurer, price.toDouble()});
    }
    tx.commit();
    return true;
}

void InsurancePriceStore::update(qint64 treatment, qint64 insurer, Money price) {
    Transaction tx(db_);
    // Delete then insert in one transaction, so a pair without a row gets one and its status
    // returns to 1.
    db_.execute(kDelete, {treatment, insurer});
    db_.execute(kInsert, {treatment, insurer, price.toDouble()});
    tx.commit();
}

void InsurancePriceStore::remove(qint64 treatment, qint64 insurer) {
    // A single statement without a transaction; a pair with no price deletes nothing.
    db_.execute(kDelete, {treatment, insurer});
}
