#pragma once
// The statements of the referral sources (reference_id above 0).

#include "ui/NameListScreen.h"

class ReferenceStore : public NameListStore {
public:
    QueryRows list() override;
    QString name(qint64 id) override;
    void insert(const QString& name) override;
    void rename(qint64 id, const QString& name) override;
    QString deleteRefusal(qint64 id) override;
    QString remove(qint64 id) override;
};
