#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskarin {

// The full name of the key file used last, kept for both programs in a small file of its own:
// its bytes as the system has them (not always UTF-8), then one line feed. Remembering is a
// convenience: a file that is missing, unreadable or not in that form remembers nothing, and a name
// that cannot be written is given up quietly.
class LastKeyFile {
public:
    // $XDG_STATE_HOME/veskarin/last-key, or ~/.local/state/veskarin/last-key when the variable is
    // unset, empty or not an absolute path.
    static std::string DefaultFilePath();

    explicit LastKeyFile(std::string filePath = DefaultFilePath());

    const std::string& filePath() const { return filePath_; }

    // The name remembered: an absolute name without a null byte, ended by the line feed. Nothing
    // otherwise.
    std::optional<std::string> read() const;
    // Remembers an absolute name in one atomic replacement of the file, so that two programs saving
    // at once leave one whole name. Missing folders are made, readable by the user alone. False on
    // any failure, the name remembered before then kept whole.
    bool write(std::string_view fullName) const;

private:
    std::string filePath_;
};

}  // namespace veskarin
