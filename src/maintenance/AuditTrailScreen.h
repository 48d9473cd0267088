#pragma once
// Audit Trail (System Task): who added, changed, deleted, viewed or printed what,
// and every login, filtered by login, patient, table, action and days; printed
// as report 29; "Check the audit trail" recomputes every seal of the chain.

#include "core/AuditStore.h"
#include "maintenance/AuditTrailForm.h"
#include "ui/Grid.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class PopupSearch;

class AuditTrailScreen : public QWidget {
    Q_OBJECT
public:
    explicit AuditTrailScreen(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void search();
    void print();
    void checkTrail();

private:
    void readTyped();
    void fillChoices();

    AuditStore store_;
    AuditTrailForm form_;
    qint64 patient_ = 0;  // picked in the pop-up; 0 for every patient
    QComboBox *login_, *table_, *action_;
    QLineEdit* patientBox_;
    PopupSearch* popup_;
    QDateEdit *from_, *to_;
    Grid* grid_;
};
