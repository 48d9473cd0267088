#pragma once
// clsHuffman: the backup compressor as the screens use it, over HuffmanCodec.

#include "backup/HuffmanCodec.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class clsHuffman : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replace the buffer by its encoded stream / decoded bytes; throw huffman::Error.
    void EncodeByte(QByteArray& bytes);
    void DecodeByte(QByteArray& bytes);
    // One character per byte (Latin-1) around EncodeByte / DecodeByte.
    QString EncodeString(const QString& text);
    QString DecodeString(const QString& text);

    // Encodes a file into another and tells the user; errors are shown, not thrown.
    // Returns whether the backup file was written.
    bool EncodeFile(const QString& sourceFile, const QString& destFile);
    // Decodes a file into another (written only after decoding succeeded);
    // throws huffman::Error.
    void DecodeFile(const QString& sourceFile, const QString& destFile);
    // Copies a whole file; nothing when the source is missing.
    void CopyFile(const QString& sourceFile, const QString& destFile);

    // Helpers shared with the backup service and the command-line tool.
    static std::vector<std::uint8_t> readWholeFile(const QString& path, const char* source);
    // Replaces the file only when complete, and syncs its folder after the rename;
    // ownerOnly makes it readable by its owner only (backups, copies of patient data).
    static void writeWholeFile(const QString& path, const std::vector<std::uint8_t>& bytes, bool ownerOnly = false);
    static QString describe(const huffman::Error& error);
    // What a failed backup shows: the component's number and description for its
    // own errors, the description of any other.
    static QString failureText(const std::exception& error);

signals:
    void Progress(int Procent);

private:
    huffman::ProgressFn progressFn();
};
