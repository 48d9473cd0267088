#pragma once
// The statements of the photo records (rxphotos) and of the photo viewer, and the
// pictures they name (in the database, see core/PictureStore).

#include "core/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct Photo {
    qint64 patient = 0;
    QString patientName;
    QDate date;
    QString notes;
    QString file;  // the picture's plain name (PictureStore)
    int number = 0;
};

struct PhotoFilter {
    qint64 patient = 0;  // one patient chosen from the pop-up; the text is then ignored
    QString text;        // in first name, last name or mobile
};

class PhotoStore {
public:
    QueryRows list(const PhotoFilter& filter);
    // Registered patients (with a file number) for the pop-ups; the first 200 by name.
    QueryRows patients(const QString& text);
    std::optional<Photo> get(qint64 patient, int number);
    // The viewer's photos of a patient, by number.
    QList<Photo> photosOf(qint64 patient);

    // One write transaction: the next number of the patient, the picture stored
    // under "<patient>-<number>.<EXT>", the row. A picture that cannot be read
    // throws and stores nothing. Returns the number.
    int insert(Photo p, const QString& source);
    // Date and notes; with a source, the picture replaces the record's own.
    void update(Photo p, const QString& source);
    // The row, and its picture unless another photo or a patient record still
    // names it (older databases share names); one transaction.
    void remove(qint64 patient, int number);
};
