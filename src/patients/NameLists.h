/*
 * Declares the two NameListStore implementations, one for diseases and one for referral sources,
 * each overriding the five operations the shared name-list screen uses. Also declares the
 * factories that pair each store with its screen texts, and the function that registers both
 * screens.
 */
#pragma once
// The diseases and referral-sources lists and their screens.

#include "core/NameListScreen.h"

class DiseaseStore : public NameListStore {
public:
    QString listSql() const override;
    void insert(const QString& name) override;
    void rename(qint64 id, const QString& name) override;
    QString deleteRefusal(qint64 id) override;
    void remove(qint64 id) override;
};

class ReferenceStore : public NameListStore {
public:
    QString listSql() const override;
    void insert(const QString& name) override;
    void rename(qint64 id, const QString& name) override;
    QString deleteRefusal(qint64 id) override;
    void remove(qint64 id) override;
};

// frm_Diseases, "Diseases"
NameListScreen* createDiseasesScreen();
// frm_Reference, "Referral Sources" (reference_id above 0)
NameListScreen* createReferralScreen();

void registerPatientScreens();
