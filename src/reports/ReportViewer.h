#pragma once
// The report viewer (frm_Report): previews the requested report with zoom and
// page navigation, prints it and exports it as PDF.

#include "core/Requests.h"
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
    // Loads the requested report from the working database; an error is shown and
    // the window stays empty.
    explicit ReportViewer(const ReportRequest& request, QWidget* parent = nullptr);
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

// Shows the report in a new viewer (replacing an open one).
void showReport(const ReportRequest& request, bool modal = false);

// What a viewer last loaded (the report, its selection formula and parameters).
const ReportRequest& lastReportRun();

}  // namespace Reports
