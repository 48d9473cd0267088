#pragma once
// The statements of Patient Medical Records: the visits (rx) and the patient
// pop-up of the screen's two name boxes.

#include "core/Db.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct Visit {
    qint64 id = 0;
    qint64 patient = 0;
    QString patientName;  // "first last", as loaded
    qint64 doctor = 0;
    qint64 disease = 0;  // kept as stored; new visits have 0
    QDateTime visited;
    QString complaints, tests, results, treatments, prescription, diagnosis;
};

class MedicalRecordStore {
public:
    CodeNames doctors();
    // Visits of the patients whose "first last" holds the text (any letter case),
    // newest first; those after last (a row of this list; null: from the first), at
    // most limit (0: all).
    QueryRows list(const QString& patientName, const QVariantList* last = nullptr, int limit = 0);
    // Registered patients (with a file number) whose name, mobile or file number
    // holds the text; the first 200 by name.
    QueryRows patients(const QString& text);
    std::optional<Visit> get(qint64 id);
    // One write transaction each.
    qint64 insert(const Visit& v);
    void update(const Visit& v);
    void remove(qint64 id);
};
