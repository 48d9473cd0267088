#pragma once
// Invoices (frm_invoice): issues, changes and deletes invoices (upper half), takes
// balance payments and refunds with the payment history (the "Balance Payment"
// panel), and finds and prints invoices (the search area, lower half). Opened
// from the menu, or by the day planner for an appointment (InvoiceForAppointment).
//
// The search area is InvoiceSearchPanel; the invoice's rules are InvoiceForm.

#include "frontdesk/InvoiceForm.h"
#include "frontdesk/InvoiceStore.h"
#include "ui/EditMode.h"
#include "ui/Grid.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class BalancePaymentPanel;
class InvoiceAmountsPanel;
class InvoiceHeaderPanel;
class InvoiceSearchPanel;
class PopupSearch;
class TreatmentLines;

// The appointment whose visit the invoice is made for (its argument, from the
// booking dialog); an invoice saved in this window marks that visit invoiced.
struct InvoiceForAppointment {
    qint64 appointmentId = 0;
};

class InvoiceScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceScreen(InvoiceForAppointment appointment = {}, QWidget* parent = nullptr);
    qint64 appointmentId() const { return appointmentId_; }
    QSize sizeHint() const override;

    void newInvoice();
    void save();
    void edit();
    void remove();
    void printInvoice();

private:
    void buildInvoice();
    void loadAppointment(qint64 appointment);
    // The visit this window invoices, for as long as it is open; 0 when none.
    const qint64 appointmentId_;

    // Invoice part.
    void showPatient(const InvoicePatient& p);
    void patientPicked(QLineEdit* box, int row);
    void loadTreatments();
    // The controls' values into the form, then its figures and state onto them:
    // the one routine that sets the invoice's control states.
    void readTyped();
    void applyState();
    void discountChanged();
    void paidChanged();
    // Save and Edit of the invoice itself: the form's check, one write of the store.
    void write(EditMode mode);

    // Payments part.
    // "Invoice", and "Balance Payment" for an invoice with a balance; shows "Invoice".
    void setScreenTypes(bool balancePayment);
    void screenTypeChosen();
    void showPaymentHistory(qint64 invoice);
    void storeBalancePayment();
    bool balancePaymentShown() const;

    // A listed invoice picked in the search area; 0 starts a new one.
    void loadInvoice(qint64 id);

    InvoiceStore store_;
    InvoiceForm form_;
    bool applying_ = false;

    // Invoice part.
    InvoiceHeaderPanel* header_;
    PopupSearch* popup_;
    TreatmentLines* treatments_;
    QStackedWidget* panels_;
    InvoiceAmountsPanel* amounts_;
    QPushButton *add_, *save_, *modify_, *view_, *delete_;

    // Payments part.
    QComboBox* screenType_;
    BalancePaymentPanel* payment_;

    InvoiceSearchPanel* search_;
    class UnsavedGuard* unsaved_ = nullptr;
};
