#pragma once
// The clinic's pictures in the database (table pictures), under the plain file
// name their records carry. Writes run within the caller's transaction, so a
// picture and the record naming it are stored together or not at all.

#include "core/Db.h"

#include <QByteArray>
#include <QString>

class PictureStore {
public:
    explicit PictureStore(DbConnection& connection = db()) : db_(connection) {}

    bool has(const QString& name);
    // The picture's bytes; empty when none is stored under that name.
    QByteArray bytes(const QString& name);
    // Stores (or replaces) the picture under name.
    void put(const QString& name, const QByteArray& bytes);
    void remove(const QString& name);
    // Removes the picture unless a photo record or a patient still names it
    // (compared by plain name; older databases share names).
    void removeUnlessNamed(const QString& name);

private:
    DbConnection& db_;
};
