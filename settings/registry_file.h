#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veskarin {

// The settings file in the text form that Wine keeps its registry in, limited to what the programs
// need:
//
//   [software\\veskarin] 1700000000
//   "InstallPath"="/home/ann/.local/bin"
//   "Text"=str(2):"an expandable string"
//   "Count"=dword:0000007b
//   "Data"=hex:01,02            (hex(N): for the other binary types)
//   @="the key's default value"
//
// Key paths are compared without regard to ASCII letter case, and so are value names. In quoted text
// `\\` stands for a backslash and `\"` for a quote. Blank lines and lines starting with ; or # are
// comments. A line that cannot be parsed, a value name given twice, or a key given twice makes that
// key unreadable; lines before the first key belong to no key. Every line is kept as it was, so a
// rewritten file differs only in the lines that were changed.
//
// Parsing takes time and memory in proportion to the file's size: the file is kept as one text, its
// lines as offsets into it.
class RegistryFile {
public:
    enum class ValueType { String, ExpandString, Dword, Binary };
    struct Value {
        ValueType type;
        // The text of a string type; the bytes of the others (a dword as four, lowest first).
        std::string data;
    };
    enum class KeyState { Missing, Unreadable, Found };

    // Never fails: what cannot be parsed only makes its key unreadable.
    static RegistryFile Parse(std::string text);

    KeyState stateOf(std::string_view keyPath) const;
    // Null unless the key is found and holds the value.
    const Value* findValue(std::string_view keyPath, std::string_view name) const;

    // A value read as text: a string type's text up to its first null character, and an empty text
    // for a value of another type that holds no data. Nothing for a missing value, or one of another
    // type that holds data.
    std::optional<std::string> readString(std::string_view keyPath, std::string_view name) const;

    // Rewrites the line of an existing value of a found key as a plain string, keeping the name as it
    // was written. False when there is no such value, or when the text holds a line break or a null
    // character, which the file cannot hold.
    bool setString(std::string_view keyPath, std::string_view name, std::string_view text);

    // Replaces the key (every section of it, readable or not) by one holding just these string values,
    // in place of its first section or at the end of the file. False when a name or text cannot be
    // held.
    bool replaceKey(std::string_view keyPath, const std::vector<std::pair<std::string, std::string>>& strings);

    std::string Serialize() const;

private:
    struct Entry {
        std::string name;
        Value value;
        std::size_t line;
        std::size_t nameLength;  // the bytes of the line up to and including the '='
    };
    struct Section {
        std::string path;
        std::size_t firstLine;
        std::size_t endLine;  // one past the section's last line
        bool unreadable = false;
        std::vector<Entry> entries;
    };

    // The index of the key's one readable section, or nothing; `state` tells why not.
    std::optional<std::size_t> findSection(std::string_view keyPath, KeyState& state) const;

    std::size_t lineCount() const { return lineStarts_.empty() ? 0 : lineStarts_.size() - 1; }
    // A line of the file as read, with its line ending.
    std::string_view line(std::size_t index) const;
    // The lines [first, end) as they stand now, rewritten ones included.
    void appendLines(std::size_t first, std::size_t end, std::string& out) const;

    std::string text_;                             // the file as read
    std::vector<std::size_t> lineStarts_;          // of every line, then the end of the text
    std::map<std::size_t, std::string> newLines_;  // lines rewritten since, by index
    std::vector<Section> sections_;
};

}  // namespace veskarin
