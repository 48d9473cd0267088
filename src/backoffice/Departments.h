/*
 * Declares the speciality store's NameListStore overrides and the factory for its screen;
 * deleteRefusal returns an empty string when a delete may go ahead.
 */
#pragma once
// The specialities list (frm_Departments) and its screen.

#include "core/NameListScreen.h"

class DepartmentStore : public NameListStore {
public:
    QString listSql() const override;
    void insert(const QString& name) override;
    void rename(qint64 id, const QString& name) override;
    QString deleteRefusal(qint64 id) override;
    void remove(qint64 id) override;
};

NameListScreen* createSpecialitiesScreen();
