#pragma once
// The statements of Treatments: the price list, one row per treatment and speciality.

#include "core/Db.h"
#include "core/Format.h"

#include <QList>
#include <QString>
#include <optional>

struct Treatment {
    qint64 id = 0;
    QString name;
    Money price;
    qint64 speciality = 0;
};

struct TreatmentFilter {
    QString name;  // anywhere in the name, any letter case
    qint64 speciality = 0;
};

class TreatmentStore {
public:
    QueryRows list(const TreatmentFilter& filter = {});
    // Every speciality but "None".
    CodeNames specialities();
    std::optional<Treatment> get(qint64 id);

    // Adds the treatment to every speciality given, all or nothing: false (and
    // nothing stored) when one of them already has the name in any letter case.
    bool insert(const QString& name, Money price, const QList<qint64>& specialities);
    // False (and nothing stored) when another treatment of the speciality has the name.
    bool update(const Treatment& t);
};
