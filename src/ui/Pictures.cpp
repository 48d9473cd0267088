#include "ui/Pictures.h"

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
