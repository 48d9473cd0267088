#pragma once
// The statements of the Patient File: the patient record with its disease links
// and photo, the patient list and its filters, and the drop-downs of the screen.

#include "core/Db.h"
#include "core/Session.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct Patient {
    qint64 id = 0;
    qint64 title = 0, sex = 0, doctor = 0, insurance = 0, nationality = 0, country = 0, referral = 0;
    QString firstName, lastName, fileNumber;
    QDate birthDate;
    QString mobile, phone, fax, email, address, zip, city, comments, insuranceNumber, state;
    QString employer, occupation, employerPhone, employerAddress, employerZip, employerCity;
    QString image;           // plain file name inside the images folder, or empty
    QList<qint64> diseases;  // in link order; empty when none is marked
};

struct PatientFilter {
    qint64 id = 0;  // one patient chosen from the pop-up; the text is then ignored
    QString text;   // in first name, last name, mobile or file number
    qint64 doctor = 0;
    qint64 insurance = 0;
    int sex = 0;  // 0 all, 1 male, 2 female
};

enum class PatientWrite { Stored, InsuranceNumberTaken, FileNumberTaken };

struct PatientWriteResult {
    PatientWrite outcome = PatientWrite::Stored;
    qint64 id = 0;
    QString fileNumber;
};

class PatientStore {
public:
    CodeNames titles();
    CodeNames sexes();
    CodeNames countries();
    CodeNames doctors();
    CodeNames insurers();
    CodeNames referrals();
    CodeNames diseases();

    // Active patients whose doctor and insurer exist, highest file number first
    // (compared as numbers, so 100000 comes before 99999), patients without one last.
    // A page of them: those after last (a row of this list; null: from the first),
    // at most limit (0: all).
    QueryRows list(const PatientFilter& filter, const QVariantList* last = nullptr, int limit = 0);
    // The pop-up: every patient (any status) whose "first last", mobile or file
    // number holds the text, by name; the first 200.
    QueryRows popup(const QString& text);
    // Starts reading the pop-up's look-up ahead of the first key, on a thread of its
    // own, when it has not been read from this database yet.
    void prepareLookup();
    std::optional<Patient> get(qint64 id);

    // One write transaction each. The duplicate checks (insurance number of the
    // insurer, then file number as stored, trimmed) run inside it; a photo source
    // is copied into the images folder under "<patient id>.<EXT>" inside it too, and
    // a failed copy throws before anything is stored.
    // insert: the file number is numbering's fresh proposal, or p.fileNumber for
    // manual numbering.
    PatientWriteResult insert(Patient p, const QString& photoSource, const Numbering& numbering);
    PatientWriteResult update(Patient p, const QString& photoSource);
    // Deletes a patient without a file number with its appointments and disease
    // links; false (nothing deleted) when the patient has a file number by now.
    bool remove(qint64 id);

private:
    void writeDiseases(qint64 id, const QList<qint64>& diseases);
    bool insuranceNumberTaken(const Patient& p);
    bool fileNumberTaken(const QString& number, qint64 except);
};
