#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace veskarin::cli {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool FileOutput::ensureOpen() {
    if (!opened_) opened_ = file_.open();
    return opened_;
}

bool FileOutput::write(std::string_view bytes) { return ensureOpen() && file_.write(bytes); }

bool FileOutput::commit() { return ensureOpen() && file_.commit(); }

bool StreamingStdout::write(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

DeferredStdout::~DeferredStdout() {
    if (spill_) std::fclose(spill_);
}

bool DeferredStdout::write(std::string_view bytes) {
    if (failed_) return false;
    if (!spill_ && held_.size() + bytes.size() <= kMemoryLimit) {
        held_.append(bytes);
        return true;
    }
    if (!spill_) {
        spill_ = std::tmpfile();
        failed_ = !spill_ || std::fwrite(held_.data(), 1, held_.size(), spill_) != held_.size();
        std::string().swap(held_);
    }
    failed_ = failed_ || std::fwrite(bytes.data(), 1, bytes.size(), spill_) != bytes.size();
    return !failed_;
}

bool DeferredStdout::commit() {
    if (failed_) return false;
    if (!spill_) return WriteAll(STDOUT_FILENO, held_);
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0) return false;
    std::vector<char> buffer(512 * 1024);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), spill_);
        if (got > 0 && !WriteAll(STDOUT_FILENO, std::string_view(buffer.data(), got))) return false;
        if (got < buffer.size()) return !std::ferror(spill_);
    }
}

}  // namespace veskarin::cli
