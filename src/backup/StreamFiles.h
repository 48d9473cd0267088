#pragma once
// Files as the stream codec reads and writes them: a window of a few MiB sliding
// over the input, and an output written in pieces beside its destination and put
// in place only when committed. Memory stays the same whatever the file's size.

#include "backup/HuffmanCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

using BytesSeen = std::function<void(const std::uint8_t*, std::size_t)>;

class FileInput final : public huffman::Input {
public:
    // Throws huffman::Error(source, "Source file does not exist") when it cannot be read.
    FileInput(const QString& path, const char* source, std::size_t window = std::size_t(4) << 20);
    bool more(std::size_t drop) override;
    void rewind() override;
    std::uint64_t length() const override { return length_; }

    // Sees every byte once, in file order, as it is first read (the first pass).
    void onFirstRead(BytesSeen fn) { firstRead_ = std::move(fn); }
    // Sees every byte the codec drops from the window, in file order.
    void onDrop(BytesSeen fn) { dropped_ = std::move(fn); }
    // Reads the rest of the file after the window into it (at most `limit` more
    // bytes); false when the file held more than that.
    bool readRest(std::size_t limit);

private:
    QFile file_;
    const char* source_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t length_ = 0;
    std::uint64_t read_ = 0;         // bytes read from the file in this pass
    std::uint64_t firstReadTo_ = 0;  // how far the first-read observer has seen
    BytesSeen firstRead_, dropped_;
};

class FileOutput final : public huffman::Output {
public:
    // ownerOnly: readable by its owner only (backups and copies of patient data).
    // durable: written beside the destination, synced and renamed over it; else
    // written in place without waiting for the disk (a work file of this run).
    FileOutput(const QString& path, bool ownerOnly, bool durable = true, std::size_t piece = std::size_t(8) << 20);
    std::uint8_t* room(std::size_t bytes) override;
    void commit(std::size_t bytes) override;
    // Sees every byte written, in order.
    void onWrite(BytesSeen fn) { written_ = std::move(fn); }
    std::uint64_t written() const { return total_; }
    // Writes what waits in memory (still beside the destination).
    void flush();
    // Puts the file in place (and syncs its folder); without it nothing replaces the destination.
    void finish();

private:
    [[noreturn]] void failed();
    QString path_;
    bool durable_;
    std::unique_ptr<QFileDevice> file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
    BytesSeen written_;
};
