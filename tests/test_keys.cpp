/*
 * Builds keys with predictable codes and reads encoded text back. Codes from SequentialCodes
 * become key file bytes, through RenderKeyFile or KeyFileBytes, and KeyFrom parses those into a
 * Key for EncoderFor. GroupsOf turns the encoder's output into numbers, which the two
 * sequential-code functions map back to a cell. A key that is refused on the way aborts the run.
 */
#include "test_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace veskarin::testing {
namespace {

// A fixture the test itself got wrong: no test can go on with it. (The same tests build without
// exceptions for the browser.)
[[noreturn]] void BadFixture(const char* what, std::string_view failure) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(failure.size()), failure.data());
    std::abort();
}

}  // namespace

KeyCodes SequentialCodes() {
    KeyCodes codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint16_t>(kFirstSequentialCode + i);
    }
    return codes;
}

// Rows and columns count from 1: code 1000 is row 1, column 1, and 1000 + kColumnCount is row 2,
// column 1.
int RowOfSequentialCode(std::uint16_t code) { return (code - kFirstSequentialCode) / kColumnCount + 1; }

int ColumnOfSequentialCode(std::uint16_t code) { return (code - kFirstSequentialCode) % kColumnCount + 1; }

std::string KeyFileBytes(std::string_view header, const KeyCodes& codes, int width, std::string_view firstCode) {
    std::string bytes(header);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i == 0 && !firstCode.empty()) {
            bytes += firstCode;
            continue;
        }
        const std::string digits = std::to_string(codes[i]);
        // A number longer than `width` is written whole: without the max, the negative difference
        // would become a huge count. Code 1000 gives "01000" at width 5 and "1000" at width 3.
        bytes += std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0');
        bytes += digits;
    }
    return bytes;
}

Key KeyFrom(const std::string& keyFileBytes) {
    auto key = ParseKeyFile(keyFileBytes, KeyUse::Decoding);
    if (!key) BadFixture("a test key does not parse", key.failure());
    return key.value();
}

Encoder EncoderFor(const Key& key, ColumnStream& columns) {
    auto encoder = Encoder::For(key, columns);
    if (!encoder) BadFixture("a test key cannot encode", encoder.failure());
    return encoder.value();
}

Key SequentialKey() { return KeyFrom(RenderKeyFile(SequentialCodes())); }

ColumnStream::Seed FixedSeed(unsigned char fill) {
    ColumnStream::Seed seed;
    seed.fill(fill);
    return seed;
}

std::vector<std::uint16_t> GroupsOf(std::string_view code, std::size_t width) {
    std::vector<std::uint16_t> groups;
    // The first four characters are skipped as the header, and a last group shorter than `width`
    // is dropped: 14 characters at width 4 give the groups at 4 and 8.
    for (std::size_t at = 4; at + width <= code.size(); at += width) {
        groups.push_back(static_cast<std::uint16_t>(std::stoul(std::string(code.substr(at, width)))));
    }
    return groups;
}

}  // namespace veskarin::testing
