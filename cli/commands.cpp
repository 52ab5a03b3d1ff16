#include "commands.h"

#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string_view>

#include "core/decoding.h"
#include "core/encoding.h"
#include "core/key_generation.h"
#include "core/messages.h"
#include "core/text_file.h"
#include "output.h"

namespace veskarin::cli {
namespace {

constexpr std::string_view kKeyFileExists = "The key file already exists. Give --force to replace it.";

int Fail(std::string_view sentence) {
    std::cerr << sentence << '\n';
    return kFailure;
}

bool IsStandardStream(const std::string& name) { return name.empty() || name == "-"; }

template <typename ToStandardOutput>
std::unique_ptr<Output> OutputFor(const std::string& name) {
    if (IsStandardStream(name)) return std::make_unique<ToStandardOutput>();
    return std::make_unique<FileOutput>(name);
}

}  // namespace

int NewKey(const std::string& keyFile, bool force) {
    struct stat existing {};
    if (!force && ::lstat(keyFile.c_str(), &existing) == 0) return Fail(kKeyFileExists);
    // Without --force the file is also not replaced should one appear while the key is made.
    const auto replace = force ? AtomicFile::Replace::Yes : AtomicFile::Replace::No;
    const Failure failure = WriteKeyFile(keyFile, GenerateKey(), replace);
    return failure ? Fail(*failure) : kSuccess;
}

int Encode(const std::string& keyFile, const std::string& input, const std::string& output) {
    EndMarkReader reader(input);
    if (!reader.opened()) return Fail(messages::kCannotOpenFile);
    const Result<Key> key = LoadKeyFile(keyFile);
    if (!key) return Fail(key.failure());
    if (!CodesFitCodeWidth(key.value())) return Fail(messages::kKeyFileUnreadable);

    ColumnStream columns;
    Encoder encoder(key.value(), columns);
    const auto out = OutputFor<StreamingStdout>(output);
    std::string code(encoder.maxOutput(EndMarkReader::kPieceBytes), '\0');
    bool headerWritten = false;
    for (auto piece = reader.next(); !piece.empty(); piece = reader.next()) {
        if (!headerWritten) {
            headerWritten = true;
            if (!out->write(encoder.header())) return Fail(messages::kCannotSaveFile);
        }
        const std::size_t length = encoder.encode(piece, code.data());
        if (!out->write(std::string_view(code.data(), length))) return Fail(messages::kCannotSaveFile);
    }
    if (reader.failed()) return Fail(messages::kCannotOpenFile);
    return out->commit() ? kSuccess : Fail(messages::kCannotSaveFile);
}

int Decode(const std::string& keyFile, const std::string& input, const std::string& output) {
    EndMarkReader reader(input);
    if (!reader.opened()) return Fail(messages::kCannotOpenFile);
    // The key is read now but its failure only told once the code has passed its own checks.
    const Result<Key> key = LoadKeyFile(keyFile);
    CodeStreamDecoder decoder(key, LineBreak::Lf);
    const auto out = OutputFor<DeferredStdout>(output);
    bool written = true;
    for (auto piece = reader.next(); !piece.empty() && !decoder.failureSettled(); piece = reader.next()) {
        const std::string_view text = decoder.feed(piece);
        if (written && !text.empty()) written = out->write(text);
    }
    if (reader.failed()) return Fail(messages::kCannotOpenFile);
    if (const Failure failure = decoder.finish()) return Fail(*failure);
    return written && out->commit() ? kSuccess : Fail(messages::kCannotSaveFile);
}

}  // namespace veskarin::cli
