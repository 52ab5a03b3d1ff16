/*
 * Measures with Google Benchmark how fast the core encodes, decodes, checks and cleans codes, and
 * how long keys take to make, parse and load. Text(), BenchKey() and Code() build their data on
 * first use and keep it until the program ends; Code() is Text() encoded with BenchKey(), so
 * encoding and decoding cases work on matching data. The engine cases go piece by piece through a
 * buffer made beforehand, while BM_EncodeText and BM_DecodeCode have a whole string filled by one
 * call. Encoding and decoding rates count bytes of text, but BM_CheckCode and BM_RemoveWhiteSpace
 * count the bytes they read.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/code_check.h"
#include "core/decoding.h"
#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/key_table.h"

namespace veskarin {
namespace {

constexpr std::size_t kTextBytes = 16 * 1024 * 1024;
constexpr std::size_t kPieceBytes = 128 * 1024;

// A letter-like text with Windows line breaks, the same in every run.
const std::string& Text() {
    static const std::string text = [] {
        const std::string_view line = "Dear Ann, the parcel left on Tuesday; the key is where we said.\r\n";
        std::string t;
        // The loop may pass kTextBytes by less than one line, so room for one line more spares a
        // reallocation.
        t.reserve(kTextBytes + line.size());
        while (t.size() < kTextBytes) t += line;
        // Cuts the last line short: 258,111 lines of 65 bytes make 16,777,215, one byte too few,
        // so another line is added and 64 of its bytes are dropped again.
        t.resize(kTextBytes);
        return t;
    }();
    return text;
}

// GenerateKey() gives only the codes, while the encoder and decoder take a Key, which comes from
// parsing; so the codes are rendered as a key file in memory and read back.
const Key& BenchKey() {
    static const Key key = ParseKeyFile(RenderKeyFile(GenerateKey()), KeyUse::Encoding).value();
    return key;
}

ColumnStream::Seed Seed() {
    // The same seed for every stream, so that the cases do not differ in where their columns
    // start.
    ColumnStream::Seed seed;
    seed.fill(42);
    return seed;
}

const std::string& Code() {
    static const std::string code = [] {
        ColumnStream columns(Seed());
        std::string c;
        Encoder encoder = Encoder::For(BenchKey(), columns).value();
        EncodeText(encoder, Text(), c);
        return c;
    }();
    return code;
}

void BM_EncodeEngine(benchmark::State& state) {
    const std::string& text = Text();
    ColumnStream columns(Seed());
    Encoder encoder = Encoder::For(BenchKey(), columns).value();
    // Sized for a full piece, the largest that encode() is given here; each piece overwrites the
    // one before.
    std::vector<char> out(encoder.maxOutput(kPieceBytes));
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += kPieceBytes) {
            const std::size_t written = encoder.encode(std::string_view(text).substr(at, kPieceBytes), out.data());
            benchmark::DoNotOptimize(written);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeEngine)->Unit(benchmark::kMillisecond);

void BM_DecodeEngine(benchmark::State& state) {
    const std::string& code = Code();
    const Decoder decoder(BenchKey(), LineBreak::Lf);
    // The code after its header is read in groups of four characters; the division drops an
    // incomplete group at the end.
    const std::size_t groups = (code.size() - detail::kCodeHeaderLength) / 4;
    const std::size_t groupsPerPiece = 128 * 1024;
    std::vector<char> out(groupsPerPiece * Decoder::kMaxBytesPerGroup);
    for (auto _ : state) {
        for (std::size_t g = 0; g < groups; g += groupsPerPiece) {
            // A full piece is 131,072 groups or 512 KiB of code, so the second starts 524,288
            // bytes after the header; the last takes only the groups that are left.
            const auto outcome = decoder.decode(code.data() + detail::kCodeHeaderLength + g * 4,
                                                std::min(groupsPerPiece, groups - g), out.data());
            benchmark::DoNotOptimize(outcome);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Counts the text and not the code read, so that the rate can be set against that of
    // BM_EncodeEngine.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_DecodeEngine)->Unit(benchmark::kMillisecond);

// The first of a regular file's two readings before decoding to a stream: looks for a wrong key
// without writing any text.
void BM_CheckOnlyDecoding(benchmark::State& state) {
    const std::string& code = Code();
    const Decoder decoder(BenchKey(), LineBreak::Lf);
    const std::size_t groups = (code.size() - detail::kCodeHeaderLength) / 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.meetsRepeatedValue(code.data() + detail::kCodeHeaderLength, groups));
    // No text is written here, but counting its size keeps the rate comparable with
    // BM_DecodeEngine.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_CheckOnlyDecoding)->Unit(benchmark::kMillisecond);

void BM_EncodeText(benchmark::State& state) {
    ColumnStream columns(Seed());
    std::string code;
    for (auto _ : state) {
        Encoder encoder = Encoder::For(BenchKey(), columns).value();  // made for every run, as a window's run does
        EncodeText(encoder, Text(), code);
        benchmark::DoNotOptimize(code.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_EncodeText)->Unit(benchmark::kMillisecond);

void BM_DecodeCode(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        DecodeCode(BenchKey(), Code(), LineBreak::CrLf, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_DecodeCode)->Unit(benchmark::kMillisecond);

void BM_CheckCode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CheckCode(Code(), CodeSource::File));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Code().size()));
}
BENCHMARK(BM_CheckCode)->Unit(benchmark::kMillisecond);

// The code wrapped as a mail wraps it, cleaned in place a stretch at a time, as the command line's
// workers clean each stretch they read (so that it lies in the cache).
void BM_RemoveWhiteSpace(benchmark::State& state, std::string_view lineEnd) {
    constexpr std::size_t kStretchBytes = 512 * 1024;
    std::string wrapped;
    // With a line feed each line takes 77 bytes, so 54,472 lines give 4,194,344 bytes, just past
    // the 4,194,304 of eight stretches. Code() must be long enough for this: append() throws once
    // `at` lies beyond its end.
    for (std::size_t at = 0; wrapped.size() < 8 * kStretchBytes; at += 76)
        wrapped.append(Code(), at, 76).append(lineEnd);
    std::string stretch(kStretchBytes, '\0');
    std::size_t kept = 0;
    for (auto _ : state) {
        // Takes whole stretches only, so the few bytes past the eighth are neither cleaned nor
        // counted.
        for (std::size_t at = 0; at + kStretchBytes <= wrapped.size(); at += kStretchBytes) {
            // Cleaning in place changes the stretch, so every round needs a fresh copy; the
            // copying is kept out of the measured time.
            state.PauseTiming();
            stretch.assign(wrapped, at, kStretchBytes);
            state.ResumeTiming();
            // Adding up the lengths gives each result a use, so the compiler cannot drop the
            // calls.
            kept += RemoveWhiteSpace(stretch.data(), stretch.size()).length;
        }
    }
    benchmark::DoNotOptimize(kept);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (wrapped.size() / kStretchBytes) * kStretchBytes));
}
BENCHMARK_CAPTURE(BM_RemoveWhiteSpace, wrapped_at_76_lf, "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveWhiteSpace, wrapped_at_76_crlf, "\r\n")->Unit(benchmark::kMillisecond);

void BM_GenerateKey(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GenerateKey());
}
BENCHMARK(BM_GenerateKey)->Unit(benchmark::kMicrosecond);

// A created key; with `signedFirstCode`, its first code written with a plus sign, which the reader
// reads by the number rule before it goes on with the plain digits of the rest.
void BM_ParseKeyFile(benchmark::State& state, bool signedFirstCode) {
    std::string bytes = RenderKeyFile(GenerateKey());
    // Overwrites a single byte, so both cases parse a file of the same length.
    if (signedFirstCode) bytes[detail::kKeyHeaderLength] = '+';
    for (auto _ : state) benchmark::DoNotOptimize(ParseKeyFile(bytes, KeyUse::Encoding));
}
BENCHMARK_CAPTURE(BM_ParseKeyFile, as_created, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParseKeyFile, signed_first_code, true)->Unit(benchmark::kMicrosecond);

void BM_LoadKeyFile(benchmark::State& state) {
    // An array and not a pointer to a literal, because mkstemp() writes the chosen name over the
    // X's.
    char name[] = "/tmp/veskarin-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    ::close(fd);
    // A Failure that tests true means the write failed, so the loading is measured in the other
    // branch.
    if (WriteKeyFile(name, GenerateKey())) {
        state.SkipWithError("cannot write the key file");
    } else {
        for (auto _ : state) benchmark::DoNotOptimize(LoadKeyFile(name, KeyUse::Encoding));
    }
    // Reached after a failed write too, so that the file made by mkstemp() is not left behind.
    std::remove(name);
}
BENCHMARK(BM_LoadKeyFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veskarin
