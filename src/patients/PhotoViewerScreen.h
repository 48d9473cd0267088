#pragma once
// Treatment Photos (frmphotos): the photos of one patient as pages of twelve
// thumbnails with their numbers and notes, a preview window
// (frmpreview) for one photo at full size, and Print of the page.

#include "patients/PhotoStore.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The patient whose photographs the viewer shows (its argument).
struct PhotoPatient {
    qint64 id = 0;
};

class PhotoViewerScreen : public QWidget {
    Q_OBJECT
public:
    explicit PhotoViewerScreen(PhotoPatient patient, QWidget* parent = nullptr);

    static constexpr int kSlots = 12;
    int page() const { return page_; }
    int pages() const { return (int(photos_.size()) + kSlots - 1) / kSlots; }
    void next();
    void previous();
    void slotClicked(int slot);
    void print();
    // The preview window while it is open.
    QWidget* preview() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillPage();
    // The thumbnail of a stored picture (96x80, 80x96 or 96x96 by its shape),
    // scaled once while decoding and kept; a null pixmap when it cannot be read.
    QPixmap thumbnail(const QString& file);

    PhotoStore store_;
    QList<Photo> photos_;
    int page_ = 1;
    QHash<QString, QPixmap> thumbnails_;
    QLabel* thumbs_[kSlots];
    QLabel* numbers_[kSlots];
    QLabel* notes_[kSlots];
    QPushButton *previous_, *next_;
    QPointer<QWidget> preview_;
};
