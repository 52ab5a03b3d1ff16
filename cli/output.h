#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/atomic_file.h"

namespace veskarin::cli {

// Where a command's result goes. Nothing reaches a named file unless commit() succeeds.
class Output {
public:
    virtual ~Output() = default;
    virtual bool write(std::string_view bytes) = 0;
    virtual bool commit() = 0;
};

// A named file, written atomically; the temporary file is made at the first write.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::string fileName) : file_(std::move(fileName)) {}
    bool write(std::string_view bytes) override;
    bool commit() override;

private:
    bool ensureOpen();
    veskarin::AtomicFile file_;
    bool opened_ = false;
};

// Standard output, written as the result comes.
class StreamingStdout final : public Output {
public:
    bool write(std::string_view bytes) override;
    bool commit() override { return true; }
};

// Standard output, held back until commit(): in memory up to a limit, beyond it in an unnamed
// temporary file, so that a failure found late leaves standard output untouched.
class DeferredStdout final : public Output {
public:
    static constexpr std::size_t kMemoryLimit = 16 * 1024 * 1024;
    ~DeferredStdout() override;
    bool write(std::string_view bytes) override;
    bool commit() override;

private:
    std::string held_;
    std::FILE* spill_ = nullptr;
    bool failed_ = false;
};

}  // namespace veskarin::cli
