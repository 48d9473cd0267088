#pragma once
// Files as the stream codec reads and writes them: a window of a few MiB sliding
// over the input, and an output written in pieces beside its destination and put
// in place only when committed. Memory stays the same whatever the file's size.

#include "backup/HuffmanCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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

// Pieces are written (and shown to onWrite) on a thread of its own while the
// codec fills the next piece: the second core writes while the first decodes.
class FileOutput final : public huffman::Output {
public:
    // ownerOnly: readable by its owner only (backups and copies of patient data).
    // Written beside the destination and renamed over it when finished; durable:
    // synced to the disk first (backups); else put in place without waiting for
    // the disk (work files, decoded copies).
    FileOutput(const QString& path, bool ownerOnly, bool durable = true, std::size_t piece = std::size_t(8) << 20);
    ~FileOutput() override;
    std::uint8_t* room(std::size_t bytes) override;
    void commit(std::size_t bytes) override;
    // Sees every byte written, in order (on the writing thread; what it gathers
    // may be read after flush()).
    void onWrite(BytesSeen fn) { written_ = std::move(fn); }
    std::uint64_t written() const { return total_; }
    // Writes what waits in memory (still beside the destination) and waits until written.
    void flush();
    // Puts the file in place (and syncs its folder); without it nothing replaces the destination.
    void finish();

private:
    [[noreturn]] void failed();
    // Hands the filled piece to the writing thread and goes on in the other one.
    void handOff();
    // Waits until the writing thread is idle; throws what it met.
    void waitIdle();
    void writeLoop();
    QString path_;
    bool durable_;
    bool finished_ = false;
    std::unique_ptr<QFileDevice> file_;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> spare_;  // the piece being written
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
    BytesSeen written_;
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t pending_ = 0;  // bytes of spare_ still to write
    bool stop_ = false;
    int writeError_ = -1;  // errno of a failed write (-1: none)
    std::exception_ptr observerError_;
};
