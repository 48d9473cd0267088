#pragma once
// The statements of Insurance Companies: the insurers patients are insured with.
// Insurer 1 ("None") stands for no insurance and is never listed or edited.

#include "core/Db.h"

#include <QString>
#include <optional>

struct Insurer {
    qint64 id = 0;
    QString name, phone, fax, address, city, zip, state;
    qint64 country = 0;  // a PATIENT_NATIONALITY row that is a country
    QString email, contact, mobile, notes;
};

class InsuranceStore {
public:
    // The countries (rows whose own id is their country id), by name.
    CodeNames countries();
    // Every insurer but insurer 1, by name, with its country's name.
    QueryRows list();
    std::optional<Insurer> get(qint64 id);
    void insert(const Insurer& insurer);
    void update(const Insurer& insurer);
};
