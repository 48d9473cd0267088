#pragma once
// The search area of the invoice screen: its filters, the invoice list with the
// totals under their columns, and the invoice and balance lists in print. A row
// picked hands its invoice to the screen (invoicePicked); the patient box's
// pop-up is the screen's (it attaches to patientBox()).

#include "frontdesk/InvoiceStore.h"
#include "ui/Grid.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class InvoiceSearchPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceSearchPanel(InvoiceStore& store, QWidget* parent = nullptr);

    // The drop-downs read again, keeping what each showed.
    void refill();
    // Every invoice of the dates shown.
    void listPeriod();
    // The filters' invoices; says so when there is none.
    void search();
    void print(bool balance);
    QLineEdit* patientBox() const { return sPatient_; }
    void setPatientText(const QString& text);

signals:
    void invoicePicked(qint64 id);  // 0: an empty row

private:
    void searchDoctorChosen();
    void datesChanged();
    void listInvoices(const InvoiceFilter& filter);
    InvoiceFilter searchFilter() const;
    QString reportFilter() const;
    void placeTotals();
    // Each total's box and the list column it stands under.
    QList<std::pair<QLineEdit*, int>> totals() const;
    void updatePrintBalance();

    InvoiceStore& store_;
    QLineEdit* sPatient_;
    QComboBox *sDoctor_, *sTreatment_, *sInsurer_, *sMode_, *sStatus_, *groupBy_;
    QDateEdit *dateFrom_, *dateTo_;
    QPushButton *search_, *print_, *printBalance_;
    Grid* invoices_;
    QWidget* totalsRow_;
    QLineEdit *totFees_, *totNet_, *totPaid_, *totInsPaid_, *totBalance_;
};
