// The checks of an encoded text and the decoder on any bytes: both sources fail alike in their own
// words; white space anywhere changes nothing, the code reads as its other bytes alone; and a code
// fed to the streaming decoder in pieces of any sizes, or cleaned and checked stretch by stretch as
// the command line's workers do, gives the text and the sentence that decoding it whole gives.
//
// The input's last byte picks the key and the line break, the four before it the piece sizes; the
// rest is the code. The keys and their decoders are built once: building a decoder costs far more
// than decoding a short code.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/code_check.h"
#include "core/decoding.h"
#include "core/messages.h"
#include "fuzz_check.h"

namespace {

using namespace veskarin;
using fuzz::Require;

Key MakeKey(std::uint8_t width, std::string version, std::uint16_t first, std::uint16_t step) {
    Key key;
    key.codeWidth = width;
    key.version = std::move(version);
    for (std::size_t i = 0; i < key.codes.size(); ++i) key.codes[i] = static_cast<std::uint16_t>(first + i * step);
    return key;
}

Key WithRepeatedCode(Key key) {
    key.codes[CellIndex(200, 35)] = key.codes[CellIndex(34, 1)];
    return key;
}

constexpr std::size_t kKeyCount = 7;

// Keys of every width the decoder treats apart, one whose codes do not fit its width, a repeated
// code, another version, and no key at all.
const std::array<Result<Key>, kKeyCount>& Keys() {
    static const std::array<Result<Key>, kKeyCount> keys = {
        MakeKey(4, "01", 1000, 1),
        MakeKey(5, "01", 10000, 7),
        MakeKey(9, "01", 0, 8),
        MakeKey(4, "01", 0, 8),  // codes above 9999 never come out of four digits
        WithRepeatedCode(MakeKey(4, "01", 1000, 1)),
        MakeKey(4, "02", 1000, 1),
        Result<Key>::failure(messages::kKeyFileNotFound),
    };
    return keys;
}

// The decoder of a key with a line break; null for no key.
const Decoder* DecoderOf(std::size_t keyIndex, LineBreak lineBreak) {
    using Decoders = std::array<std::array<std::optional<Decoder>, 2>, kKeyCount>;
    static const Decoders decoders = [] {
        Decoders built;
        for (std::size_t i = 0; i < kKeyCount; ++i) {
            if (!Keys()[i].ok()) continue;
            built[i][0].emplace(Keys()[i].value(), LineBreak::CrLf);
            built[i][1].emplace(Keys()[i].value(), LineBreak::Lf);
        }
        return built;
    }();
    const std::optional<Decoder>& decoder = decoders[keyIndex][lineBreak == LineBreak::CrLf ? 0 : 1];
    return decoder ? &*decoder : nullptr;
}

// The clipboard's sentence for the file's.
std::string_view ClipboardWording(std::string_view fileSentence) {
    if (fileSentence == messages::kNothingToLoad) return messages::kNothingToPaste;
    if (fileSentence == messages::kLoadWrongFormat) return messages::kPasteWrongFormat;
    if (fileSentence == messages::kLoadWrongVersion) return messages::kPasteWrongVersion;
    return {};
}

// Sizes mostly around a group, now and then empty or large; the same for the same seed.
class PieceSizes {
public:
    explicit PieceSizes(std::uint32_t seed) : state_(seed | 1u) {}
    std::size_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ & 7u) == 0 ? state_ >> 20 & 0x3FF : state_ >> 8 & 0xF;
    }

