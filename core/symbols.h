#pragma once

#include <cstddef>
#include <cstdint>

// The encodable symbols and their rows in the key table. Rows and columns count from 1.
namespace veskarin {

inline constexpr int kRowCount = 226;
inline constexpr int kColumnCount = 35;
inline constexpr int kCellCount = kRowCount * kColumnCount;  // 7910

inline constexpr int kFirstPrintableByte = 32;  // row 1
inline constexpr int kLineBreakRow = 225;
inline constexpr int kTabRow = 226;

inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kEndOfTextMark = 26;  // ends what is read of a text, code or key

// The row of a byte taken on its own: 0 for a byte without a row. Line feeds have the line-break row
// here; the encoder drops one that follows a carriage return, so CR LF stays one line break.
constexpr int RowOfByte(unsigned char b) {
    if (b >= kFirstPrintableByte) return b - (kFirstPrintableByte - 1);
    if (b == kCarriageReturn || b == kLineFeed) return kLineBreakRow;
    if (b == kTab) return kTabRow;
    return 0;
}

// Index of a cell in a row-by-row table of kCellCount entries.
constexpr std::size_t CellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumnCount + (column - 1));
}

}  // namespace veskarin
