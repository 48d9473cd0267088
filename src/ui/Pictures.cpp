#include "ui/Pictures.h"

#include "ui/Grid.h"

#include <QDir>
#include <QImageReader>
#include <stdexcept>

QPixmap loadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("The picture \"%1\" cannot be shown: %2")
                                     .arg(QDir::toNativeSeparators(path), reader.errorString())
                                     .toStdString());
    return QPixmap::fromImage(image);
}

void showBelow(Grid* popup, QWidget* box, int minWidth) {
    QWidget* screen = popup->parentWidget();
    const QPoint below = box->mapTo(screen, QPoint(0, box->height()));
    const int width = std::min(std::max(box->width(), minWidth), screen->width() - 8);
    const int x = std::clamp(below.x(), 4, std::max(4, screen->width() - width - 4));
    popup->setGeometry(x, below.y() + 1, width, std::min(220, std::max(80, screen->height() - below.y() - 4)));
    popup->show();
    popup->raise();
}
