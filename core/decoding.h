#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_check.h"
#include "key_table.h"
#include "pacing.h"
#include "result.h"

namespace veskarin {

// How a line break leaves the decoder: CR LF in the text a window holds, LF in a file.
enum class LineBreak { CrLf, Lf };

// Turns code groups back into text bytes through an index over all 65536 code values, built once
// from the key. A group whose value stands in no cell gives nothing; one whose value stands in two
// cells means the key file is wrong.
class Decoder {
public:
    Decoder(const Key& key, LineBreak lineBreak);

    std::size_t codeWidth() const { return width_; }
    // The key's version, which a code must begin with.
    const std::string& version() const { return version_; }
    static constexpr std::size_t kMaxBytesPerGroup = 2;

    struct Outcome {
        std::size_t written = 0;  // text bytes put into `out`
        bool keyWrong = false;    // a group met a value that stands in two cells; decoding stopped
    };
    // Decodes `groups` whole groups of digits into `out`, which holds at least
    // groups × kMaxBytesPerGroup bytes.
    Outcome decode(const char* digits, std::size_t groups, char* out) const;
    // What decode() would find of a wrong key, without writing any text: for checking a whole code
    // before a second reading decodes it.
    bool meetsRepeatedValue(const char* digits, std::size_t groups) const;
    // False for a sound key, whose codes all differ: no group can then meet a repeated value.
    bool hasRepeatedValues() const { return hasRepeatedValues_; }

private:
    template <std::size_t Width>
    Outcome decodeWithWidth(const char* digits, std::size_t groups, char* out) const;
    template <std::size_t Width>
    bool meetsRepeatedValueWithWidth(const char* digits, std::size_t groups) const;

    std::size_t width_;
    std::string version_;
    // Per code value: the text bytes of its cell's symbol (two, of which `length` count), and
    // whether the value stands in more than one cell. Packed as byte0 | byte1 << 8 | length << 16 |
    // repeated << 24.
    std::vector<std::uint32_t> glyphs_;
    bool hasRepeatedValues_ = false;
};

enum class DecodeEnd { Finished, Stopped, VersionMismatch, KeyWrong };

// Decodes a whole code, its digits alone (white space already taken out), as a window's run does:
// the version test, then group after group with `keepGoing` (when given) asked before every 50th
// group. Groups are cut with the key's code width; digits left after the last whole group are
// ignored. `text` is replaced by what was decoded, and is
// empty after a version mismatch or a wrong key.
DecodeEnd DecodeCode(const Key& key, std::string_view code, LineBreak lineBreak, std::string& text,
                     const KeepGoing& keepGoing = {});
// The same with a decoder built beforehand, for a caller that decodes many codes with one key.
DecodeEnd DecodeCode(const Decoder& decoder, std::string_view code, std::string& text, const KeepGoing& keepGoing = {});

// The whole groups of a code that DecodeCode decodes with a key of this width: the steps of its run.
std::size_t GroupCount(std::string_view code, std::size_t width);

// Where the whole groups lie in a stretch of `digits` digits of a code (white space taken out) that
// `digitsBefore` digits of the code come before: the header's digits first, then groups of `width`.
// The stretch's digits before `from` end the header or a group begun before it; those after the
// `length` bytes of whole groups begin a group that ends after it.
struct GroupSpan {
    std::size_t from = 0;
    std::size_t length = 0;
};
GroupSpan GroupsInStretch(std::uint64_t digitsBefore, std::size_t digits, std::size_t width);

// The decoded text as it leaves the program for a file, the clipboard or a pipe: each CR LF as LF.
std::string WithLineFeeds(std::string_view crLfText);

// The failure sentence of a run that did not finish, if any.
Failure DecodeFailure(DecodeEnd end);

// Decodes an encoded text that arrives in pieces, with every check a loaded file gets, so that no
// byte of text need be given out before the whole code has passed. The sentence of finish() follows
// the order a user meets them in: the code's own checks, then the key, its version, a repeated code.
class CodeStreamDecoder {
public:
    // Builds a decoder of its own from the key, which may go away (or be a temporary) after this.
    CodeStreamDecoder(const Result<Key>& key, LineBreak lineBreak);
    // With a decoder built beforehand, which must outlive this one.
    explicit CodeStreamDecoder(const Decoder& decoder);
    CodeStreamDecoder(const CodeStreamDecoder&) = delete;
    CodeStreamDecoder& operator=(const CodeStreamDecoder&) = delete;

    // Text decoded from this piece; valid until the next call.
    std::string_view feed(std::string_view piece);
    // True once the outcome is a failure that no later byte can change.
    bool failureSettled() const { return checker_.hasNonDigit(); }
    Failure finish() const;

    // The same checks, with the decoding left to the caller (on other threads, say): appends the
    // whole groups the piece completes to `groups`, and keeps a group begun at its end for the next.
    // Nothing is appended once decoding is no longer needed. Without `groups`, only checks.
    void frame(std::string_view piece, std::string* groups);
    // The same without a copy, for a caller that reads straight into stretches of its own:
    // - carry(stretch) puts the group begun at the end of the stretch before at the front of a new
    //   one (at most the code width less one byte, for which it must have room), and gives its length;
    // - frameRead(stretch, held, piece) checks the `piece` bytes read into the stretch right after the
    //   `held` it holds, and gives what it holds now: white space and the header's bytes are taken
    //   out, and the piece is dropped once decoding is no longer needed;
    // - endStretch(stretch, held) keeps the group begun at the stretch's end for the next stretch, and
    //   gives the length of its whole groups.
    std::size_t carry(char* stretch);
    std::size_t frameRead(char* stretch, std::size_t held, std::size_t piece);
    std::size_t endStretch(const char* stretch, std::size_t held);
    // For a caller whose workers read and decode the stretches themselves (on other threads, say),
    // white space taken out and the whole groups found by GroupsInStretch: checks the next stretch
    // in order, and gives the group that the digits before its whole groups complete with those
    // kept from the stretches before, if they do (valid until the next call); the digits after its
    // whole groups are kept for the next. `digitsAlone` tells that the caller found the piece to
    // hold digits alone, whose bytes are then not looked at again.
    std::string_view checkStretch(std::string_view piece, bool digitsAlone, GroupSpan groups);
    bool needsDecoding() const { return decoder_ && end_ == DecodeEnd::Finished && !failureSettled(); }
    // The decoder of whole groups; there only while a key was read.
    const Decoder* decoder() const { return decoder_; }
    // The caller's decoding met a value that stands in two cells.
    void noteKeyWrong() { end_ = DecodeEnd::KeyWrong; }

private:
    // Checks a piece; gives how many of its first bytes were the header's.
    std::size_t check(std::string_view piece, bool digitsAlone = false);

    std::optional<Decoder> ownDecoder_;
    const Decoder* decoder_ = nullptr;  // null when the key could not be read
    Failure keyFailure_;
    CodeChecker checker_;
    std::string header_;
    std::string pendingGroup_;
    std::string boundaryGroup_;  // the group checkStretch() gives
    std::string groups_;
    std::string text_;
    // How decoding has gone so far, in the words DecodeCode ends with; Finished while it goes on.
    DecodeEnd end_ = DecodeEnd::Finished;
};

}  // namespace veskarin
