/*
 * Holds the SQL for the treatment price list, with one row per treatment and speciality. insert
 * writes a row for each speciality given, all inside one transaction. If a name is already taken,
 * it returns false before the commit, so nothing is kept. update checks the name against every
 * other row of the speciality and then writes. The name check compares upper-case forms, so
 * "Scaling" and "SCALING" clash.
 */
#include "backoffice/TreatmentStore.h"

#include "core/Routines.h"

namespace {

// True when another treatment of the speciality has the name in any letter case.
bool nameTaken(const QString& name, qint64 speciality, qint64 exceptId) {
    // Passing exceptId lets an update skip its own row; insert passes 0.
    return db().scalar(QStringLiteral("select count(*) from treatments where upper(treat_name)=upper(?) "
                                      "and treat_parentid=? and treatid<>?"),
                       {name, speciality, exceptId})
               .toInt() > 0;
}

// Prices are stored as numbers of the currency; Money keeps them exact to the cent.
QVariant price(Money m) {
    // The value is bound as a double.
    return m.toDouble();
}

}  // namespace

QueryRows TreatmentStore::list(const TreatmentFilter& filter) {
    QString sql = QStringLiteral(
        "select treatid,treat_parentid,dept_name as \"Speciality\",treat_name as \"Treatment\",treat_price as "
        "\"Price\" "
        "from treatments a,departments b where a.treat_parentId=b.deptid and treatid>0");
    QVariantList values;
    if (filter.speciality > 0) {
        sql += QStringLiteral(" and deptid=?");
        values << filter.speciality;
    }
    if (!filter.name.isEmpty()) {
        sql += QStringLiteral(" and treat_name like ? escape '\\'");
        values << containsPattern(filter.name);
    }
    return db().rows(sql + QStringLiteral(" order by lower(dept_name),lower(treat_name)"), values);
}

CodeNames TreatmentStore::specialities() {
    return db().codeNames(
        QStringLiteral("select deptid as code,dept_name as name from departments "
                       "where dept_name<>'None' order by lower(dept_name)"));
}

std::optional<Treatment> TreatmentStore::get(qint64 id) {
    QSqlQuery q = db().exec(
        QStringLiteral("select treatid,treat_name,treat_price,treat_parentid from treatments where treatid=?"), {id});
    if (!q.next()) return std::nullopt;
    return Treatment{q.value(0).toLongLong(), q.value(1).toString(), Money::fromVariant(q.value(2)),
                     q.value(3).toLongLong()};
}

bool TreatmentStore::insert(const QString& name, Money amount, const QList<qint64>& specialities) {
    Transaction tx;
    for (qint64 speciality : specialities) {
        // A speciality listed twice also fails here. On its second turn, the row just inserted in
        // the same transaction is found, so the call returns false and the first row is dropped
        // with everything else.
        if (nameTaken(name, speciality, 0)) return false;  // the guard rolls back
        db().execute(QStringLiteral("insert into treatments(treatId,treat_name,treat_price,treat_parentId,"
                                    "treat_status,treat_date_created,treat_date_modified) values(?,?,?,?,1,?,?)"),
                     {db().nextId(QStringLiteral("treatments"), QStringLiteral("treatId")), name, price(amount),
                      speciality, dbToday(), dbToday()});
    }
    tx.commit();
    return true;
}

bool TreatmentStore::update(const Treatment& t) {
    Transaction tx;
    // The row's own id is excluded, so renaming it only in letter case is allowed.
    if (nameTaken(t.name, t.speciality, t.id)) return false;
    db().execute(QStringLiteral("update treatments set treat_name=?,treat_price=?,treat_parentid=?,"
                                "treat_date_modified=? where treatid=?"),
                 {t.name, price(t.price), t.speciality, dbToday(), t.id});
    tx.commit();
    return true;
}
