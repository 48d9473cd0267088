#pragma once
// The "Balance Payment" panel of the invoice screen: what is owed on the loaded
// invoice, what the patient or the insurer pays now (or the refund of an overpaid
// invoice), the balance and status that leaves, and the payment history beside
// it. The figures come from InvoiceForm; the amounts typed go back through
// payingChanged.

#include "core/Format.h"
#include "frontdesk/InvoiceForm.h"
#include "ui/Grid.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class BalancePaymentPanel : public QGroupBox {
    Q_OBJECT
public:
    // parent: the screen, over which the "..." button drops the payment history.
    explicit BalancePaymentPanel(QWidget* parent);

    // Nothing loaded: empty amounts, today, no insurer's share.
    void clear();
    // A loaded invoice: an insured one is paid by the insurer first.
    void prepare(bool owing, bool insured);
    void show(const InvoiceForm::BalancePayment& figures);
    Money patientPaying() const;
    Money insurerPaying() const;
    // A paying amount that breaks the number rule.
    std::optional<FormRefusal> numberRefusal() const;
    bool insurerPays() const;
    QDate date() const;
    // The loaded invoice's payments (none for 0), read by readRows.
    void showHistory(qint64 invoice, const std::function<QueryRows()>& readRows);
    void hideHistory();

signals:
    void payingChanged();

private:
    void insurerPaysClicked();

    Grid* history_;
    QLineEdit *owed_, *patient_, *insurer_, *after_, *status_;
    QCheckBox* insurerPays_;
    QDateEdit* date_;
    QLabel* minus_;
    QPushButton* viewHistory_;
};
