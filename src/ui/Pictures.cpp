/*
 * Decodes pictures with QImageReader, either from a file path or from bytes held in the database.
 * Failures in the full loaders become std::runtime_error naming the picture and the reader's
 * reason. The thumbnail path decodes at a smaller size and returns a null pixmap instead of
 * throwing.
 */
#include "ui/Pictures.h"

#include "core/Locations.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <stdexcept>

namespace {

// The picture a reader gives; shown is how the message names it.
QPixmap readPicture(QImageReader& reader, const QString& shown) {
    // Applies the image's orientation metadata, so a photo taken with the camera turned shows
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(
            QStringLiteral("The picture \"%1\" cannot be shown: %2").arg(shown, reader.errorString()).toStdString());
    return QPixmap::fromImage(image);
}

}  // namespace

QPixmap loadPicture(const QString& path) {
    QImageReader reader(path);
    return readPicture(reader, QDir::toNativeSeparators(path));
}

QPixmap loadStoredPicture(const QString& storedName) {
    const QByteArray bytes = Locations::pictureBytes(storedName);
    // No stored bytes is reported as missing from the database, naming the plain file name rather
    // than the stored name.
    if (bytes.isEmpty())
        throw std::runtime_error(QStringLiteral("The picture \"%1\" is not in the clinic's database. Add it again.")
                                     .arg(Locations::plainFileName(storedName))
                                     .toStdString());
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return readPicture(reader, Locations::plainFileName(storedName));
}

QPixmap storedThumbnail(const QString& storedName, const std::function<QSize(const QSize&)>& scaledSize) {
    QBuffer buffer;
    buffer.setData(Locations::pictureBytes(storedName));
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Reads only the header, so bytes that are empty or cannot be read give an invalid size and a
    // null pixmap.
    const QSize size = reader.size();
    if (!size.isValid()) return {};
    // Decodes straight at the smaller size: a 4000×3000 photo for which scaledSize returns 200×150
    // is never held at 4000×3000.
    reader.setScaledSize(scaledSize(size));
    return QPixmap::fromImage(reader.read());
}
