/*
 * Parses registry text into sections and values but keeps the original text, so that a change
 * touches only the lines concerned. Parse cuts the text into lines, has ParseLine classify them
 * and gathers them into sections; lookups go through findSection, which refuses a damaged or
 * repeated key. setString puts a new line into newLines_ beside the untouched text, and
 * appendLines merges the two for Serialize and replaceKey. replaceKey builds a new text and parses
 * it again, so a pointer got from findValue must not be used after it.
 */
#include "registry_file.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace veskarin {
namespace {

struct ParsedValueLine {
    std::string name;
    std::size_t nameLength;
    RegistryFile::Value value;
};

enum class LineKind { Blank, KeyHeader, ValueLine, Unparseable };

struct ParsedLine {
    // Unparseable from the start, so ParseLine can return at any failed step without setting it.
    LineKind kind = LineKind::Unparseable;
    std::string path;         // of a key header
    ParsedValueLine value{};  // of a value line
};

// Changes ASCII letters alone, whatever the locale, so the bytes of other UTF-8 letters pass
// unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
    return lowered;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes come first because this form of std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Gives -1 for no digit. takeNumber uses it for base 10 too and turns the letters away by
// comparing with the base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads over the text, one piece at a time; every read either succeeds and moves on or fails and
// leaves the position where it was.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    std::size_t position() const { return position_; }
    bool atEnd() const { return position_ == text_.size(); }

    void skipSpaces() {
        while (!atEnd() && IsSpace(text_[position_])) ++position_;
    }

    bool take(std::string_view expected) {
        // position_ never passes the end of the text, so substr cannot throw; near the end it
        // gives a shorter piece, which does not match.
        if (text_.substr(position_, expected.size()) != expected) return false;
        position_ += expected.size();
        return true;
    }

    // A run of up to `maxDigits` digits in the base, at least one.
    bool takeNumber(int base, std::size_t maxDigits, std::uint64_t& value) {
        std::size_t count = 0;
        value = 0;
        // Stops after maxDigits without judging what follows: in dword:123456789 the ninth digit
        // is left over, and the atEnd check in ParseLine then refuses the line.
        while (!atEnd() && count < maxDigits) {
            const int digit = HexDigit(text_[position_]);
            if (digit < 0 || digit >= base) break;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            ++position_;
            ++count;
        }
        return count > 0;
    }

    // Text up to `end`, where a backslash escapes a backslash or (when allowed) a quote.
    bool takeEscaped(char end, bool quoteEscape, std::string& out) {
        // Works on its own position and text, so neither position_ nor `out` has changed when it
        // fails.
        std::size_t at = position_;
        std::string text;
        while (at < text_.size() && text_[at] != end) {
            if (text_[at] == '\\') {
                if (at + 1 >= text_.size()) return false;
                const char escaped = text_[at + 1];
                // An escaped quote is refused in a key path, and any other escape in both kinds of
                // text.
                if (escaped != '\\' && !(quoteEscape && escaped == '"')) return false;
                text += escaped;
                at += 2;
            } else {
                text += text_[at++];
            }
        }
        if (at >= text_.size()) return false;
        position_ = at + 1;
        out = std::move(text);
        return true;
    }

