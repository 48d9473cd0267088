#pragma once
// The report viewer (frm_Report): previews the requested report with zoom and
// page navigation, prints it and exports it as PDF.

#include "reports/ReportDocument.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace Reports {

class ReportViewer : public QDialog {
    Q_OBJECT
public:
    // Loads ReportRequest from the working database; an error is shown and the
    // window stays empty. Afterwards the formula and parameters are emptied.
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;
    ReportDocument* document() const { return document_.get(); }
    bool exportPdf(const QString& path);
    void exportPdfAsked();
    void print();

private:
    void paint(QPrinter* printer);
    void updatePageLabel();

    std::unique_ptr<ReportDocument> document_;
    QPrintPreviewWidget* preview_;
    QLabel* pageLabel_;
};

// Shows the report of ReportRequest in a new viewer (replacing an open one).
void showReport(bool modal = false);

// What a viewer last loaded: the report number and the selection formula it ran.
struct ReportRun {
    int number = 0;
    QString formula;
};
const ReportRun& lastReportRun();

}  // namespace Reports
