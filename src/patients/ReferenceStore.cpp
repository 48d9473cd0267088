/*
 * Reads and writes the referral sources in the reference table, listing only ids above 0 by
 * lower-case name. remove repeats deleteRefusal inside its transaction and returns the refusal
 * text, empty on success, so callers show any non-empty result.
 */
#include "patients/ReferenceStore.h"

#include "core/Format.h"

QueryRows ReferenceStore::list() {
    return db().rows(
        QStringLiteral("select reference_id,reference_name as \"Referral Source\" from reference "
                       "where reference_id>0 order by lower(reference_name)"));
}

QString ReferenceStore::name(qint64 id) {
    return db().scalar(QStringLiteral("select reference_name from reference where reference_id=?"), {id}).toString();
}

void ReferenceStore::insert(const QString& name) {
    Transaction tx;
    // The id comes from db().nextId inside the transaction, with status 1 and today's date as
    // created and modified.
    db().execute(
        QStringLiteral("insert into reference(reference_id,reference_name,reference_status,"
                       "reference_date_created,reference_date_modified) values(?,?,1,?,?)"),
        {db().nextId(QStringLiteral("reference"), QStringLiteral("reference_id")), name, dbToday(), dbToday()});
    tx.commit();
}

void ReferenceStore::rename(qint64 id, const QString& name) {
    db().execute(QStringLiteral("update reference set reference_name=?,reference_date_modified=? where reference_id=?"),
                 {name, dbToday(), id});
}

QString ReferenceStore::deleteRefusal(qint64 id) {
    // An empty result means the source may be deleted.
    if (db().scalar(QStringLiteral("select count(*) from patient_details where patient_reference=?"), {id}).toInt() > 0)
        return QStringLiteral("This referral source is linked with patients. You cannot delete");
    return {};
}

QString ReferenceStore::remove(qint64 id) {
    // Checked again inside the delete: another desk may have linked it meanwhile.
    Transaction tx;
    const QString refusal = deleteRefusal(id);
    // The refusal returns before commit, so nothing is deleted.
    if (!refusal.isEmpty()) return refusal;
    db().execute(QStringLiteral("delete from reference where reference_id=?"), {id});
    tx.commit();
    return {};
}
