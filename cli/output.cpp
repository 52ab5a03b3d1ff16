/*
 * Writes a command's result to its destination through outputs that share one pattern: write() any
 * number of times, then commit() once, with false from either meaning failure. Files and streams
 * are opened on first need, and commit() opens them too, so an empty result still reaches its
 * destination. The held-back and wrapping outputs own another output and pass their bytes on to
 * it, the first only at commit(), the second at each write.
 */
#include "output.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/posix_io.h"

namespace veskarin::cli {
namespace {

// The descriptor a name stands for: "-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N.
std::optional<int> DescriptorNamed(std::string_view name) {
    if (name == "-" || name == "/dev/stdout") return STDOUT_FILENO;
    if (name == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.substr(0, folder.size()) != folder) continue;
        const std::string_view number = name.substr(folder.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
        // The whole rest of the name must be a number: /dev/fd/3x is no descriptor and goes on as
        // an ordinary path.
        if (error == std::errc() && end == number.data() + number.size() && !number.empty()) return fd;
    }
    return std::nullopt;
}

// A socket is written by connecting to it.
int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    // The path needs room for its closing zero byte, so one that exactly fills sun_path is already
    // too long.
    if (path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An unnamed file in $TMPDIR (or /tmp), gone with the program however it ends.
int UnnamedTemporaryFile() {
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable && *variable ? variable : "/tmp";
    // With O_TMPFILE, O_EXCL keeps the file from being given a name later.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    // These three errors mean that unnamed files are not supported here; others, such as a missing
    // folder, would stop a named file as well.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = folder + "/veskarin.XXXXXX";  // a file system without unnamed files
    const InterruptionsHeld held;                       // the name is gone before an interruption can end the program
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(pattern.c_str());
    return named;
}

}  // namespace

bool FileOutput::ensureOpen() {
    if (opened_) return true;
    opened_ = removal_.openWatched(file_);
    if (opened_ && !file_.writesInPlace()) flush_.emplace(file_);
    return opened_;
}

bool FileOutput::write(std::string_view bytes) {
    if (!ensureOpen() || !file_.write(bytes)) return false;
    if (flush_) flush_->written(bytes.size());
    return true;
}

bool FileOutput::commit() {
    const bool opened = ensureOpen();
    // The background flush works on file_, so it ends before the file is committed.
    flush_.reset();
    const bool committed = opened && file_.commit();
    // Comes after the commit, so that an interruption until then still removes the temporary file.
    removal_.forget();
    return committed;
}

std::unique_ptr<StreamOutput> StreamOutput::For(const std::string& name) {
    if (const auto fd = DescriptorNamed(name)) return std::unique_ptr<StreamOutput>(new StreamOutput(*fd, {}));
    struct stat info {};
    // A name where nothing stands, a regular file or a directory gives nothing, which leaves it to
    // the atomic way of writing.
    if (::stat(name.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return nullptr;
    return std::unique_ptr<StreamOutput>(new StreamOutput(-1, name));
}

StreamOutput::~StreamOutput() {
    // A descriptor the program already had comes with an empty path and is left open.
    if (!path_.empty() && fd_ >= 0) ::close(fd_);
}

bool StreamOutput::ensureOpen() {
    if (fd_ >= 0) return true;
    // Also reached once a regular file was found in the stream's place: the path was cleared then,
    // so later calls fail without opening it again.
    if (path_.empty()) return false;
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return false;
    fd_ = S_ISSOCK(info.st_mode) ? ConnectTo(path_) : ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // Should a regular file have taken the stream's place meanwhile, it is not written over.
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
        path_.clear();
    }
    return fd_ >= 0;
}

bool StreamOutput::write(std::string_view bytes) { return ensureOpen() && WriteAll(fd_, bytes); }

bool StreamOutput::commit() {
    if (!ensureOpen()) return false;
    if (path_.empty()) return true;
    // Closing can report a write error that came late, so its result counts. Dropping the
    // descriptor keeps the destructor from closing it twice.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
}

HeldBackOutput::~HeldBackOutput() {
    if (spill_ >= 0) ::close(spill_);
}

bool HeldBackOutput::write(std::string_view bytes) {
    if (failed_) return false;
    // With 15 MiB held, a write of 2 MiB passes the limit of 16: the 15 go to the file first, then
    // the 2, and later writes follow them there.
    if (spill_ < 0 && held_.size() + bytes.size() <= kMemoryLimit) {
        held_.append(bytes);
        return true;
    }
    if (spill_ < 0) {
        spill_ = UnnamedTemporaryFile();
        failed_ = spill_ < 0 || !WriteAll(spill_, held_);
        // Swapping with an empty string gives the memory back, where clear() would keep it.
        std::string().swap(held_);
    }
    failed_ = failed_ || !WriteAll(spill_, bytes);
    return !failed_;
}

bool HeldBackOutput::commit() {
    if (failed_) return false;
    if (spill_ < 0) return stream_->write(held_) && stream_->commit();
    // The writes left the position at the end of the file, so reading starts with a rewind.
    if (::lseek(spill_, 0, SEEK_SET) != 0) return false;
    std::vector<char> buffer(512 * 1024);
    for (;;) {
        const ssize_t got = ReadSome(spill_, buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return stream_->commit();
        if (!stream_->write(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
    }
}

bool WrappedOutput::write(std::string_view bytes) {
    lines_.clear();
    while (!bytes.empty()) {
        // Needs columns_ to be at least 1; with 0 nothing would be taken and the loop would not
        // end. With 4 columns, "12345" gives "1234", a line feed and "5"; a following "678" then
        // fills that line and ends it.
        const std::size_t take = std::min(bytes.size(), columns_ - column_);
        lines_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        column_ += take;
        if (column_ == columns_) {
            lines_ += '\n';
            column_ = 0;
        }
    }
    return output_->write(lines_);
}

bool WrappedOutput::commit() {
    // A full line already got its line feed in write(), so only a begun one is ended here.
    if (column_ != 0 && !output_->write("\n")) return false;
    column_ = 0;
    return output_->commit();
}

}  // namespace veskarin::cli
