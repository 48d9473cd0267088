#pragma once
// Pictures on screens.

#include <QPixmap>
#include <QString>
#include <functional>

// The picture at path; throws std::runtime_error naming the file and the reason.
QPixmap loadPicture(const QString& path);
// A picture stored in the database under the name its record carries (see
// Locations::pictureBytes); throws std::runtime_error naming it and the reason.
QPixmap loadStoredPicture(const QString& storedName);
// The same decoded at the size scaledSize gives for the picture's own (a large
// photo is never held whole); a null pixmap when it cannot be read.
QPixmap storedThumbnail(const QString& storedName, const std::function<QSize(const QSize&)>& scaledSize);
