/*
 * Wraps the byte-level huffman codec for the screens. EncodeByte and DecodeByte hand a QByteArray
 * to huffman::encode/decode as a span and replace it with the result, reporting progress through
 * the Progress signal. The string variants go through Latin-1 around them. The file variants
 * delegate to Backup in plain mode. The static whole-file helpers read a file of under 2 GiB into
 * memory and write one back through QSaveFile.
 */
#include "backup/Huffman.h"

#include "backup/Backup.h"

#include "core/Files.h"
#include "core/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Each call builds a callback that captures this, so the codec's percentages are emitted as
// Progress on this object; the callback must not outlive it.
huffman::ProgressFn clsHuffman::progressFn() {
    return [this](int percent) { emit Progress(percent); };
}

void clsHuffman::EncodeByte(QByteArray& bytes) {
    const auto out = huffman::encode(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, progressFn());
    bytes = QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

void clsHuffman::DecodeByte(QByteArray& bytes) {
    const auto out = huffman::decode(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, progressFn());
    bytes = QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

QString clsHuffman::EncodeString(const QString& text) {
    // Each encoded byte becomes one character from 0 to 255, so DecodeString of EncodeString's
    // result gets back the same bytes; characters outside Latin-1 do not survive the conversion.
    QByteArray bytes = text.toLatin1();
    EncodeByte(bytes);
    return QString::fromLatin1(bytes);
}

QString clsHuffman::DecodeString(const QString& text) {
    QByteArray bytes = text.toLatin1();
    DecodeByte(bytes);
    return QString::fromLatin1(bytes);
}

std::vector<std::uint8_t> clsHuffman::readWholeFile(const QString& path, const char* source) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw huffman::Error(source, "Source file does not exist");
    const qint64 size = file.size();
    // This is the same 2 GiB bound the codec enforces, checked before the buffer is allocated.
    if (size > std::numeric_limits<std::int32_t>::max())
        throw huffman::Error(source, "The file is too large (2 GiB or more)");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and yields an empty vector; a short read is an error, not a
    // truncated result.
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size)
        throw huffman::Error(source, "The file could not be read: " + file.errorString().toStdString());
    return bytes;
}

void clsHuffman::writeWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes, bool ownerOnly) {
    // Written beside the destination and renamed over it: a failure leaves the old file.
    QSaveFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly);
    // Permissions are set on the temporary file right after opening, before any data is written.
    if (opened && ownerOnly) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        throw huffman::Error(
            "clsHuffman.WriteFile()",
            "The file \"" + path.toStdString() + "\" could not be written: " + file.errorString().toStdString());
    // The folder is synced after the commit so that the rename itself reaches the disk.
    Files::syncFolder(QFileInfo(path).absolutePath());
}

QString clsHuffman::describe(const huffman::Error& error) {
    return QString::fromStdString(error.description());
}

QString clsHuffman::failureText(const std::exception& error) {
    // The number as the old components reported it (a negative 32-bit number).
    if (const auto* own = dynamic_cast<const huffman::Error*>(&error))
        return QStringLiteral("%1\n%2").arg(qint32(own->number())).arg(describe(*own));
    return QStringLiteral("%1\n%2").arg(qint32(huffman::kErrorNumber)).arg(errorDescription(error));
}

bool clsHuffman::EncodeFile(const QString& sourceFile, const QString& destFile) {
    try {
        // The final true selects plain: the bare stream is written, with no trailer.
        Backup::encodeBackupFile(sourceFile, destFile, progressFn(), true);
        showMessage(
            QStringLiteral("Your database is now Backed up and saved.\nRemember to Back your database everyday"));
        return true;
    } catch (const std::exception& e) {
        showMessage(failureText(e));
    }
    return false;
}

void clsHuffman::DecodeFile(const QString& sourceFile, const QString& destFile) {
    // Errors propagate to the caller, unlike in EncodeFile.
    Backup::decodeBackupFile(sourceFile, destFile, progressFn(), true);
}

void clsHuffman::CopyFile(const QString& sourceFile, const QString& destFile) {
    if (!QFileInfo(sourceFile).isFile()) return;
    // The copy does not request ownerOnly, so the destination gets QSaveFile's default
    // permissions.
    writeWholeFile(destFile, readWholeFile(sourceFile, "clsHuffman.CopyFile()"));
}
