/*
 * Reads and writes rows of the pictures table through the connection given at construction, so
 * they run inside whatever transaction that connection has open. put stores a picture, or replaces
 * the bytes of one already stored under the name. removeUnlessNamed first searches photo records
 * and patient images for the name, and deletes only when none names it.
 */
#include "core/PictureStore.h"

#include "core/Locations.h"
#include "core/Routines.h"

bool PictureStore::has(const QString& name) {
    return db_.scalar(QStringLiteral("select count(*) from pictures where picture_name=?"), {name}).toInt() > 0;
}

QByteArray PictureStore::bytes(const QString& name) {
    // Read one at a time, when shown: the table may hold the whole clinic's photos.
    return db_.scalar(QStringLiteral("select picture_bytes from pictures where picture_name=?"), {name}).toByteArray();
}

// The upsert keeps one row per name, and relies on picture_name being unique in the table.
void PictureStore::put(const QString& name, const QByteArray& bytes) {
    db_.execute(QStringLiteral("insert into pictures(picture_name,picture_bytes) values(?,?) "
                               "on conflict(picture_name) do update set picture_bytes=excluded.picture_bytes"),
                {name, bytes});
}

void PictureStore::remove(const QString& name) {
    db_.execute(QStringLiteral("delete from pictures where picture_name=?"), {name});
}

void PictureStore::removeUnlessNamed(const QString& name) {
    // With an empty name the pattern would be "%%", which matches every record.
    if (name.isEmpty()) return;
    const QString pattern = containsPattern(name);
    // LIKE only narrows the rows to values that contain the name anywhere; the exact check follows
    // in the loop.
    QSqlQuery names = db_.exec(QStringLiteral("select photopath from rxphotos where photopath like ? escape '\\' "
                                              "union all select patient_image from patient_details "
                                              "where patient_image like ? escape '\\'"),
                               {pattern, pattern});
    // Only a stored value whose plain file name equals the name, ignoring case, keeps the picture;
    // "ba.jpg" passes LIKE for "a.jpg" but fails here.
    while (names.next())
        if (Locations::plainFileName(names.value(0).toString()).compare(name, Qt::CaseInsensitive) == 0) return;
    remove(name);
}
