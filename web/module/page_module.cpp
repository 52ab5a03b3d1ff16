#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/code_check.h"
#include "core/column_stream.h"
#include "core/decoding.h"
#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/key_table.h"
#include "core/randomness.h"
#include "core/utf8.h"
#include "page_messages.h"

// What the page's worker calls: the core behind a few functions of plain numbers and buffers in the
// module's memory. The worker does the pacing (pieces, progress, STOP) and nothing that decides a
// result. A call that fails returns 0 (or -1) and leaves its sentence for vk_failure().
namespace veskarin {
namespace {

std::string_view lastFailure;
std::optional<Key> key;
std::optional<Encoder> encoder;
std::optional<Decoder> decoder;
std::optional<ColumnStream> columns;  // made at the first encoding, keyed once from the generator

int Fail(std::string_view sentence) {
    lastFailure = sentence;
    return 0;
}

std::string_view Bytes(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

// Reads a key for a use; drops whatever was made with the key before.
bool ReadKey(const unsigned char* bytes, std::size_t size, KeyUse use) {
    encoder.reset();
    decoder.reset();
    key.reset();
    auto read = ParseKeyFile(Bytes(bytes, size), use);
    if (!read) return Fail(read.failure());
    key = std::move(read.value());
    return true;
}

}  // namespace
}  // namespace veskarin

using namespace veskarin;

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

PAGE_EXPORT(vk_alloc) unsigned char* vk_alloc(std::size_t size) {
    return static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
}
PAGE_EXPORT(vk_free) void vk_free(unsigned char* bytes) { std::free(bytes); }

// The sentence of the last failure; the core's sentences are literals, so it ends with a zero byte.
PAGE_EXPORT(vk_failure) const char* vk_failure() { return lastFailure.data(); }
PAGE_EXPORT(vk_failure_length) std::size_t vk_failure_length() { return lastFailure.size(); }

PAGE_EXPORT(vk_is_utf8) int vk_is_utf8(const unsigned char* bytes, std::size_t size) {
    return IsValidUtf8(Bytes(bytes, size)) ? 1 : 0;
}

PAGE_EXPORT(vk_randomness_available) int vk_randomness_available() { return RandomnessAvailable() ? 1 : 0; }

// Takes the white space out of a loaded (`pasted` 0) or pasted (1) code in place and checks the
// digits as the windows do; the code's new length, or -1.
PAGE_EXPORT(vk_clean_code) long vk_clean_code(unsigned char* code, std::size_t size, int pasted) {
    const KeptBytes kept = RemoveWhiteSpace(reinterpret_cast<char*>(code), size);
    if (const Failure failure =
            CheckCode(Bytes(code, kept.length), pasted ? CodeSource::Clipboard : CodeSource::File)) {
        Fail(*failure);
        return -1;
    }
    return static_cast<long>(kept.length);
}

// Makes a new key; its file's bytes go to `out`, which holds vk_key_file_length() bytes.
PAGE_EXPORT(vk_key_file_length) std::size_t vk_key_file_length() {
    return detail::kKeyHeaderLength + static_cast<std::size_t>(kCellCount) * kNewKeyCodeWidth;
}
PAGE_EXPORT(vk_new_key) int vk_new_key(unsigned char* out) {
    if (!RandomnessAvailable()) return Fail(page::kNoSecureRandomness);
    const std::string bytes = RenderKeyFile(GenerateKey());
    std::memcpy(out, bytes.data(), bytes.size());
    return 1;
}

// Encoding: the key, then the header, then the text in pieces, each into `out` of
// vk_encode_bound(piece) bytes; each returns the bytes written.
PAGE_EXPORT(vk_encode_start) int vk_encode_start(const unsigned char* keyBytes, std::size_t size) {
    if (!ReadKey(keyBytes, size, KeyUse::Encoding)) return 0;
    if (!RandomnessAvailable()) return Fail(page::kNoSecureRandomness);
    if (!columns) columns.emplace();
    auto made = Encoder::For(*key, *columns);
    if (!made) return Fail(made.failure());
    encoder.emplace(std::move(made.value()));
    encoder->startText();
    return 1;
}
// More than the module's memory can hold gives the largest size, which no allocation meets.
PAGE_EXPORT(vk_encode_bound) std::size_t vk_encode_bound(std::size_t piece) {
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
    const std::size_t room = kLargest - Encoder::kSlack - detail::kCodeHeaderLength;
    if (piece > room / encoder->codeWidth()) return kLargest;
    return encoder->maxOutput(piece) + detail::kCodeHeaderLength;
}
PAGE_EXPORT(vk_encode_header) std::size_t vk_encode_header(unsigned char* out) {
    const std::string header = encoder->header();
    std::memcpy(out, header.data(), header.size());
    return header.size();
}
PAGE_EXPORT(vk_encode) std::size_t vk_encode(const unsigned char* piece, std::size_t size, unsigned char* out) {
    return encoder->encode(Bytes(piece, size), reinterpret_cast<char*>(out));
}

// Decoding a clean code: the key, then the version test, which gives the code width (0 on a failure),
// then the whole groups in pieces into `out` of groups x 2 bytes; each gives the bytes written, or
// -1 when a group met a value that stands in two cells.
PAGE_EXPORT(vk_decode_start) int vk_decode_start(const unsigned char* keyBytes, std::size_t size) {
    if (!ReadKey(keyBytes, size, KeyUse::Decoding)) return 0;
    decoder.emplace(*key, LineBreak::Lf);
    return 1;
}
PAGE_EXPORT(vk_decode_width) std::size_t vk_decode_width(const unsigned char* code, std::size_t size) {
    std::string text;
    // The version test alone: a code of the header and no group decodes nothing.
    const auto header = Bytes(code, std::min(size, detail::kCodeHeaderLength));
    if (const Failure failure = DecodeFailure(DecodeCode(*decoder, header, text))) return Fail(*failure);
    return decoder->codeWidth();
}
PAGE_EXPORT(vk_decode) long vk_decode(const unsigned char* digits, std::size_t groups, unsigned char* out) {
    const auto outcome = decoder->decode(reinterpret_cast<const char*>(digits), groups, reinterpret_cast<char*>(out));
    if (outcome.keyWrong) {
        Fail(*DecodeFailure(DecodeEnd::KeyWrong));
        return -1;
    }
    return static_cast<long>(outcome.written);
}
