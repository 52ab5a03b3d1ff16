// The key file reader on any bytes: it never fails other than with its sentence, it looks at no
// more than a reader loads, and what it reads it reads again from the key written out anew. An
// encoder is made from exactly the keys read for encoding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/column_stream.h"
#include "core/encoding.h"
#include "core/key_table.h"
#include "core/messages.h"
#include "core/number.h"
#include "fuzz_check.h"

namespace {

using veskarin::Key;
using veskarin::fuzz::Require;

bool SameKey(const Key& a, const Key& b) {
    return a.codeWidth == b.codeWidth && a.version == b.version && a.codes == b.codes;
}

// The key in its own width, each code with leading zeros; `thirdByte` stands where it stood. Only
// for a key whose codes fit its width.
std::string Rendered(const Key& key, char thirdByte) {
    std::string bytes = key.version + thirdByte + static_cast<char>('0' + key.codeWidth);
    bytes.resize(bytes.size() + key.codes.size() * key.codeWidth, '0');
    char* code = bytes.data() + veskarin::detail::kKeyHeaderLength;
    for (const std::uint16_t value : key.codes) {
        code += key.codeWidth;
        char* digit = code;
        unsigned rest = value;
        do {
            *--digit = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto key = veskarin::ParseKeyFile(bytes, veskarin::KeyUse::Decoding);

    // LoadKeyFile reads only this much of a file: the bytes past it must decide and change nothing.
    if (bytes.size() > veskarin::detail::kMaxKeyFileBytesRead) {
        const auto prefixKey =
            veskarin::ParseKeyFile(bytes.substr(0, veskarin::detail::kMaxKeyFileBytesRead), veskarin::KeyUse::Decoding);
        Require(key.ok() == prefixKey.ok(), "the bytes past what a reader loads decide nothing");
        if (key.ok())
            Require(SameKey(key.value(), prefixKey.value()), "the bytes past what a reader loads change nothing");
    }
    if (!key.ok()) {
        Require(key.failure() == veskarin::messages::kKeyFileUnreadable, "a bad key is unreadable");
        return 0;
    }
    Require(key->codeWidth >= 1 && key->codeWidth <= veskarin::detail::kMaxCodeWidth, "a width of 1 to 9");
    Require(key->version.size() == 2 && !veskarin::IsNotNumber(key->version), "a numeric version");

    const bool canEncode = veskarin::ParseKeyFile(bytes, veskarin::KeyUse::Encoding).ok();
    Require(canEncode == veskarin::detail::CodesFitCodeWidth(key.value()),
            "a key encodes when its codes fit its width");
    veskarin::ColumnStream columns(veskarin::ColumnStream::Seed{});
    Require(veskarin::Encoder::For(key.value(), columns).ok() == canEncode,
            "an encoder is made from exactly the keys read for encoding");
    if (!canEncode) return 0;
    const auto again = veskarin::ParseKeyFile(Rendered(key.value(), bytes[2]), veskarin::KeyUse::Encoding);
    Require(again.ok() && SameKey(again.value(), key.value()), "a key written out reads the same");
    return 0;
}
