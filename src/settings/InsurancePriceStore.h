#pragma once
// The statements of Insurance Price: what each insurer pays for a treatment, one
// row per treatment and insurer (a unique index backs the rule).

#include "core/Db.h"
#include "core/Format.h"

#include <QList>
#include <optional>

struct InsurancePrice {
    qint64 speciality = 0, treatment = 0, insurer = 0;
    Money price;
};

struct InsurancePriceFilter {
    qint64 speciality = 0, treatment = 0, insurer = 0;  // 0: all
};

class InsurancePriceStore {
public:
    explicit InsurancePriceStore(DbConnection& connection = db()) : db_(connection) {}

    CodeNames specialities();
    CodeNames treatments(qint64 speciality);
    // Every insurer but insurer 1 ("None"), by name.
    CodeNames insurers();
    QueryRows list(const InsurancePriceFilter& filter = {});
    std::optional<InsurancePrice> get(qint64 treatment, qint64 insurer);

    // The price for every insurer given, all or nothing: false (nothing stored)
    // when one of them already has a price for the treatment.
    bool insert(qint64 treatment, const QList<qint64>& insurers, Money price);
    // Replaces the insurer's price for the treatment, in one transaction.
    void update(qint64 treatment, qint64 insurer, Money price);
    void remove(qint64 treatment, qint64 insurer);

private:
    DbConnection& db_;
};
