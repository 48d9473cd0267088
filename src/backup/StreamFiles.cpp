/*
 * File-backed input and output for the Huffman stream codec. FileInput keeps one buffer as a
 * sliding window: more() drops consumed bytes, moves the rest to the front and refills behind
 * them, and passes each file byte to firstRead_ only the first time it is read, so rewinding does
 * not repeat it. FileOutput fills one buffer while a background thread writes the other, swapping
 * them in handOff(). Errors from that thread are raised on the caller's thread by the next
 * waitIdle(). Only finish() puts the file in place; otherwise the destructor stops the thread and
 * discards what was written.
 */
#include "backup/StreamFiles.h"

#include "core/Files.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

FileInput::FileInput(const QString& path, const char* source, std::size_t window)
    : file_(path), source_(source), buffer_(window) {
    if (!QFileInfo(path).isFile() || !file_.open(QIODevice::ReadOnly))
        throw huffman::Error(source, "Source file does not exist");
    length_ = static_cast<std::uint64_t>(file_.size());
    rewind();
}

void FileInput::rewind() {
    if (!file_.seek(0))
        throw huffman::Error(source_, "The file could not be read: " + file_.errorString().toStdString());
    read_ = 0;
    data_ = buffer_.data();
    size_ = 0;
}

bool FileInput::more(std::size_t drop) {
    // dropped_ sees the leaving bytes before memmove can overwrite them; keep assumes drop never
    // exceeds size_.
    if (dropped_ && drop) dropped_(data_, drop);
    // What is left moves to the front, and the rest of the buffer is read.
    const std::size_t keep = size_ - drop;
    // memmove because the two ranges may overlap; skipped when the kept bytes already sit at the
    // front.
    if (keep && data_ + drop != buffer_.data()) std::memmove(buffer_.data(), data_ + drop, keep);
    data_ = buffer_.data();
    size_ = keep;
    const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data() + keep), qint64(buffer_.size() - keep));
    if (got < 0) throw huffman::Error(source_, "The file could not be read: " + file_.errorString().toStdString());
    if (got == 0) return false;
    // firstReadTo_ marks how far the file has been reported, and read_ restarts at 0 on rewind.
    // Example: mark 1000, read_ 900, got 300 gives from 1000, so the 200 bytes starting at keep +
    // 100 are reported and the mark moves to 1200.
    if (firstRead_ && read_ + std::uint64_t(got) > firstReadTo_) {
        const std::uint64_t from = std::max(read_, firstReadTo_);
        firstRead_(buffer_.data() + keep + (from - read_), static_cast<std::size_t>(read_ + got - from));
        firstReadTo_ = read_ + std::uint64_t(got);
    }
    read_ += std::uint64_t(got);
    size_ += std::size_t(got);
    return true;
}

bool FileInput::readRest(std::size_t limit) {
    // Room for limit + 1 bytes past the window, so a file running past the limit shows it by the
    // extra byte.
    if (buffer_.size() < size_ + limit + 1) {
        const std::size_t offset = static_cast<std::size_t>(data_ - buffer_.data());
        buffer_.resize(size_ + offset + limit + 1);
        data_ = buffer_.data() + offset;
    }
    std::uint8_t* end = const_cast<std::uint8_t*>(data_) + size_;
    const qint64 got = file_.read(reinterpret_cast<char*>(end), qint64(limit + 1));
    if (got < 0) throw huffman::Error(source_, "The file could not be read: " + file_.errorString().toStdString());
    size_ += std::size_t(got);
    // True when the file ended within the limit; the window then holds everything that was left.
    return std::size_t(got) <= limit;
}

