/*
 * Keeps one absolute file name in a small state file. Writing checks the name, makes the folders
 * and replaces the file; reading takes off the final line feed and applies the same check.
 */
#include "last_key_file.h"

#include "core/atomic_file.h"
#include "file_bytes.h"
#include "user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

namespace veskarin {
namespace {

bool IsFullName(std::string_view name) {
    // PATH_MAX counts the terminating null byte, hence the strict comparison.
    return !name.empty() && name.front() == '/' && name.size() < PATH_MAX && name.find('\0') == std::string_view::npos;
}

// Makes every missing folder on the way to `folder` (0700, as the desktop's state folders are made).
bool MakeFolders(const std::string& folder) {
    // Starts behind the leading slash: /a/b makes /a, then /a/b, where npos takes the whole name
    // and ends the loop.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string LastKeyFile::DefaultFilePath() {
    return BaseFolder("XDG_STATE_HOME", ".local/state") + "/veskarin/last-key";
}

LastKeyFile::LastKeyFile(std::string filePath) : filePath_(std::move(filePath)) {}

std::optional<std::string> LastKeyFile::read() const {
    auto content = ReadFileBytes(filePath_);
    // Only the last line feed is taken off, so a name that contains line feeds itself comes back
    // unchanged.
    if (!content || content->empty() || content->back() != '\n') return std::nullopt;
    content->pop_back();
    if (!IsFullName(*content)) return std::nullopt;
    return content;
}

bool LastKeyFile::write(std::string_view fullName) const {
    if (!IsFullName(fullName)) return false;
    const std::size_t slash = filePath_.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(filePath_.substr(0, slash))) return false;
    std::string content(fullName);
    content += '\n';
    return WriteFileAtomically(filePath_, content);
}

}  // namespace veskarin
