#include "decoding.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "messages.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VESKARIN_AVX2_LOOK_UP 1
#endif

namespace veskarin {
namespace {

constexpr std::size_t kCodeValues = 65536;
constexpr std::uint32_t kRepeated = 1u << 24;
constexpr std::size_t kVersionLength = 2;
// Groups looked up together, ahead of writing their text: small enough to stay in registers' reach.
constexpr std::size_t kLookUpBatch = 64;

std::uint32_t GlyphOfRow(int row, LineBreak lineBreak) {
    auto pack = [](unsigned char first, unsigned char second, std::uint32_t length) {
        return first | static_cast<std::uint32_t>(second) << 8 | length << 16;
    };
    if (row == kLineBreakRow) {
        return lineBreak == LineBreak::CrLf ? pack(kCarriageReturn, kLineFeed, 2) : pack(kLineFeed, 0, 1);
    }
    if (row == kTabRow) return pack(kTab, 0, 1);
    return pack(static_cast<unsigned char>(row + kFirstPrintableByte - 1), 0, 1);
}

// The value of four decimal digits: the first two and the last two as pairs, the pairs as hundreds
// and ones. Other bytes get the value the look-up eight groups at a time gives them (each byte less
// '0' within a byte, the sum kept within the index), so that a code decodes alike in pieces of any size.
std::uint32_t FourDigitValue(const char* digits) {
    const auto digit = [digits](int i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(digits[i] - '0'));
    };
    return ((digit(0) * 10 + digit(1)) * 100 + digit(2) * 10 + digit(3)) & 0xFFFFu;
}

// The glyphs of `count` groups of four digits, into `found`.
void LookUpFourDigitGroupsPortably(const char* digits, std::size_t count, const std::uint32_t* glyphs,
                                   std::uint32_t* found) {
    for (std::size_t i = 0; i < count; ++i) found[i] = glyphs[FourDigitValue(digits + 4 * i)];
}

#ifdef VESKARIN_AVX2_LOOK_UP
// The same, the digits of eight groups (32 bytes) turned into values by two multiply-adds. The
// look-ups stay one by one: a gather instruction ran slower than eight loads.
__attribute__((target("avx2"))) void LookUpFourDigitGroupsWithAvx2(const char* digits, std::size_t count,
                                                                   const std::uint32_t* glyphs, std::uint32_t* found) {
    const __m256i zeros = _mm256_set1_epi8('0');
    const __m256i tensAndOnes = _mm256_set1_epi16(10 | 1 << 8);        // first digit x 10 + second
    const __m256i hundredsAndOnes = _mm256_set1_epi32(100 | 1 << 16);  // first pair x 100 + second
    const __m256i inIndex = _mm256_set1_epi32(0xFFFF);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits + 4 * i));
        const __m256i pairs = _mm256_maddubs_epi16(_mm256_sub_epi8(raw, zeros), tensAndOnes);
        alignas(32) std::uint32_t values[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(values),
                           _mm256_and_si256(_mm256_madd_epi16(pairs, hundredsAndOnes), inIndex));
        for (std::size_t k = 0; k < 8; ++k) found[i + k] = glyphs[values[k]];
    }
    LookUpFourDigitGroupsPortably(digits + 4 * i, count - i, glyphs, found + i);
}
#endif

// The fastest of the two this processor runs.
void LookUpFourDigitGroups(const char* digits, std::size_t count, const std::uint32_t* glyphs, std::uint32_t* found) {
#ifdef VESKARIN_AVX2_LOOK_UP
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2) return LookUpFourDigitGroupsWithAvx2(digits, count, glyphs, found);
#endif
    LookUpFourDigitGroupsPortably(digits, count, glyphs, found);
}

// The value of one group of `width` digits.
std::uint64_t GroupValue(const char* digits, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t d = 0; d < width; ++d) value = value * 10 + static_cast<unsigned char>(digits[d] - '0');
    return value;
}

