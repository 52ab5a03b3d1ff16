/*
 * Draws a fresh key in memory and turns it into file text. One set of used codes is passed to each
 * draw of a key, which keeps its codes distinct, and the random source is started before the first
 * draw.
 */
#include "key_generation.h"

#include "randomness.h"

namespace veskarin {
namespace {

constexpr std::uint32_t kCandidateCount = kHighestNewCode - kLowestNewCode + 1;  // 8999
constexpr std::string_view kNewKeyHeader = "0114";

}  // namespace

// Loops forever once every candidate is used; 7910 cells out of 8999 candidates leave 1090 free
// even for the last draw.
std::uint16_t detail::DrawUniqueCode(UsedCodes& used) {
    for (;;) {
        const auto candidate = static_cast<std::uint16_t>(RandomBelow(kCandidateCount) + kLowestNewCode);
        if (!used.test(candidate)) {
            used.set(candidate);
            return candidate;
        }
    }
}

KeyCodes GenerateKey(const std::function<void(int row)>& rowDone) {
    EnsureRandomness();
    KeyCodes codes{};
    detail::UsedCodes used;
    for (int row = 1; row <= kRowCount; ++row) {
        for (int column = 1; column <= kColumnCount; ++column) {
            codes[CellIndex(row, column)] = detail::DrawUniqueCode(used);
        }
        if (rowDone) rowDone(row);
    }
    return codes;
}

std::string RenderKeyFile(const KeyCodes& codes) {
    std::string bytes(kNewKeyHeader);
    bytes.reserve(kNewKeyHeader.size() + codes.size() * kNewKeyCodeWidth);
    // No padding is needed, since codes from 1000 up have four digits; a shorter one would shift
    // every later cell.
    for (const std::uint16_t code : codes) bytes += std::to_string(code);
    return bytes;
}

}  // namespace veskarin
