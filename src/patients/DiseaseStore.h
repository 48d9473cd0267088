/*
 * Declares the diseases table's store, overriding NameListStore's six hooks: list, name lookup,
 * insert, rename, delete check and delete.
 */
#pragma once
// The statements of the diseases list.

#include "ui/NameListScreen.h"

class DiseaseStore : public NameListStore {
public:
    QueryRows list() override;
    QString name(qint64 id) override;
    void insert(const QString& name) override;
    void rename(qint64 id, const QString& name) override;
    QString deleteRefusal(qint64 id) override;
    QString remove(qint64 id) override;
};
