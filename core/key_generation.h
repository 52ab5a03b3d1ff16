#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "atomic_file.h"
#include "result.h"
#include "symbols.h"

namespace veskarin {

inline constexpr std::uint16_t kLowestNewCode = 1000;
inline constexpr std::uint16_t kHighestNewCode = 9998;  // 9999 is never drawn
inline constexpr int kNewKeyCodeWidth = 4;

// The codes of one key creation, row by row.
using KeyCodes = std::array<std::uint16_t, kCellCount>;

// The steps of GenerateKey, apart for its tests.
namespace detail {
// Codes a creation has handed out so far; a set, so that each draw is checked at once.
using UsedCodes = std::bitset<kHighestNewCode + 1>;

// Draws codes from a secure source until one is not used yet, marks it used and returns it.
std::uint16_t DrawUniqueCode(UsedCodes& used);
}  // namespace detail

// Fills a new key with 7910 distinct codes from 1000 to 9998. `rowDone` is told after every row.
KeyCodes GenerateKey(const std::function<void(int row)>& rowDone = {});

// The bytes of a key file: the header "0114" and every code in four digits, row by row.
std::string RenderKeyFile(const KeyCodes& codes);

// Writes a key file readable by its owner only, atomically. Fails with "Unable to create a key file."
// when no file can be made there (or one exists and `replace` is No), and "Unable to write to the
// key file." when writing it fails.
Failure WriteKeyFile(const std::string& fileName, const KeyCodes& codes,
                     AtomicFile::Replace replace = AtomicFile::Replace::Yes);

}  // namespace veskarin