// Whether a code (or its first characters, once two have come) begins with the key's version.
bool VersionMatches(std::string_view code, std::string_view version) {
    return code.substr(0, kVersionLength) == version;
}

// The whole groups in `digits` digits; a group begun at their end is not counted.
std::size_t WholeGroups(std::size_t digits, std::size_t width) { return digits / width; }

}  // namespace

Decoder::Decoder(const Key& key, LineBreak lineBreak)
    : width_(key.codeWidth), version_(key.version), glyphs_(kCodeValues, 0) {
    for (int row = 1; row <= kRowCount; ++row) {
        for (int column = 1; column <= kColumnCount; ++column) {
            std::uint32_t& glyph = glyphs_[key.code(row, column)];
            hasRepeatedValues_ = hasRepeatedValues_ || glyph != 0;
            glyph = glyph == 0 ? GlyphOfRow(row, lineBreak) : glyph | kRepeated;
        }
    }
}

template <std::size_t Width>
Decoder::Outcome Decoder::decodeWithWidth(const char* digits, std::size_t groups, char* out) const {
    const std::size_t width = Width == 0 ? width_ : Width;
    const std::uint32_t* glyphs = glyphs_.data();
    char* cursor = out;
    // Looked up a batch at a time, then written: in one loop, every look-up waited for the write
    // before it, whose place depends on the look-up before that, and decoding ran four times slower
    // than looking up alone.
    constexpr std::uint32_t kOneByteGlyph = 1u << 16;
    std::uint32_t batch[kLookUpBatch];
    for (std::size_t first = 0; first < groups; first += kLookUpBatch) {
        const std::size_t count = std::min(kLookUpBatch, groups - first);
        if constexpr (Width == 4) {
            LookUpFourDigitGroups(digits, count, glyphs, batch);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t value = GroupValue(digits + i * width, width);
                batch[i] = value < kCodeValues ? glyphs[value] : 0;  // wider than any key code: no cell
            }
        }
        digits += count * width;
        // Most batches are single bytes alone (every batch of a file's text without a value in no
        // cell): those are written straight, with no cursor to follow from one byte to the next.
        std::uint32_t notOneByte = 0;
        for (std::size_t i = 0; i < count; ++i) notOneByte |= batch[i] ^ kOneByteGlyph;
        if ((notOneByte >> 16) == 0) {
            for (std::size_t i = 0; i < count; ++i) cursor[i] = static_cast<char>(batch[i] & 0xFF);
            cursor += count;
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t glyph = batch[i];
            if (glyph & kRepeated) return {static_cast<std::size_t>(cursor - out), true};
            cursor[0] = static_cast<char>(glyph & 0xFF);
            cursor[1] = static_cast<char>((glyph >> 8) & 0xFF);
            cursor += (glyph >> 16) & 0xFF;
        }
    }
    return {static_cast<std::size_t>(cursor - out), false};
}

Decoder::Outcome Decoder::decode(const char* digits, std::size_t groups, char* out) const {
    return width_ == 4 ? decodeWithWidth<4>(digits, groups, out) : decodeWithWidth<0>(digits, groups, out);
}

template <std::size_t Width>
bool Decoder::meetsRepeatedValueWithWidth(const char* digits, std::size_t groups) const {
    const std::size_t width = Width == 0 ? width_ : Width;
    const std::uint32_t* glyphs = glyphs_.data();
    std::uint32_t seen = 0;  // every glyph met, or-ed: no early exit, so that the loop runs straight
    if constexpr (Width == 4) {
        std::uint32_t batch[kLookUpBatch];
        for (std::size_t first = 0; first < groups; first += kLookUpBatch, digits += 4 * kLookUpBatch) {
            const std::size_t count = std::min(kLookUpBatch, groups - first);
            LookUpFourDigitGroups(digits, count, glyphs, batch);
            for (std::size_t i = 0; i < count; ++i) seen |= batch[i];
        }
    } else {
        for (std::size_t g = 0; g < groups; ++g, digits += width) {
            const std::uint64_t value = GroupValue(digits, width);
            if (value < kCodeValues) seen |= glyphs[value];
        }
    }
    return (seen & kRepeated) != 0;
}