private:
    std::uint32_t state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto setup = input.ConsumeIntegral<std::uint8_t>();
    PieceSizes pieceSizes(input.ConsumeIntegral<std::uint32_t>());
    const std::string code = input.ConsumeRemainingBytesAsString();
    const std::size_t keyIndex = setup % kKeyCount;
    const Result<Key>& key = Keys()[keyIndex];
    const LineBreak lineBreak = setup / kKeyCount % 2 == 0 ? LineBreak::CrLf : LineBreak::Lf;
    const Decoder* decoder = DecoderOf(keyIndex, lineBreak);

    // What a window takes as the initial code: the bytes other than white space.
    std::string digits = code;
    RemoveWhiteSpace(digits);
    for (const char c : digits) Require(!IsCodeWhiteSpace(c), "no white space is left");

    const Failure fileCheck = CheckCode(code, CodeSource::File);
    const Failure clipboardCheck = CheckCode(code, CodeSource::Clipboard);
    Require(fileCheck.has_value() == clipboardCheck.has_value(), "both sources fail alike");
    if (fileCheck) Require(*clipboardCheck == ClipboardWording(*fileCheck), "each source in its own words");
    Require(fileCheck == CheckCode(digits, CodeSource::File), "the check passes over white space");

    Failure wholeFailure = fileCheck;
    std::string whole;
    if (decoder != nullptr) {
        const DecodeEnd end = DecodeCode(*decoder, digits, whole);
        std::string paused;
        std::uint64_t lastPause = 0;
        const DecodeEnd pausedEnd = DecodeCode(*decoder, digits, paused, [&](std::uint64_t done) {
            Require(done == lastPause + kStepsBetweenMessagePasses, "a pause every 50 groups");
            lastPause = done;
            return true;
        });
        Require(pausedEnd == end && paused == whole, "pauses change nothing");
        if (!wholeFailure) wholeFailure = DecodeFailure(end);
    } else if (!wholeFailure) {
        wholeFailure = key.failure();
    }

    std::optional<CodeStreamDecoder> stream;
    if (decoder != nullptr) {
        stream.emplace(*decoder);
    } else {
        stream.emplace(key, lineBreak);
    }
    std::string streamed;
    for (std::string_view rest = code; !rest.empty();) {
        const std::string_view piece = rest.substr(0, pieceSizes.next());
        rest.remove_prefix(piece.size());
        streamed += stream->feed(piece);
        if (stream->failureSettled()) Require(stream->finish().has_value(), "a settled failure is a failure");
    }
    const Failure streamFailure = stream->finish();
    Require(streamFailure == wholeFailure, "the stream fails with the sentence of the whole");
    if (!wholeFailure) Require(streamed == whole, "the stream gives the text of the whole");

    // Stretches cleaned apart, their whole groups found from the digits before them and decoded
    // apart, the group that straddles a stretch's start decoded on its own.
    if (decoder == nullptr) return 0;
    CodeStreamDecoder stretches(*decoder);
    std::string stretched;
    std::uint64_t digitsBefore = 0;
    for (std::string_view rest = code; !rest.empty() && !stretches.failureSettled();) {
        std::string stretch(rest.substr(0, pieceSizes.next() + 1));
        rest.remove_prefix(stretch.size());
        const KeptBytes kept = RemoveWhiteSpace(stretch.data(), stretch.size());
        stretch.resize(kept.length);
        const bool digitsAlone = kept.digitsAlone;
        Require(digitsAlone == AllDigits(stretch), "what is kept is told digits alone when it is");
        const GroupSpan groups = GroupsInStretch(digitsBefore, stretch.size(), decoder->codeWidth());
        digitsBefore += stretch.size();
        const std::string_view boundary = stretches.checkStretch(stretch, digitsAlone, groups);
        if (!stretches.needsDecoding()) continue;
        const std::size_t groupCount = groups.length / decoder->codeWidth();
        std::string text((1 + groupCount) * Decoder::kMaxBytesPerGroup, '\0');
        const auto straddling = decoder->decode(boundary.data(), boundary.empty() ? 0 : 1, text.data());
        const auto inner = decoder->decode(stretch.data() + groups.from, groupCount, text.data() + straddling.written);
        if (straddling.keyWrong || inner.keyWrong) stretches.noteKeyWrong();
        stretched.append(text, 0, straddling.written + inner.written);
    }
    Require(stretches.finish() == wholeFailure, "stretches fail with the sentence of the whole");
    if (!wholeFailure) Require(stretched == whole, "stretches give the text of the whole");
    return 0;
}
