// The settings file parser on any text: an unchanged file is written back byte for byte, and
// setting a value of the programs' key rewrites that value's line alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "settings/registry_file.h"
#include "settings/settings_store.h"

namespace {

using veskarin::RegistryFile;
using veskarin::fuzz::Require;

// The lines as the file keeps them, each with its ending.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::size_t LinesDiffering(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

constexpr std::string_view kKey = veskarin::SettingsStore::kKeyPath;
// The names the programs use, in another letter case too, and the key's default value.
constexpr std::array<std::string_view, 5> kNames = {"InstallPath", "LastTopPos", "LastLeftPos", "lasttoppos", ""};
// A position, a folder with every character that needs escaping, and texts the file cannot hold.
constexpr std::array<std::string_view, 5> kTexts = {"-40", "/opt/a \"b\" \\c\\", "", "two\nlines",
                                                    std::string_view("null\0", 5)};

bool CanHold(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RegistryFile file = RegistryFile::Parse(std::string(text));
    Require(file.Serialize() == text, "an unchanged file is written back as it was");
    const std::vector<std::string_view> lines = Lines(text);

    for (const std::string_view name : kNames) {
        for (const std::string_view newText : kTexts) {
            RegistryFile changed = file;
            const bool found = file.findValue(kKey, name) != nullptr;
            const bool set = changed.setString(kKey, name, newText);
            Require(set == (found && CanHold(newText)), "only an existing value is set, to a text the file holds");
            const std::string written = changed.Serialize();
            const std::vector<std::string_view> writtenLines = Lines(written);
            Require(writtenLines.size() == lines.size(), "setting a value adds or removes no line");
            Require(LinesDiffering(lines, writtenLines) <= (set ? 1u : 0u), "every other line is kept");

            const RegistryFile reread = RegistryFile::Parse(written);
            Require(reread.stateOf(kKey) == file.stateOf(kKey), "the key stays as readable as it was");
            if (set) Require(reread.readString(kKey, name) == newText, "the value reads back as set");
        }
    }
    return 0;
}