bool Decoder::meetsRepeatedValue(const char* digits, std::size_t groups) const {
    return width_ == 4 ? meetsRepeatedValueWithWidth<4>(digits, groups)
                       : meetsRepeatedValueWithWidth<0>(digits, groups);
}

DecodeEnd DecodeCode(const Key& key, std::string_view code, LineBreak lineBreak, std::string& text,
                     const KeepGoing& keepGoing) {
    text.clear();
    if (!VersionMatches(code, key.version)) return DecodeEnd::VersionMismatch;
    return DecodeCode(Decoder(key, lineBreak), code, text, keepGoing);
}

DecodeEnd DecodeCode(const Decoder& decoder, std::string_view code, std::string& text, const KeepGoing& keepGoing) {
    text.clear();
    if (!VersionMatches(code, decoder.version())) return DecodeEnd::VersionMismatch;
    const std::size_t width = decoder.codeWidth();
    const std::size_t groups = GroupCount(code, width);
    const char* digits = code.data() + detail::kCodeHeaderLength;
    text.resize(groups * Decoder::kMaxBytesPerGroup);

    std::size_t written = 0;
    std::size_t done = 0;
    // Messages run before the 50th, 100th, ... group is decoded.
    std::size_t nextPause = kStepsBetweenMessagePasses - 1;
    while (done < groups) {
        const std::size_t end = keepGoing ? std::min(nextPause, groups) : groups;
        const auto outcome = decoder.decode(digits + done * width, end - done, text.data() + written);
        written += outcome.written;
        if (outcome.keyWrong) {
            text.clear();
            return DecodeEnd::KeyWrong;
        }
        done = end;
        if (done == groups) break;
        if (!keepGoing(done + 1)) {
            text.resize(written);
            return DecodeEnd::Stopped;
        }
        nextPause += kStepsBetweenMessagePasses;
    }
    text.resize(written);
    return DecodeEnd::Finished;
}

std::size_t GroupCount(std::string_view code, std::size_t width) {
    return code.size() < detail::kCodeHeaderLength ? 0 : WholeGroups(code.size() - detail::kCodeHeaderLength, width);
}

GroupSpan GroupsInStretch(std::uint64_t digitsBefore, std::size_t digits, std::size_t width) {
    constexpr std::uint64_t header = detail::kCodeHeaderLength;
    const std::uint64_t firstGroup =
        digitsBefore <= header ? header : header + (digitsBefore - header + width - 1) / width * width;
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(firstGroup - digitsBefore, digits));
    return {from, WholeGroups(digits - from, width) * width};
}

std::string WithLineFeeds(std::string_view crLfText) {
    std::string text;
    text.reserve(crLfText.size());
    for (std::size_t i = 0; i < crLfText.size(); ++i) {
        if (crLfText[i] == '\r' && i + 1 < crLfText.size() && crLfText[i + 1] == '\n') continue;
        text += crLfText[i];
    }
    return text;
}

Failure DecodeFailure(DecodeEnd end) {
    switch (end) {
        case DecodeEnd::VersionMismatch: return messages::kKeyVersionMismatch;
        case DecodeEnd::KeyWrong: return messages::kKeyFileWrong;
        case DecodeEnd::Finished:
        case DecodeEnd::Stopped: break;
    }
    return std::nullopt;
}

CodeStreamDecoder::CodeStreamDecoder(const Result<Key>& key, LineBreak lineBreak) {
    if (key.ok()) {
        decoder_ = &ownDecoder_.emplace(key.value(), lineBreak);
    } else {
        keyFailure_ = key.failure();
    }
}

CodeStreamDecoder::CodeStreamDecoder(const Decoder& decoder) : decoder_(&decoder) {}

