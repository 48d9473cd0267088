/*
 * Shows one patient's photos, read once in the constructor, as pages of kSlots thumbnails laid out
 * three to a row. next and previous move page_ and call fillPage, which empties every slot and
 * fills it from photos_ through the thumbnail cache. A click on a thumbnail reaches slotClicked
 * through the event filter and shows the full picture in one preview window, reused while it stays
 * open. Print renders this widget onto a printer or into a PDF file.
 */
#include "patients/PhotoViewerScreen.h"

#include "core/Locations.h"
#include "core/Messages.h"
#include "ui/FormRows.h"
#include "ui/Pictures.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Landscape, square or portrait by the picture's sides: 4000x3000 gives 96x80, 3000x4000 gives
// 80x96.
QSize thumbnailSize(const QSize& picture) {
    if (picture.height() < picture.width()) return {96, 80};
    if (picture.height() == picture.width()) return {96, 96};
    return {80, 96};
}

}  // namespace

PhotoViewerScreen::PhotoViewerScreen(PhotoPatient patient, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmphotos"));
    setWindowTitle(QStringLiteral("Treatment Photos"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto* menu = new QMenuBar(this);
    QAction* printAction = menu->addAction(QStringLiteral("Print"));
    printAction->setObjectName(QStringLiteral("Print"));
    QAction* closeAction = menu->addAction(QStringLiteral("Close"));
    closeAction->setObjectName(QStringLiteral("close"));
    connect(printAction, &QAction::triggered, this, &PhotoViewerScreen::print);
    // Close also closes the parent widget when there is one, the window that hosts the viewer.
    connect(closeAction, &QAction::triggered, this, [this] {
        if (parentWidget()) parentWidget()->close();
        close();
    });

    auto* hint = new QLabel(QStringLiteral("Click on the photo to view in bigger size"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < kSlots; ++i) {
        numbers_[i] = new QLabel(this);
        numbers_[i]->setObjectName(QStringLiteral("lblno_%1").arg(i));
        numbers_[i]->setAlignment(Qt::AlignCenter);
        thumbs_[i] = new QLabel(this);
        thumbs_[i]->setObjectName(QStringLiteral("Imgpreview_%1").arg(i));
        // Room for the largest thumbnail (96 pixels) and a frame, so that four rows fit the window.
        thumbs_[i]->setFixedSize(128, 102);
        thumbs_[i]->setAlignment(Qt::AlignCenter);
        thumbs_[i]->setFrameShape(QFrame::Box);
        thumbs_[i]->setCursor(Qt::PointingHandCursor);
        thumbs_[i]->installEventFilter(this);
        notes_[i] = new QLabel(this);
        notes_[i]->setObjectName(QStringLiteral("lbldate_%1").arg(i));
        notes_[i]->setAlignment(Qt::AlignCenter);
        // Captions keep their line when empty: the window's size never depends on the page.
        numbers_[i]->setMinimumHeight(numbers_[i]->fontMetrics().height());
        notes_[i]->setMinimumHeight(notes_[i]->fontMetrics().height());
        // Each row of three slots takes three grid rows, number, thumbnail and notes: slot 7 goes
        // to column 1, its number in grid row 6 and its thumbnail in row 7.
        const int row = (i / 3) * 3, column = i % 3;
        grid->addWidget(numbers_[i], row, column);
        grid->addWidget(thumbs_[i], row + 1, column, Qt::AlignCenter);
        grid->addWidget(notes_[i], row + 2, column);
    }
    grid->setVerticalSpacing(0);
    // Previous stays hidden until Next is first pressed; Next shows only when there is more than
    // one page.
    previous_ = namedButton(QStringLiteral("< Prev"), QStringLiteral("Command2"), this);
    next_ = namedButton(QStringLiteral("Next >"), QStringLiteral("Command1"), this);
    previous_->hide();
    next_->hide();
    auto* paging = new QHBoxLayout;
    paging->addStretch();
    paging->addWidget(previous_);
    paging->addWidget(next_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->setMenuBar(menu);
    layout->addWidget(hint);
    layout->addLayout(grid);
    layout->addLayout(paging);
    layout->addStretch();
    connect(next_, &QPushButton::clicked, this, &PhotoViewerScreen::next);
    connect(previous_, &QPushButton::clicked, this, &PhotoViewerScreen::previous);

    try {
        // On an error photos_ stays empty and the page shows blank slots.
        photos_ = store_.photosOf(patient.id);
    } catch (const std::exception& e) {
        showError(e);
    }
    next_->setVisible(photos_.size() > kSlots);
    fillPage();
}

QPixmap PhotoViewerScreen::thumbnail(const QString& file) {
    // Keyed by the stored name; a null pixmap is kept too, so an unreadable picture is not decoded
    // again when its page returns.
    const auto cached = thumbnails_.constFind(file);
    if (cached != thumbnails_.constEnd()) return *cached;
    const QPixmap thumb = storedThumbnail(file, thumbnailSize);
    thumbnails_.insert(file, thumb);
    return thumb;
}

void PhotoViewerScreen::fillPage() {
    const WaitCursor wait;
    // Every slot is emptied first, so nothing of another page or patient stays.
    for (int i = 0; i < kSlots; ++i) {
        thumbs_[i]->clear();
        numbers_[i]->clear();
        notes_[i]->clear();
    }
    for (int i = 0; i < kSlots; ++i) {
        // The photo index of the slot: page 2, slot 0 is photo 12, and the loop stops at the first
        // slot past the end.
        const qsizetype at = qsizetype(page_ - 1) * kSlots + i;
        if (at >= photos_.size()) break;
        const Photo& p = photos_[at];
        numbers_[i]->setText(QString::number(p.number));
        notes_[i]->setText(p.notes);
        // Both an empty name and an unreadable picture show the text instead.
        const QPixmap thumb = p.file.isEmpty() ? QPixmap() : thumbnail(p.file);
        if (thumb.isNull()) {
            thumbs_[i]->setText(QStringLiteral("No picture"));
        } else {
            thumbs_[i]->setPixmap(thumb);
        }
        // The window stays responsive while a page of large photos loads.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void PhotoViewerScreen::next() {
    previous_->show();
    // pages() rounds up: 13 photos make 2 pages, so Next on page 2 does nothing.
    if (page_ >= pages()) return;
    ++page_;
    fillPage();
}

void PhotoViewerScreen::previous() {
    // Page 1 is the floor.
    if (page_ <= 1) return;
    --page_;
    fillPage();
}

bool PhotoViewerScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse release on one of the thumbnail labels is consumed; everything else passes on.
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < kSlots; ++i)
            if (watched == thumbs_[i]) {
                slotClicked(i);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void PhotoViewerScreen::slotClicked(int slot) {
    // slotClicked is public, so the slot is range-checked here as well as the index; an empty or
    // blank file name ignores the click.
    const qsizetype at = qsizetype(page_ - 1) * kSlots + slot;
    if (slot < 0 || slot >= kSlots || at >= photos_.size() || photos_[at].file.trimmed().isEmpty()) return;
    const Photo& p = photos_[at];
    QPixmap image;
    try {
        // A failed load shows the error and leaves any open preview as it was.
        image = loadStoredPicture(p.file);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!preview_) {
        // A window without a parent; WA_DeleteOnClose deletes it on close, and preview_, a
        // QPointer, then turns null, so the next click builds a new one.
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("frmpreview"));
        window->setWindowTitle(QStringLiteral("Preview"));
        auto* scroll = new QScrollArea(window);
        auto* pictureBox = new QLabel;
        pictureBox->setObjectName(QStringLiteral("Picture1"));
        scroll->setWidget(pictureBox);
        scroll->setWidgetResizable(false);
        auto* notes = new QLabel(window);
        notes->setObjectName(QStringLiteral("lblnotes"));
        auto* closeButton = namedButton(QStringLiteral("Close"), QStringLiteral("cmdclose"), window);
        connect(closeButton, &QPushButton::clicked, window, &QWidget::close);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(scroll, 1);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(notes, 1);
        bottom->addWidget(closeButton);
        layout->addLayout(bottom);
        // The viewer's own window goes with it.
        connect(this, &QObject::destroyed, window, &QWidget::close);
        preview_ = window;
    }
    // The labels are found by the object names given above, on a new or a reused window alike.
    auto* pictureBox = preview_->findChild<QLabel*>(QStringLiteral("Picture1"));
    pictureBox->setPixmap(image);
    pictureBox->adjustSize();
    preview_->findChild<QLabel*>(QStringLiteral("lblnotes"))->setText(p.notes);
    // Margins of 40 and 80 pixels around the picture, bounded by 90% of the available screen, or
    // by 1200x800 when the widget has no screen: an 800x600 picture gives 840x680.
    const QSize room = screen() ? screen()->availableSize() * 0.9 : QSize(1200, 800);
    preview_->resize(QSize(image.width() + 40, image.height() + 80).boundedTo(room));
    preview_->show();
    preview_->raise();
}

void PhotoViewerScreen::print() {
    if (askQuestion(QStringLiteral("Do you want to print the photo(s)?")) != Answer::Yes) return;
    try {
        QPrinter printer(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            // No printer on this machine: the page goes to a PDF file.
            const QString path =
                messages().saveFile(QStringLiteral("Print the photos to a PDF file"),
                                    QDir::home().filePath(QStringLiteral("photos.pdf")), QStringLiteral("PDF (*.pdf)"));
            // An empty path means the save dialog was cancelled, and nothing is printed.
            if (path.isEmpty()) return;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        } else {
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted) return;
        }
        QPainter painter;
        if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started.");
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        // The smaller ratio fits the whole widget on the page without distortion: a 4800x6600 page
        // and a 480x600 widget give min(10, 11) = 10.
        const double scale = std::min(page.width() / width(), page.height() / height());
        painter.scale(scale, scale);
        // The widget as it is on screen, so only the current page is printed.
        render(&painter);
        painter.end();
    } catch (const std::exception& e) {
        showError(e);
    }
}
