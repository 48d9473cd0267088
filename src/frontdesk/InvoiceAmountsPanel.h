#pragma once
// The invoice's amounts beside its lines: the fees, the discount and the paid
// amount typed, and the net fee, balance and payment status the invoice computes
// (shown from InvoiceForm's figures).

#include "core/InvoiceFigures.h"
#include "ui/EditMode.h"

#include <QGroupBox>
#include <optional>

class QLineEdit;

class InvoiceAmountsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit InvoiceAmountsPanel(QWidget* parent = nullptr);

    void show(const InvoiceFigures& figures);
    double discount() const;
    Money paid() const;
    // A discount or paid amount that breaks the number rule.
    std::optional<FormRefusal> numberRefusal() const;
    // A loaded invoice's discount and paid amount, or empty boxes for a new one;
    // neither counts as typed.
    void load(double discount, Money paid);
    void clear();
    // A typed value put back by the invoice's rule.
    void setDiscountText(const QString& text);
    void setPaidText(const QString& text);
    void setPaidEditable(bool editable);

signals:
    void discountTyped();
    void paidTyped();

private:
    QLineEdit *fees_, *discount_, *net_, *paid_, *balance_, *status_;
};