std::size_t CodeStreamDecoder::check(std::string_view piece, bool digitsAlone) {
    if (digitsAlone) {
        checker_.feedDigits(piece);
    } else {
        checker_.feed(piece);
    }
    if (!needsDecoding()) return 0;
    std::size_t headerBytes = 0;
    for (std::size_t at = 0; header_.size() < detail::kCodeHeaderLength && at < piece.size(); ++at) {
        if (IsCodeWhiteSpace(piece[at])) continue;
        header_ += piece[at];
        headerBytes = at + 1;
        if (header_.size() == kVersionLength && !VersionMatches(header_, decoder_->version())) {
            end_ = DecodeEnd::VersionMismatch;
            return 0;
        }
    }
    return headerBytes;
}

void CodeStreamDecoder::frame(std::string_view piece, std::string* groups) {
    if (!groups) {
        check(piece);
        return;
    }
    const std::size_t start = groups->size();
    groups->resize(start + pendingGroup_.size() + piece.size());
    char* stretch = groups->data() + start;
    const std::size_t carried = carry(stretch);
    std::memcpy(stretch + carried, piece.data(), piece.size());
    groups->resize(start + endStretch(stretch, frameRead(stretch, carried, piece.size())));
}

std::size_t CodeStreamDecoder::carry(char* stretch) {
    const std::size_t carried = pendingGroup_.size();
    std::memcpy(stretch, pendingGroup_.data(), carried);
    pendingGroup_.clear();
    return carried;
}

std::size_t CodeStreamDecoder::frameRead(char* stretch, std::size_t held, std::size_t piece) {
    char* read = stretch + held;
    // A clean code is looked at once: white space is searched for only where a byte is not a digit.
    KeptBytes kept{piece, AllDigits(std::string_view(read, piece))};
    if (!kept.digitsAlone) kept = RemoveWhiteSpace(read, piece);
    piece = kept.length;
    const std::size_t headerBytes = check(std::string_view(read, piece), kept.digitsAlone);
    if (!needsDecoding()) return held;
    if (headerBytes > 0) std::memmove(read, read + headerBytes, piece - headerBytes);
    return held + piece - headerBytes;
}

std::size_t CodeStreamDecoder::endStretch(const char* stretch, std::size_t held) {
    const std::size_t whole = decoder_ ? WholeGroups(held, decoder_->codeWidth()) * decoder_->codeWidth() : 0;
    pendingGroup_.assign(stretch + whole, held - whole);
    return whole;
}

std::string_view CodeStreamDecoder::checkStretch(std::string_view piece, bool digitsAlone, GroupSpan groups) {
    boundaryGroup_.clear();
    const std::size_t headerBytes = check(piece, digitsAlone);
    if (!needsDecoding()) return {};
    pendingGroup_.append(piece.substr(headerBytes, groups.from - headerBytes));
    if (pendingGroup_.size() == decoder_->codeWidth()) std::swap(boundaryGroup_, pendingGroup_);
    pendingGroup_.append(piece.substr(groups.from + groups.length));
    return boundaryGroup_;
}

std::string_view CodeStreamDecoder::feed(std::string_view piece) {
    groups_.clear();
    frame(piece, &groups_);
    if (groups_.empty()) return {};
    const std::size_t groups = WholeGroups(groups_.size(), decoder_->codeWidth());
    text_.resize(groups * Decoder::kMaxBytesPerGroup);
    const auto outcome = decoder_->decode(groups_.data(), groups, text_.data());
    if (outcome.keyWrong) {
        noteKeyWrong();
        return {};
    }
    return std::string_view(text_.data(), outcome.written);
}

Failure CodeStreamDecoder::finish() const {
    if (auto failure = checker_.finish(CodeSource::File)) return failure;
    if (keyFailure_) return keyFailure_;
    return DecodeFailure(end_);
}

}  // namespace veskarin
