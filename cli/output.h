#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "background_flush.h"
#include "core/atomic_file.h"
#include "interruption.h"

namespace veskarin::cli {

// Where a command's result goes. Nothing reaches a named file unless commit() succeeds.
class Output {
public:
    virtual ~Output() = default;
    virtual bool write(std::string_view bytes) = 0;
    virtual bool commit() = 0;
};

// A regular file (or a name where nothing stands yet), written atomically; the temporary file is
// made at the first write and removed should the run be interrupted. What is written is flushed to
// the disk in the background as it comes.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::string fileName) : file_(std::move(fileName)) {}
    bool write(std::string_view bytes) override;
    bool commit() override;

private:
    bool ensureOpen();
    RemovalOnInterrupt removal_;  // outlives file_, whose end removes an uncommitted temporary file
    veskarin::AtomicFile file_;
    bool opened_ = false;
    std::optional<BackgroundFlush> flush_;  // ends before file_
};

// A stream written where it is, as the result comes: a descriptor of this program (standard
// output, /dev/stdout, /dev/fd/N), or a device, FIFO or socket opened at the first write. It is
// never replaced.
class StreamOutput final : public Output {
public:
    // The stream `name` stands for, or nothing when `name` is a file to be written atomically.
    static std::unique_ptr<StreamOutput> For(const std::string& name);
    ~StreamOutput() override;
    bool write(std::string_view bytes) override;
    bool commit() override;

private:
    StreamOutput(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    bool ensureOpen();
    int fd_;
    std::string path_;  // empty for a descriptor the program already has
};

// A stream held back until commit(): in memory up to a limit, beyond it in an unnamed temporary
// file in $TMPDIR, so that a failure found late leaves the stream untouched.
class HeldBackOutput final : public Output {
public:
    static constexpr std::size_t kMemoryLimit = 16 * 1024 * 1024;
    explicit HeldBackOutput(std::unique_ptr<StreamOutput> stream) : stream_(std::move(stream)) {}
    ~HeldBackOutput() override;
    bool write(std::string_view bytes) override;
    bool commit() override;

private:
    std::unique_ptr<StreamOutput> stream_;
    std::string held_;
    int spill_ = -1;
    bool failed_ = false;
};

// Another output, with a line feed after every `columns` bytes and, unless the last line is full or
// nothing was written, one more at the end: a code wrapped as base64 -w wraps.
class WrappedOutput final : public Output {
public:
    WrappedOutput(std::unique_ptr<Output> output, std::size_t columns)
        : output_(std::move(output)), columns_(columns) {}
    bool write(std::string_view bytes) override;
    bool commit() override;

private:
    std::unique_ptr<Output> output_;
    std::size_t columns_;
    std::size_t column_ = 0;  // bytes on the line begun
    std::string lines_;
};

}  // namespace veskarin::cli
