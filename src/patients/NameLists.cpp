/*
 * Supplies the diseases and referral-sources code lists to the shared name-list screen. Each store
 * gives the SQL that fills its grid, and the insert, rename and delete statements behind the
 * screen's buttons. A factory pairs each store with its captions, control names, grid layout and
 * report number. Deleting takes two calls: deleteRefusal returns a message while any patient still
 * points at the entry, and remove runs the delete without checking again. registerPatientScreens
 * hands both factories to the screen registry under their keys.
 */
#include "patients/NameLists.h"

#include "core/Db.h"
#include "core/Format.h"
#include "core/ScreenHost.h"
#include "core/ScreenKeys.h"

#include <QDate>

namespace {
// Today's date in the form the database stores dates. It is worked out anew on each call and used
// for both the created and the modified stamps.
QVariant today() { return toDbDate(QDate::currentDate()); }
}  // namespace

// Names sort without regard to letter case, as the clinic reads them.
QString DiseaseStore::listSql() const {
    return QStringLiteral("select diseaseid,disease_name as [Disease Name] from diseases order by disease_name collate nocase");
}

// A new entry gets the next id from db().nextId and status 1. The id lookup and the insert share
// one transaction, so the id is read and used under the same commit. An exception before
// tx.commit() leaves the transaction uncommitted.
void DiseaseStore::insert(const QString& name) {
    Transaction tx;
    db().execute(QStringLiteral("insert into diseases(diseaseId,disease_name,disease_status,disease_date_created,"
                                "disease_date_modified) values(?,?,1,?,?)"),
                 {db().nextId(QStringLiteral("diseases"), QStringLiteral("diseaseId")), name, today(), today()});
    tx.commit();
}

// Only the name and the modified date change; the created date and status stay as inserted. An id
// that matches no row changes nothing.
void DiseaseStore::rename(qint64 id, const QString& name) {
    db().execute(QStringLiteral("update diseases set disease_name=?,disease_date_modified=? where diseaseid=?"),
                 {name, today(), id});
}

// Returns the text to show instead of deleting while patient_diseases links any patient to this
// disease: a count of 3 gives the message, and 0 gives an empty string, which lets the delete go
// ahead.
QString DiseaseStore::deleteRefusal(qint64 id) {
    if (db().scalar(QStringLiteral("select count(*) from patient_diseases where diseaseid=?"), {id}).toInt() > 0)
        return QStringLiteral("This disease is linked with patients. You cannot delete");
    return {};
}

// Deletes without any check; the link test lives in deleteRefusal.
void DiseaseStore::remove(qint64 id) { db().execute(QStringLiteral("delete from diseases where diseaseid=?"), {id}); }

// The reference_id>0 filter keeps rows with an id of 0 or below out of the grid, so they never
// appear in this list.
QString ReferenceStore::listSql() const {
    return QStringLiteral("select reference_id,reference_name as [Referral Source] from reference "
                          "where reference_id>0 order by reference_name collate nocase");
}

// Same pattern as the diseases insert: the next id and the row are written inside one transaction,
// with status 1 and both dates set to today.
void ReferenceStore::insert(const QString& name) {
    Transaction tx;
    db().execute(QStringLiteral("insert into reference(reference_id,reference_name,reference_status,"
                                "reference_date_created,reference_date_modified) values(?,?,1,?,?)"),
                 {db().nextId(QStringLiteral("reference"), QStringLiteral("reference_id")), name, today(), today()});
    tx.commit();
}

void ReferenceStore::rename(qint64 id, const QString& name) {
    db().execute(QStringLiteral("update reference set reference_name=?,reference_date_modified=? where reference_id=?"),
                 {name, today(), id});
}

// Here the link is a column on the patient row itself (patient_reference), not a separate link
// table as for diseases.
QString ReferenceStore::deleteRefusal(qint64 id) {
    if (db().scalar(QStringLiteral("select count(*) from patient_details where patient_reference=?"), {id}).toInt() > 0)
        return QStringLiteral("This referral source is linked with patients. You cannot delete");
    return {};
}

void ReferenceStore::remove(qint64 id) {
    db().execute(QStringLiteral("delete from reference where reference_id=?"), {id});
}

// The hidden second grid column (width 0) carries the id. reportNumber is handed to the screen
// with the texts.
NameListScreen* createDiseasesScreen() {
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Diseases");
    t.caption = QStringLiteral("Diseases");
    t.nameCaption = QStringLiteral("Disease Name");
    t.nameBox = QStringLiteral("txt_DiseaseName");
    t.gridName = QStringLiteral("grd_Diseases");
    t.layout = {QStringLiteral("No|DiseaseId|Disease Name"), QStringLiteral("500|0|6000")};
    t.reportNumber = 7;
    return new NameListScreen(t, std::make_unique<DiseaseStore>());
}

NameListScreen* createReferralScreen() {
    NameListTexts t;
    t.objectName = QStringLiteral("frm_Reference");
    t.caption = QStringLiteral("Referral Sources");
    t.nameCaption = QStringLiteral("Referral Source");
    t.nameBox = QStringLiteral("txt_ReferenceName");
    t.gridName = QStringLiteral("grd_Reference");
    t.layout = {QStringLiteral("No|ReferenceId|Referral Source"), QStringLiteral("500|0|6000")};
    // The patients each source sent, grouped by source.
    t.reportNumber = 28;
    return new NameListScreen(t, std::make_unique<ReferenceStore>());
}

// Each lambda builds a new screen every time the registry calls it.
void registerPatientScreens() {
    registerScreen(ScreenKey::Diseases, [] { return createDiseasesScreen(); });
    registerScreen(ScreenKey::Referral, [] { return createReferralScreen(); });
}
