/*
 * Keeps one blob, named by kFileName, in the documents table: stored reads its bytes, and store
 * upserts them on document_name inside a committed transaction, so a later store replaces the
 * earlier bytes.
 */
#include "patients/DiseaseReferenceStore.h"

QByteArray DiseaseReferenceStore::stored() {
    return db()
        .scalar(QStringLiteral("select document_bytes from documents where document_name=?"), {kFileName})
        .toByteArray();
}

void DiseaseReferenceStore::store(const QByteArray& bytes) {
    Transaction tx;
    db().execute(QStringLiteral("insert into documents(document_name,document_bytes) values(?,?) "
                                "on conflict(document_name) do update set document_bytes=excluded.document_bytes"),
                 {kFileName, bytes});
    tx.commit();
}
