// The conversion rule against a reference written another way: it strips leading zeros and
// compares the digits left with the limits as text, where the rule accumulates and checks the value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/number.h"
#include "fuzz_check.h"

namespace {

constexpr std::string_view kDecimalDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";

bool AllOf(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// True when the decimal digits (no leading zeros) stand for more than `limit`.
bool Exceeds(std::string_view digits, std::string_view limit) {
    return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

// The digits behind a "0", so that no digits at all read as zero. (Built by appending: GCC 12 warns
// wrongly about `"0" + std::string(...)`.)
std::string AfterAZero(std::string_view digits) {
    std::string text = "0";
    text += digits;
    return text;
}

std::optional<std::int32_t> ReferenceParse(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);

    if (text.front() == '$') {
        const std::string_view digits = text.substr(1);
        if (!AllOf(digits, kHexDigits)) return std::nullopt;
        const std::string_view significant = WithoutLeadingZeros(digits);
        if (significant.size() > 8) return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(std::stoul(AfterAZero(significant), nullptr, 16));
        return static_cast<std::int32_t>(bits);  // two's complement, as the rule reads it
    }
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
    if (!AllOf(text, kDecimalDigits)) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(text);
    if (Exceeds(significant, negative ? "2147483648" : "2147483647")) return std::nullopt;
    const long long magnitude = std::stoll(AfterAZero(significant));
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using veskarin::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = ReferenceParse(text);
    Require(veskarin::ParseInteger(text) == expected, "ParseInteger follows the rule");
    Require(veskarin::IsNotNumber(text) == (!expected || *expected == 9999999), "IsNotNumber: no integer, or 9999999");
    return 0;
}
