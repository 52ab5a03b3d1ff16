#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"
#include "symbols.h"

namespace veskarin {

// A key as read from a key file: 226 rows of 35 homophones, the code width every code is written
// with, and the two version characters of its header.
struct Key {
    std::uint8_t codeWidth = 0;
    std::string version;  // the first two header characters, as they stand
    std::array<std::uint16_t, kCellCount> codes{};

    std::uint16_t code(int row, int column) const { return codes[CellIndex(row, column)]; }
};

// Names the core and its tests share; a program has no need of them.
namespace detail {
inline constexpr std::size_t kKeyHeaderLength = 4;
inline constexpr int kMaxCodeWidth = 9;
// No reader looks further into a key file than the header and 7910 codes of the widest width.
inline constexpr std::size_t kMaxKeyFileBytesRead =
    kKeyHeaderLength + static_cast<std::size_t>(kCellCount) * kMaxCodeWidth;
}  // namespace detail

// What a key is read for. A key to encode with must also have every code fit its code width
// (shorter ones are written with leading zeros): a wider code would make groups that do not split
// again. Decoding takes any key the reader accepts.
enum class KeyUse { Encoding, Decoding };

// Reads a key from the bytes of a key file. Only the content before the first carriage return or
// byte 26 is looked at; a line feed is an ordinary character there.
Result<Key> ParseKeyFile(std::string_view bytes, KeyUse use);

// Reads the named key file. A missing file, a folder or one that cannot be opened is "not found";
// anything wrong inside, or a code too wide to encode with, is "could not be read correctly".
Result<Key> LoadKeyFile(const std::string& fileName, KeyUse use);

namespace detail {
// True when every code can be written in the key's code width: the rule KeyUse::Encoding keeps.
bool CodesFitCodeWidth(const Key& key);
}  // namespace detail

}  // namespace veskarin
