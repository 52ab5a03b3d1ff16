#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/column_stream.h"
#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/key_table.h"

// Keys and codes that the core's tests share: no files, so that the same tests also run against the
// page's WebAssembly build.
namespace veskarin::testing {

// A key whose code at (row, column) is 1000 plus the cell's index, so that a group tells its row and
// column at a glance.
KeyCodes SequentialCodes();
inline constexpr std::uint16_t kFirstSequentialCode = 1000;
int RowOfSequentialCode(std::uint16_t code);
int ColumnOfSequentialCode(std::uint16_t code);

// The bytes of a key file with the given header whose codes are `codes`, each written with `width`
// digits (zero-padded); `firstCode`, when given, stands in place of the first code as it is.
std::string KeyFileBytes(std::string_view header, const KeyCodes& codes, int width, std::string_view firstCode = {});

// Parses the bytes of a key file that must be good.
Key KeyFrom(const std::string& keyFileBytes);
// An encoder with a key that must fit its code width.
Encoder EncoderFor(const Key& key, ColumnStream& columns);
Key SequentialKey();

ColumnStream::Seed FixedSeed(unsigned char fill = 7);

// Splits an encoded text after its header into groups of `width` digits.
std::vector<std::uint16_t> GroupsOf(std::string_view code, std::size_t width = 4);

}  // namespace veskarin::testing