    bool takeQuoted(std::string& out) {
        // The opening quote may already be taken when takeEscaped fails, so the position is put
        // back.
        const std::size_t start = position_;
        if (take("\"") && takeEscaped('"', true, out)) return true;
        position_ = start;
        return false;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool ParseHexBytes(Cursor& cursor, std::string& bytes) {
    std::uint64_t byte = 0;
    if (!cursor.takeNumber(16, 2, byte)) return true;  // no data at all
    bytes += static_cast<char>(byte);
    // A comma must be followed by a byte, so a list ending in one fails, and with it data
    // continued on the next line by a backslash.
    while (cursor.take(",")) {
        if (!cursor.takeNumber(16, 2, byte)) return false;
        bytes += static_cast<char>(byte);
    }
    return true;
}

bool ParseData(Cursor& cursor, RegistryFile::Value& value) {
    using ValueType = RegistryFile::ValueType;
    std::uint64_t number = 0;
    if (cursor.takeQuoted(value.data)) {
        value.type = ValueType::String;
        return true;
    }
    if (cursor.take("str(")) {
        if (!cursor.takeNumber(10, 9, number) || !cursor.take("):") || !cursor.takeQuoted(value.data)) {
            return false;
        }
        // Any other number, such as str(7), becomes Binary with the quoted text as its data, so
        // readString gives nothing for it unless that text is empty.
        value.type = number == 1 ? ValueType::String : number == 2 ? ValueType::ExpandString : ValueType::Binary;
        return true;
    }
    if (cursor.take("dword:")) {
        if (!cursor.takeNumber(16, 8, number)) return false;
        value.type = ValueType::Dword;
        // Lowest byte first on every machine: 0000007b is stored as 7b 00 00 00.
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (cursor.take("hex(")) {
        // The type number is checked for its form and then dropped; setString and Serialize do not
        // need it because unchanged lines are copied from the text.
        if (!cursor.takeNumber(16, 8, number) || !cursor.take("):")) return false;
    } else if (!cursor.take("hex:")) {
        return false;
    }
    value.type = ValueType::Binary;
    return ParseHexBytes(cursor, value.data);
}

ParsedLine ParseLine(std::string_view content) {
    ParsedLine parsed;
    Cursor cursor(content);
    cursor.skipSpaces();
    if (cursor.atEnd() || cursor.take(";") || cursor.take("#")) {
        parsed.kind = LineKind::Blank;
        return parsed;
    }
    if (cursor.take("[")) {
        std::uint64_t timestamp = 0;
        if (!cursor.takeEscaped(']', false, parsed.path)) return parsed;
        cursor.skipSpaces();
        // The timestamp is optional, so the result is ignored; its value is not used either, so it
        // does not matter that 20 digits can overflow.
        cursor.takeNumber(10, 20, timestamp);
        cursor.skipSpaces();
        if (cursor.atEnd()) parsed.kind = LineKind::KeyHeader;
        return parsed;
    }
    ParsedValueLine& line = parsed.value;
    // For @ the name stays empty, so the default value is looked up under an empty name.
    if (!cursor.take("@") && !cursor.takeQuoted(line.name)) return parsed;
    if (!cursor.take("=")) return parsed;
    // Counted from the start of the line, leading blanks included, because setString copies this
    // much of it before the new text.
    line.nameLength = cursor.position();
    if (!ParseData(cursor, line.value)) return parsed;
    cursor.skipSpaces();
    if (cursor.atEnd()) parsed.kind = LineKind::ValueLine;
    return parsed;
}

// The line without its ending (LF, or CR LF).
std::string_view Content(std::string_view line) {
    // The order matters: a CR is at the end only once the LF is off.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string Escaped(std::string_view text, std::string_view special) {
    std::string escaped;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Quoted text escapes backslashes and quotes; a key path only backslashes.
std::string EscapedText(std::string_view text) { return Escaped(text, "\\\""); }
std::string EscapedPath(std::string_view path) { return Escaped(path, "\\"); }

// Line breaks and null characters have no escape in this form.
bool CanHold(std::string_view text) {
    // The length 3 is needed, as the view would otherwise end before the null character and not
    // search for it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

RegistryFile RegistryFile::Parse(std::string text) {
    RegistryFile file;
    file.text_ = std::move(text);
    const std::string_view all = file.text_;
    for (std::size_t start = 0; start < all.size();) {
        file.lineStarts_.push_back(start);
        const std::size_t end = all.find('\n', start);
        start = end == std::string_view::npos ? all.size() : end + 1;
    }
    // The extra entry gives the last line an end as well: "a\nb" yields 0, 2, 3, which is two
    // lines, and an empty text yields 0 alone, which is none.
    file.lineStarts_.push_back(all.size());

    // The lowered names of the section being read, to find a name given twice. A fresh set for every
    // section: clearing a set that once grew large costs its whole bucket array each time.
    std::unordered_set<std::string> namesInSection;
    for (std::size_t i = 0; i < file.lineCount(); ++i) {
        ParsedLine parsed = ParseLine(Content(file.line(i)));
        // push_back may move the sections, so this pointer is fetched anew for each line and again
        // after a new header.
        Section* section = file.sections_.empty() ? nullptr : &file.sections_.back();
        switch (parsed.kind) {
            case LineKind::Blank: break;
            case LineKind::KeyHeader:
                file.sections_.push_back({std::move(parsed.path), i, i + 1, false, {}});
                section = &file.sections_.back();
                namesInSection = std::unordered_set<std::string>();
                break;
            case LineKind::ValueLine:
                if (section == nullptr) break;
                if (!namesInSection.insert(AsciiLowered(parsed.value.name)).second) {
                    // The repeated value is stored too, but findSection gives out neither once the
                    // section is marked.
                    section->unreadable = true;
                }
                section->entries.push_back(
                    {std::move(parsed.value.name), std::move(parsed.value.value), i, parsed.value.nameLength});
                break;
            case LineKind::Unparseable:
                // A damaged header ends here as well. The lines below it then join the section
                // before, which can no longer be relied on.
                if (section != nullptr) section->unreadable = true;
                break;
        }
        // Blank lines and comments up to the next header count as part of the section, so
        // replaceKey removes them with it.
        if (section != nullptr) section->endLine = i + 1;
    }
    return file;
}

std::string_view RegistryFile::line(std::size_t index) const {
    return std::string_view(text_).substr(lineStarts_[index], lineStarts_[index + 1] - lineStarts_[index]);
}

std::optional<std::size_t> RegistryFile::findSection(std::string_view keyPath, KeyState& state) const {
    std::optional<std::size_t> found;
    state = KeyState::Missing;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (!SameIgnoringCase(sections_[i].path, keyPath)) continue;
        if (found || sections_[i].unreadable) {
            state = KeyState::Unreadable;
            return std::nullopt;
        }
        // The search goes on, since a later section with the same path still turns the answer into
        // Unreadable.
        found = i;
    }
    if (found) state = KeyState::Found;
    return found;
}

RegistryFile::KeyState RegistryFile::stateOf(std::string_view keyPath) const {
    KeyState state = KeyState::Missing;
    findSection(keyPath, state);
    return state;
}

const RegistryFile::Value* RegistryFile::findValue(std::string_view keyPath, std::string_view name) const {
    KeyState state = KeyState::Missing;
    const auto section = findSection(keyPath, state);
    if (!section) return nullptr;
    for (const Entry& entry : sections_[*section].entries) {
        if (SameIgnoringCase(entry.name, name)) return &entry.value;
    }
    return nullptr;
}

std::optional<std::string> RegistryFile::readString(std::string_view keyPath, std::string_view name) const {
    const Value* value = findValue(keyPath, name);
    if (value == nullptr) return std::nullopt;
    switch (value->type) {
        case ValueType::String:
        // Without a null character find gives npos, and substr takes the whole text.
        case ValueType::ExpandString: return value->data.substr(0, value->data.find('\0'));
        case ValueType::Dword:
        case ValueType::Binary: break;
    }
    // An empty "hex:" reads as empty text; a dword has four bytes of data and so gives nothing.
    if (value->data.empty()) return std::string();
    return std::nullopt;
}

bool RegistryFile::setString(std::string_view keyPath, std::string_view name, std::string_view text) {
    if (!CanHold(text)) return false;
    KeyState state = KeyState::Missing;
    const auto section = findSection(keyPath, state);
    if (!section) return false;
    for (Entry& entry : sections_[*section].entries) {
        if (!SameIgnoringCase(entry.name, name)) continue;
        // The line as first read, not an earlier rewrite: nameLength counts into this text, so a
        // value can be set repeatedly.
        const std::string_view original = line(entry.line);
        const std::string_view ending = original.substr(Content(original).size());
        std::string rewritten(original.substr(0, entry.nameLength));
        rewritten += '"' + EscapedText(text) + '"';
        rewritten += ending;
        // text_ itself must stay as it is, because lineStarts_ holds offsets into it.
        newLines_[entry.line] = std::move(rewritten);
        // Keeps lookups in step with the rewritten line, as they read the entries and not
        // newLines_.
        entry.value = {ValueType::String, std::string(text)};
        return true;
    }
    return false;
}

bool RegistryFile::replaceKey(std::string_view keyPath,
                              const std::vector<std::pair<std::string, std::string>>& strings) {
    // A path has no escape for ], which would end the header too early when read back.
    if (!CanHold(keyPath) || keyPath.find(']') != std::string_view::npos) return false;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "[" + std::string&&.
    std::string fresh = "[";
    fresh += EscapedPath(keyPath);
    fresh += "]\n";
    for (const auto& [name, text] : strings) {
        if (!CanHold(name) || !CanHold(text)) return false;
        fresh += '"' + EscapedText(name) + "\"=\"" + EscapedText(text) + "\"\n";
    }
    std::string rewritten;
    bool placed = false;
    std::size_t kept = 0;  // the first line not yet copied
    for (const Section& section : sections_) {
        if (!SameIgnoringCase(section.path, keyPath)) continue;
        appendLines(kept, section.firstLine, rewritten);
        if (!placed) rewritten += fresh;
        placed = true;
        kept = section.endLine;
    }
    appendLines(kept, lineCount(), rewritten);
    if (!placed) {
        // Ends a last line that has no line feed; the next step adds a blank line before the new
        // key. An empty file gets neither.
        if (!rewritten.empty() && rewritten.back() != '\n') rewritten += '\n';
        if (!rewritten.empty()) rewritten += '\n';
        rewritten += fresh;
    }
    *this = Parse(std::move(rewritten));
    return true;
}

void RegistryFile::appendLines(std::size_t first, std::size_t end, std::string& out) const {
    std::size_t from = first;
    for (auto changed = newLines_.lower_bound(first); changed != newLines_.end() && changed->first < end; ++changed) {
        out.append(text_, lineStarts_[from], lineStarts_[changed->first] - lineStarts_[from]);
        out += changed->second;
        from = changed->first + 1;
    }
    if (from < end) out.append(text_, lineStarts_[from], lineStarts_[end] - lineStarts_[from]);
}

std::string RegistryFile::Serialize() const {
    std::string text;
    text.reserve(text_.size());
    appendLines(0, lineCount(), text);
    return text;
}

}  // namespace veskarin
