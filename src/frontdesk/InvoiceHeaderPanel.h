#pragma once
// The invoice's own fields on the left of the screen: patient, doctor and his
// speciality, insurer and the patient's insurance number, date, invoice number,
// payment mode, the employee who made it, notes. It fills its lists from the
// store and says when the doctor or insurer changes (the lines billed depend on
// both); the screen decides what is usable through setState().

#include "frontdesk/InvoiceStore.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class InvoiceHeaderPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceHeaderPanel(InvoiceStore& store, QWidget* parent = nullptr);

    QLineEdit* patientBox() const { return patient_; }

    // A new invoice: every list filled again, today, the number proposed when
    // numbering is automatic.
    void clear(const Numbering& numbering);
    // A picked patient: his doctor, his insurers and insurance number.
    void showPatient(const InvoicePatient& p);
    void clearPatient();
    void load(const StoredInvoice& stored);

    // Number, doctor, insurer, date, payment mode, made by and notes as typed.
    void read(Invoice& inv) const;
    // An insurer other than "None" is chosen: the insurance number is required.
    bool insured() const;
    // "Select" as doctor or insurer: nothing to bill yet.
    bool billable() const;

    struct State {
        bool invoiceEditable = true;
        bool numberTyped = true;
        bool insuranceRequired = false;
    };
    void setState(const State& s);

signals:
    // The doctor or insurer changed: the lines billed are read again.
    void billingChanged();
    // Payment mode or made by changed.
    void changed();

private:
    void doctorChosen();
    void insurerChosen();
    void fillInsurers(qint64 insurer);

    InvoiceStore& store_;
    // Set while several boxes are filled at once: one billingChanged at the end.
    bool quiet_ = false;
    QString insuranceNumber_;  // the patient's; shown while he is insured
    QLineEdit *patient_, *speciality_, *insuranceNo_, *invoiceNo_, *notes_;
    QComboBox *doctor_, *insurer_, *payMode_, *madeBy_;
    QDateEdit* date_;
    QLabel* insuranceStar_;
};
