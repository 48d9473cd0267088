#pragma once
// Pictures on screens.

#include <QPixmap>
#include <QString>

// The picture at path; throws std::runtime_error naming the file and the reason.
QPixmap loadPicture(const QString& path);
