#pragma once
// The disease reference (the ICD-9-CM text of the medical records screen) kept in
// the clinic's database, for every workstation: table documents.

#include "core/Db.h"

#include <QByteArray>
#include <QString>

class DiseaseReferenceStore {
public:
    // The file's name beside the database, and its name in the database.
    static inline const QString kFileName = QStringLiteral("Dtab06.rtf");

    // The stored reference; empty when the clinic keeps none.
    QByteArray stored();
    // Keeps (or replaces) the reference; one write transaction.
    void store(const QByteArray& bytes);
};
