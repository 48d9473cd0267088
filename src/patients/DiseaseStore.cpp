/*
 * Runs the diseases table's statements for a name-list screen. Names are listed sorted in lower
 * case with their id. Inserts take the next id from nextId, status 1 and today as both the created
 * and the modified date, while a rename only refreshes the modified date. A disease named by any
 * patient_diseases row cannot be deleted.
 */
#include "patients/DiseaseStore.h"

#include "core/Format.h"

// Names sort without regard to letter case, as the clinic reads them.
QueryRows DiseaseStore::list() {
    return db().rows(
        QStringLiteral("select diseaseid,disease_name as \"Disease Name\" from diseases order by lower(disease_name)"));
}

QString DiseaseStore::name(qint64 id) {
    return db().scalar(QStringLiteral("select disease_name from diseases where diseaseid=?"), {id}).toString();
}

void DiseaseStore::insert(const QString& name) {
    Transaction tx;
    db().execute(QStringLiteral("insert into diseases(diseaseId,disease_name,disease_status,disease_date_created,"
                                "disease_date_modified) values(?,?,1,?,?)"),
                 {db().nextId(QStringLiteral("diseases"), QStringLiteral("diseaseId")), name, dbToday(), dbToday()});
    tx.commit();
}

void DiseaseStore::rename(qint64 id, const QString& name) {
    db().execute(QStringLiteral("update diseases set disease_name=?,disease_date_modified=? where diseaseid=?"),
                 {name, dbToday(), id});
}

// Returns the message to show, or an empty string when no patient_diseases row names the disease
// and deletion may go ahead.
QString DiseaseStore::deleteRefusal(qint64 id) {
    if (db().scalar(QStringLiteral("select count(*) from patient_diseases where diseaseid=?"), {id}).toInt() > 0)
        return QStringLiteral("This disease is linked with patients. You cannot delete");
    return {};
}

QString DiseaseStore::remove(qint64 id) {
    // Checked again inside the delete: another desk may have linked it meanwhile.
    Transaction tx;
    // On a refusal the method returns before tx.commit(), and the delete statement never runs.
    const QString refusal = deleteRefusal(id);
    if (!refusal.isEmpty()) return refusal;
    db().execute(QStringLiteral("delete from diseases where diseaseid=?"), {id});
    tx.commit();
    return {};
}
