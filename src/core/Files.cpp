/*
 * Provides file helpers: limiting a file to its owner, flushing a folder's entries to disk,
 * copying a file whole, finding a temporary folder only this user can enter, and turning errno
 * values into words for messages. privateTempFolder uses reasonOf for its error text and keeps one
 * fallback folder per process in a static.
 */
#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Files {

bool makePrivate(const QString& path) {
    // Leaves only owner read and write (0600); false when the permissions could not be set.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void syncFolder(const QString& folder) {
    // O_DIRECTORY makes the open fail on anything but a folder; a folder that cannot be opened is
    // skipped without error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void copyFile(const QString& source, const QString& destination) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
    const QByteArray bytes = in.readAll();
    // readAll does not report a failure itself, so the device's error is checked afterwards.
    if (in.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
    QSaveFile out(destination);
    // QSaveFile writes to a temporary file and renames it over the destination only at commit(),
    // so after any failure the destination keeps its old content.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(destination, out.errorString()).toStdString());
}

namespace {

// A real folder (not a link), this user's, that nobody else may enter.
bool ownPrivateFolder(const QString& path) {
    struct stat st {};
    // lstat does not follow links, so a link reports as a link and fails the S_ISDIR test.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    // The permission bits must be exactly 0700: 0750 or 0711 is refused.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
}

}  // namespace

QString privateTempFolder() {
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString path = QDir(temp).filePath(QStringLiteral("harborlind-%1").arg(::getuid()));
    // Made with mode 0700 from the start: never open to others, even for a moment.
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    if (ownPrivateFolder(path)) return path;
    // Someone else's, a link, or open to others: a folder of this process's own instead.
    static QString own;
    // The fallback is checked again on every call before it is reused.
    if (!own.isEmpty() && ownPrivateFolder(own)) return own;
    QByteArray pattern = QFile::encodeName(QDir(temp).filePath(QStringLiteral("harborlind-%1-XXXXXX").arg(::getuid())));
    // mkdtemp replaces XXXXXX in place and creates the folder with mode 0700, so pattern then
    // holds the real name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error(QStringLiteral("No private temporary folder can be made in \"%1\": %2. Ask who "
                                                "looks after this computer.")
                                     .arg(temp, reasonOf(errno))
                                     .toStdString());
    std::fprintf(stderr, "harborlind: the temporary folder \"%s\" is not this user's private folder; using \"%s\"\n",
                 qPrintable(path), pattern.constData());
    own = QFile::decodeName(pattern);
    return own;
}

QString reasonOf(int error) {
    switch (error) {
        case ENOSPC: return QStringLiteral("the disk is full");
        case EDQUOT: return QStringLiteral("this user's share of the disk is used up");
        case EROFS: return QStringLiteral("the disk can only be read");
        case EACCES:
        case EPERM: return QStringLiteral("this user may not write there");
        case ENOENT: return QStringLiteral("the folder does not exist");
        case ENOTDIR: return QStringLiteral("part of the path is not a folder");
        case EIO: return QStringLiteral("the disk reported a fault");
        case ENAMETOOLONG: return QStringLiteral("the name is too long");
        case EISDIR: return QStringLiteral("a folder has that name");
        // Lowercased to read inside sentences such as "Cannot write ...: reason".
        default: return QString::fromLocal8Bit(std::strerror(error)).toLower();
    }
}

}  // namespace Files
