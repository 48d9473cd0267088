/*
 * Holds the SQL of the photo records and of the patient pop-ups. get and photosOf share
 * kPhotoColumns and photoOf, whose column positions must agree. insert, update and remove each run
 * in one Transaction that also stores or drops picture files, so the row and its picture change
 * together.
 */
#include "patients/PhotoStore.h"

#include "core/Format.h"
#include "core/Locations.h"
#include "core/PatientLookupStore.h"
#include "core/PictureStore.h"
#include "core/Routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QueryRows PhotoStore::list(const PhotoFilter& filter) {
    QString sql = QStringLiteral(
        "select a.patientid,b.patient_firstname || ' ' || b.patient_lastname as \"Patient Name\","
        "a.photo_dt as \"Date\",a.notes as \"Notes\",a.photopath,a.photonum as \"No #\" "
        "from rxphotos a join patient_details b on a.patientid=b.patientid");
    QVariantList params;
    // The chosen patient wins over the text, and with neither there is no where clause, so every
    // photo is listed.
    if (filter.patient > 0) {
        sql += QStringLiteral(" where a.patientid=?");
        params << filter.patient;
    } else if (!filter.text.trimmed().isEmpty()) {
        sql += QStringLiteral(
            " where (b.patient_firstname like ? escape '\\' or b.patient_lastname like ? escape '\\'"
            " or b.patient_mobileno like ? escape '\\')");
        // The one pattern is bound three times, once per column.
        const QString pattern = containsPattern(filter.text.trimmed());
        params << pattern << pattern << pattern;
    }
    // Case-insensitive by name, then patient id so namesakes stay apart, and the highest photo
    // number first within a patient.
    sql += QStringLiteral(" order by lower(b.patient_firstname),lower(b.patient_lastname),a.patientid,a.photonum desc");
    return db().rows(sql, params);
}

QueryRows PhotoStore::patients(const QString& text) {
    QueryRows rows;
    rows.columns = {QStringLiteral("patientid"), QStringLiteral("Name"), QStringLiteral("Mobile")};
    // At most 200 matches.
    for (const PatientMatch& m : patientLookup().find(text, PatientScope::WithFileNumber, 200))
        rows.rows.append({m.id, m.name, m.mobile});
    return rows;
}

namespace {

// Reads columns 0 to 5 in kPhotoColumns' order.
Photo photoOf(const QSqlQuery& q) {
    Photo p;
    p.patient = q.value(0).toLongLong();
    p.patientName = q.value(1).toString();
    p.date = dateFromDb(q.value(2));
    p.notes = q.value(3).toString();
    p.file = Locations::plainFileName(q.value(4).toString());
    p.number = q.value(5).toInt();
    return p;
}

// Unlike list's inner join, the left join keeps a photo whose patient row is missing.
const QString kPhotoColumns = QStringLiteral(
    "select a.patientid,b.patient_firstname || ' ' || b.patient_lastname,a.photo_dt,a.notes,a.photopath,a.photonum "
    "from rxphotos a left join patient_details b on a.patientid=b.patientid");

}  // namespace

std::optional<Photo> PhotoStore::get(qint64 patient, int number) {
    QSqlQuery q = db().exec(kPhotoColumns + QStringLiteral(" where a.patientid=? and a.photonum=?"), {patient, number});
    // Only the first row is read; patient and number together pick one record.
    if (!q.next()) return std::nullopt;
    return photoOf(q);
}

QList<Photo> PhotoStore::photosOf(qint64 patient) {
    QList<Photo> photos;
    QSqlQuery q = db().exec(kPhotoColumns + QStringLiteral(" where a.patientid=? order by a.photonum"), {patient});
    while (q.next()) photos << photoOf(q);
    return photos;
}

int PhotoStore::insert(Photo p, const QString& source) {
    Transaction tx;
    // Computed inside the transaction together with the insert: a patient with photos 1 and 3 gets
    // 4, one with none gets 1 through coalesce.
    p.number =
        db().scalar(QStringLiteral("select coalesce(max(photonum),0) from rxphotos where patientid=?"), {p.patient})
            .toInt() +
        1;
    // Named after the patient and the number: two photos never share a file.
    p.file = Locations::storePicture(source, QStringLiteral("%1-%2").arg(p.patient).arg(p.number));
    // The box takes 20 characters; apostrophes stay (the values are bound).
    const QString notes = p.notes.left(20);
    db().execute(QStringLiteral("insert into rxphotos(patientId,Photo_dt,Notes,photopath,photonum) values(?,?,?,?,?)"),
                 {p.patient, dbDate(p.date), notes, p.file, p.number});
    tx.commit();
    return p.number;
}

void PhotoStore::update(Photo p, const QString& source) {
    Transaction tx;
    const std::optional<Photo> stored = get(p.patient, p.number);
    if (!stored) throw DbError(QStringLiteral("This photo record no longer exists."));
    // Without a source the stored file name stays; with one the picture is stored under
    // "<patient>-<number>", e.g. "42-4".
    p.file = source.isEmpty() ? stored->file
                              : Locations::storePicture(source, QStringLiteral("%1-%2").arg(p.patient).arg(p.number));
    const QString notes = p.notes.left(20);
    db().execute(QStringLiteral("update rxphotos set Photo_dt=?,Notes=?,photopath=? where patientId=? and photonum=?"),
                 {dbDate(p.date), notes, p.file, p.patient, p.number});
    // A picture of another name that nobody names any more goes.
    if (stored->file != p.file) PictureStore().removeUnlessNamed(stored->file);
    tx.commit();
}

void PhotoStore::remove(qint64 patient, int number) {
    Transaction tx;
    const std::optional<Photo> stored = get(patient, number);
    // A record already gone is no error: nothing is deleted and nothing committed.
    if (!stored) return;
    db().execute(QStringLiteral("delete from rxphotos where patientId=? and photonum=?"), {patient, number});
    // The row is deleted first, so it no longer counts among the records that name the picture.
    PictureStore().removeUnlessNamed(stored->file);
    tx.commit();
}
