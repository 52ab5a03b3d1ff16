#include "commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include "core/decoding.h"
#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/messages.h"
#include "core/same_file.h"
#include "core/text_file.h"
#include "input.h"
#include "interruption.h"
#include "output.h"
#include "stretches.h"

namespace veskarin::cli {
namespace {

constexpr std::string_view kKeyFileExists = "The key file already exists. Give --force to replace it.";

int Fail(std::string_view sentence) {
    std::cerr << sentence << '\n';
    return kFailure;
}

// Succeeds, telling on standard error what the end mark left unread.
int Succeed(std::uint64_t bytesAfterMark) {
    if (bytesAfterMark == 1) std::cerr << "1 byte after the end mark (byte 26) was left out.\n";
    if (bytesAfterMark > 1) std::cerr << bytesAfterMark << " bytes after the end mark (byte 26) were left out.\n";
    return kSuccess;
}

// True when `output` is the key file itself, by any name: writing there would lose the key.
bool IsKeyFile(const std::string& output, const std::string& keyFile) {
    return output == "-" ? IsSameFile(STDOUT_FILENO, keyFile) : IsSameFile(output, keyFile);
}

struct RunEnd {
    Failure failure;
    std::uint64_t bytesAfterMark = 0;
};

// Decodes the code that `input` holds from where it stands into `out`, or only checks it without.
RunEnd DecodeInto(const Input& input, const Result<Key>& key, Output* out) {
    EndMarkReader reader(input.fd());
    CodeStreamDecoder decoder(key, LineBreak::Lf);
    const bool written = DecodeInStretches(reader, input.fd(), decoder, out);
    if (reader.failed()) return {messages::kCannotOpenFile};
    if (const Failure failure = decoder.finish()) return {failure};
    if (!written || (out && !out->commit())) return {messages::kCannotSaveFile};
    return {std::nullopt, reader.countBytesAfterMark()};
}

}  // namespace

int NewKey(const std::string& keyFile, bool force) {
    struct stat existing {};
    if (!force && ::lstat(keyFile.c_str(), &existing) == 0) return Fail(kKeyFileExists);
    const KeyCodes codes = GenerateKey();
    // The write of a key file is short: an interruption waits for its end, so that no temporary
    // file is left behind.
    const InterruptionsHeld held;
    // Without --force the file is also not replaced should one appear while the key is made.
    const auto replace = force ? AtomicFile::Replace::Yes : AtomicFile::Replace::No;
    const Failure failure = WriteKeyFile(keyFile, codes, replace);
    return failure ? Fail(*failure) : kSuccess;
}

int Encode(const std::string& keyFile, const std::string& input, const std::string& output, std::size_t wrapColumns) {
    if (IsKeyFile(output, keyFile)) return Fail(messages::kOutputIsKeyFile);
    const Input in(input);
    if (!in.opened()) return Fail(messages::kCannotOpenFile);
    const Result<Key> key = LoadKeyFile(keyFile, KeyUse::Encoding);
    if (!key) return Fail(key.failure());

    ColumnStream columns;
    const Result<Encoder> encoder = Encoder::For(key.value(), columns);
    if (!encoder) return Fail(encoder.failure());
    std::unique_ptr<Output> out = StreamOutput::For(output);
    if (!out) out = std::make_unique<FileOutput>(output);
    if (wrapColumns > 0) out = std::make_unique<WrappedOutput>(std::move(out), wrapColumns);
    EndMarkReader reader(in.fd());
    switch (EncodeInStretches(encoder.value(), columns, reader, in.fd(), *out)) {
        case EncodeEnd::ReadFailed: return Fail(messages::kCannotOpenFile);
        case EncodeEnd::WriteFailed: return Fail(messages::kCannotSaveFile);
        case EncodeEnd::Done: break;
    }
    if (!out->commit()) return Fail(messages::kCannotSaveFile);
    return Succeed(reader.countBytesAfterMark());
}

int Decode(const std::string& keyFile, const std::string& input, const std::string& output) {
    if (IsKeyFile(output, keyFile)) return Fail(messages::kOutputIsKeyFile);
    const Input in(input);
    if (!in.opened()) return Fail(messages::kCannotOpenFile);
    // The key is read now but its failure only told once the code has passed its own checks.
    const Result<Key> key = LoadKeyFile(keyFile, KeyUse::Decoding);
    std::unique_ptr<StreamOutput> stream = StreamOutput::For(output);
    RunEnd end;
    if (!stream) {
        FileOutput file(output);
        end = DecodeInto(in, key, &file);
    } else if (in.canReadAgain()) {
        // A stream gets nothing before the whole code has passed every check: a first reading
        // checks it, a second one decodes it straight into the stream.
        end = DecodeInto(in, key, nullptr);
        if (!end.failure) end = in.readAgain() ? DecodeInto(in, key, stream.get()) : RunEnd{messages::kCannotOpenFile};
    } else {
        HeldBackOutput heldBack(std::move(stream));
        end = DecodeInto(in, key, &heldBack);
    }
    return end.failure ? Fail(*end.failure) : Succeed(end.bytesAfterMark);
}

}  // namespace veskarin::cli
