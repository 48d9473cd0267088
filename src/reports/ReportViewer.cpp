/*
 * Builds the requested report once, when the viewer is constructed, and keeps it as document_. The
 * preview, Print and Export PDF all draw from that same document, and nothing queries the database
 * again. The preview asks for pages through paintRequested, which calls paint, and the page label
 * follows each repaint. When building fails, the error is shown and the preview is hidden. The
 * request is still recorded for lastReportRun.
 */
#include "reports/ReportViewer.h"

#include "core/Messages.h"
#include "core/ScreenKeys.h"
#include "core/Session.h"
#include "reports/Catalogue.h"
#include "reports/ReportBuilder.h"
#include "ui/ScreenHost.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace Reports {

namespace {
// A function-local static, built on first use and shared by every viewer for the rest of the
// program; lastReportRun returns a reference to it.
ReportRequest& lastRun() {
    static ReportRequest run;
    return run;
}
}  // namespace

ReportViewer::ReportViewer(const ReportRequest& request, QWidget* parent)
    : QDialog(parent), preview_(nullptr), pageLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("frm_Report"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    const ReportDefinition* def = reportDefinition(request.Number);
    // Falls back to the application title when the catalogue has no definition for the request's
    // number.
    setWindowTitle(def ? def->caption : session().AppTitle);

    QString error;
    {
        const WaitCursor wait;
        try {
            // On a server session an empty path is passed, which makes the report store read the
            // working database itself; otherwise the working database file's path is passed.
            document_ = buildReport(request, session().onServer() ? QString() : session().workingDatabasePath(),
                                    session().ClinicName);
        } catch (const std::exception& e) {
            error = errorDescription(e);
        }
    }
    // Shown with the normal cursor back.
    if (!error.isEmpty()) showMessage(error, MessageIcon::Information);
    // Recorded after the attempt whether or not the build succeeded, so a failed run is still the
    // last run.
    lastRun() = request;

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbViewer"));
    preview_ = new QPrintPreviewWidget(this);
    preview_->setObjectName(QStringLiteral("CRT_VIEWER"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(preview_, 1);

    // Each button gets an object name as well as its text, and its slot is connected to triggered.
    auto action = [tools](const QString& text, const char* name, auto slot) {
        QAction* a = tools->addAction(text);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, slot);
        return a;
    };
    action(QStringLiteral("Print..."), "cmdPrint", [this] { print(); });
    action(QStringLiteral("Export PDF..."), "cmdExportPdf", [this] { exportPdfAsked(); });
    tools->addSeparator();
    action(QStringLiteral("Zoom In"), "cmdZoomIn", [this] { preview_->zoomIn(); });
    action(QStringLiteral("Zoom Out"), "cmdZoomOut", [this] { preview_->zoomOut(); });
    action(QStringLiteral("Fit Width"), "cmdFitWidth", [this] { preview_->fitToWidth(); });
    action(QStringLiteral("Whole Page"), "cmdFitPage", [this] { preview_->fitInView(); });
    tools->addSeparator();
    // Preview pages are numbered from 1, so First is 1 and Last is pageCount().
    action(QStringLiteral("First"), "cmdFirstPage", [this] { preview_->setCurrentPage(1); });
    action(QStringLiteral("Previous"), "cmdPreviousPage",
           [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
    action(QStringLiteral("Next"), "cmdNextPage", [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    action(QStringLiteral("Last"), "cmdLastPage", [this] { preview_->setCurrentPage(preview_->pageCount()); });
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    tools->addSeparator();
    tools->addWidget(pageLabel_);
    for (QAction* a : tools->actions())
        if (a->objectName() != QLatin1String("cmdZoomIn") && !a->isSeparator()) a->setEnabled(document_ != nullptr);

    if (document_) {
        // Any orientation other than Landscape is shown as Portrait.
        preview_->setOrientation(document_->orientation == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
        // Connected only when there is a document; without one the preview never asks for pages.
        connect(preview_, &QPrintPreviewWidget::paintRequested, this, &ReportViewer::paint);
        connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ReportViewer::updatePageLabel);
    } else {
        preview_->hide();
    }
    // The 1000 by 760 size is the one restored when the maximised window is un-maximised.
    resize(1000, 760);
    setWindowState(windowState() | Qt::WindowMaximized);
}

ReportViewer::~ReportViewer() = default;

// Runs on every preview refresh: it applies the report's page layout to the preview's printer and
// paints all pages again. The label is then updated because the page count may have changed.
void ReportViewer::paint(QPrinter* printer) {
    if (!document_) return;
    printer->setPageLayout(document_->pageLayout());
    QPainter painter(printer);
    document_->paintAll(painter, printer);
    updatePageLabel();
}

void ReportViewer::updatePageLabel() {
    pageLabel_->setText(QStringLiteral("  Page %1 of %2  ").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

// Returns false when there is no document, or when writing fails, after showing the error.
bool ReportViewer::exportPdf(const QString& path) {
    if (!document_) return false;
    try {
        writePdf(*document_, path);
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

void ReportViewer::exportPdfAsked() {
    if (!document_) return;
    // The suggested name is the caption in lower case, e.g. "Daily Collection" gives "daily
    // collection.pdf".
    const QString path =
        messages().saveFile(QStringLiteral("Export PDF"), document_->caption.toLower() + QStringLiteral(".pdf"),
                            QStringLiteral("PDF files (*.pdf)"));
    // An empty path means the dialog was cancelled. The extension test ignores case, so "out.PDF"
    // is kept as it is and "out" becomes "out.pdf".
    if (!path.isEmpty()) exportPdf(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + ".pdf");
}

void ReportViewer::print() {
    if (!document_) return;
    // Printing uses its own high-resolution printer with the report's page layout. A cancelled
    // dialog returns before anything is painted.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(document_->pageLayout());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    document_->paintAll(painter, &printer);
}

void showReport(const ReportRequest& request, bool modal) {
    // A new request replaces a viewer still open from an earlier one.
    screenHost().openWith(ScreenKey::ReportViewer, request, modal);
}

const ReportRequest& lastReportRun() {
    return lastRun();
}

}  // namespace Reports
