#pragma once
// A buffered file handle with the semantics the readers and writers rely on:
// reads return how many bytes arrived, writes how many were written, close reports failure.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept
        : f_(other.f_), buffer_(std::move(other.buffer_)), writeback_(other.writeback_), unstarted_(other.unstarted_),
          error_(other.error_) {
        other.f_ = nullptr;
    }
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            close();
            f_ = other.f_;
            buffer_ = std::move(other.buffer_);
            writeback_ = other.writeback_;
            unstarted_ = other.unstarted_;
            error_ = other.error_;
            other.f_ = nullptr;
        }
        return *this;
    }

    bool OpenForReading(const std::string& path);
    // Adopts an already open descriptor for writing (the temporary file of a save). The
    // system is asked to start writing the data out as it comes, so that the flush which ends
    // a save has little left to wait for.
    bool adoptForWriting(int fd);
    bool isOpen() const { return f_ != nullptr; }

    std::uint64_t read(void* buffer, std::uint64_t bytes);
    std::uint64_t write(const void* buffer, std::uint64_t bytes);
    // One byte, or -1 at the end of the file or on an error.
    int readByte() { return f_ ? std::getc(f_) : -1; }
    bool seek(std::uint64_t offset);
    bool skip(std::uint64_t bytes);
    std::uint64_t tell() const;
    // Flushes and closes; false when the data could not all be written.
    bool close();

    std::FILE* stream() { return f_; }
    // The errno of the last open, write or close that failed, 0 when none did.
    int error() const { return error_; }

private:
    // Given to the stream, so that it reads and writes in large pieces: without a buffer of
    // its own, the library would use the file system's block size whatever setvbuf asked.
    void giveBuffer();
    void startWriteback();
    std::FILE* f_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    bool writeback_ = false;
    std::uint64_t unstarted_ = 0;  // bytes written since writeback was last started
    int error_ = 0;
};