FileOutput::FileOutput(const QString& path, bool ownerOnly, bool durable, std::size_t piece)
    : path_(path),
      durable_(durable),
      file_(durable ? std::unique_ptr<QFileDevice>(new QSaveFile(path))
                    : std::make_unique<QFile>(path + QStringLiteral(".part"))),
      buffer_(piece),
      spare_(piece) {
    // Written beside the destination and renamed over it: a failure leaves the old
    // file. Unbuffered: a failed write reports its own reason (errno).
    errno = 0;
    // errno was cleared first so that failed() can tell an errno reason from Qt's errorString.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) failed();
    if (ownerOnly) file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

FileOutput::~FileOutput() {
    if (writer_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    // A piece left unfinished (a failure) goes; QSaveFile discards its own.
    if (!durable_ && !finished_) static_cast<QFile*>(file_.get())->remove();
}

void FileOutput::writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // After stop, a piece already handed off is still written; the thread returns only once
        // nothing is pending.
        changed_.wait(lock, [this] { return pending_ > 0 || stop_; });
        if (pending_ == 0) return;
        const std::size_t n = pending_;
        lock.unlock();
        try {
            // The observer runs outside the lock; its exception is kept for waitIdle, and the
            // piece is still written.
            if (written_) written_(spare_.data(), n);
        } catch (...) {
            observerError_ = std::current_exception();
        }
        errno = 0;
        const bool ok = file_->write(reinterpret_cast<const char*>(spare_.data()), qint64(n)) == qint64(n);
        // errno is read at once, before locking or other calls can change it.
        const int error = errno;
        lock.lock();
        if (!ok) writeError_ = error;
        pending_ = 0;
        changed_.notify_all();
    }
}

void FileOutput::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_ == 0; });
    if (observerError_) std::rethrow_exception(observerError_);
    if (writeError_ >= 0) {
        // The writer thread's errno is restored here so failed() reports that reason.
        errno = writeError_;
        lock.unlock();
        failed();
    }
}

void FileOutput::handOff() {
    if (!used_) return;
    // Waiting first ensures the writer thread is done with spare_ before the swap hands it a new
    // piece.
    waitIdle();
    std::swap(buffer_, spare_);
    // room() may have grown one buffer for a large request, so the one now being filled is kept at
    // least as large.
    if (buffer_.size() < spare_.size()) buffer_.resize(spare_.size());
    {
        const std::lock_guard lock(mutex_);
        pending_ = used_;
    }
    // The writer thread starts on the first hand-off, so an output with nothing committed never
    // starts it.
    if (!writer_.joinable()) writer_ = std::thread([this] { writeLoop(); });
    changed_.notify_all();
    used_ = 0;
}

void FileOutput::failed() {
    const int error = errno;
    QString reason = error ? Files::reasonOf(error) : file_->errorString();
    if (error == ENOENT || error == ENOTDIR)
        reason = QStringLiteral("the folder \"%1\" does not exist").arg(QFileInfo(path_).absolutePath());
    if (durable_)
        static_cast<QSaveFile*>(file_.get())->cancelWriting();
    else
        static_cast<QFile*>(file_.get())->remove();
    throw huffman::Error("clsHuffman.WriteFile()",
                         QStringLiteral("\"%1\" cannot be written: %2.").arg(path_, reason).toStdString());
}

std::uint8_t* FileOutput::room(std::size_t bytes) {
    // After a hand-off used_ is 0, so only a request larger than the whole buffer makes it grow.
    if (used_ + bytes > buffer_.size()) {
        handOff();
        if (bytes > buffer_.size()) buffer_.resize(bytes);
    }
    return buffer_.data() + used_;
}

void FileOutput::commit(std::size_t bytes) {
    used_ += bytes;
    total_ += bytes;
}

void FileOutput::flush() {
    handOff();
    waitIdle();
}

void FileOutput::finish() {
    flush();
    errno = 0;
    if (!durable_) {
        // In place at once, without waiting for the disk.
        file_->close();
        // Errors from closing the .part file reach failed() just as a failed rename does.
        if (file_->error() != QFileDevice::NoError ||
            ::rename(QFile::encodeName(file_->fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
            failed();
        finished_ = true;
        return;
    }
    if (!static_cast<QSaveFile*>(file_.get())->commit()) failed();
    Files::syncFolder(QFileInfo(path_).absolutePath());
}
