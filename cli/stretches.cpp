#include "stretches.h"

#include <poll.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/symbols.h"

namespace veskarin::cli {
namespace {

// What a reader gives, read straight into the buffers of the stretches.
class PieceSource {
public:
    PieceSource(EndMarkReader& reader, int fd) : reader_(reader), fd_(fd) {}
    // Reads at most `most` bytes into `into`; 0 at the end.
    std::size_t readInto(char* into, std::size_t most) { return reader_.readInto(into, most).size(); }
    // True when nothing more is there yet: a pipe waiting for its writer, say. A stretch then goes
    // on with what it has, so that a slow input is worked on, and its result written, as it comes.
    bool waiting() const {
        pollfd input{fd_, POLLIN, 0};
        return ::poll(&input, 1, 0) == 0;
    }

private:
    EndMarkReader& reader_;
    int fd_;
};

using Filled = OrderedWork::Filled;

OrderedWork WorkFor(const StretchSettings& settings) {
    OrderedWork work;
    work.workers = settings.workers;
    work.slots = settings.slots;
    return work;
}

}  // namespace

EncodeEnd EncodeInStretches(const Key& key, const ColumnStream& columns, EndMarkReader& reader, int inputFd, Output& out,
                            const StretchSettings& settings) {
    struct Job {
        std::unique_ptr<char[]> text;
        std::size_t textLength = 0;
        std::string code;
        std::size_t length = 0;
        std::uint64_t index = 0;
        bool afterCarriageReturn = false;
    };
    std::vector<Job> jobs(settings.slots);
    for (Job& job : jobs) job.text = std::make_unique_for_overwrite<char[]>(settings.textBytes);
    // Every worker its own encoder over its own copy of the stream, moved to each stretch it takes.
    std::vector<ColumnStream> streams(settings.workers, columns);
    std::vector<Encoder> encoders;
    for (auto& stream : streams) encoders.emplace_back(key, stream);

    PieceSource source(reader, inputFd);
    std::uint64_t nextIndex = 0;
    bool endsWithCarriageReturn = false;
    bool headerWritten = false;
    bool writeFailed = false;
    OrderedWork work = WorkFor(settings);
    work.fill = [&](std::size_t slot) {
        Job& job = jobs[slot];
        job.textLength = 0;
        bool waiting = false;
        while (job.textLength < settings.textBytes && !waiting) {
            const std::size_t got = source.readInto(job.text.get() + job.textLength, settings.textBytes - job.textLength);
            if (got == 0) break;
            job.textLength += got;
            waiting = source.waiting();
        }
        if (job.textLength == 0) return Filled::Nothing;
        job.index = nextIndex++;
        job.afterCarriageReturn = endsWithCarriageReturn;
        endsWithCarriageReturn = static_cast<unsigned char>(job.text[job.textLength - 1]) == kCarriageReturn;
        return waiting ? Filled::Waiting : Filled::Job;
    };
    work.work = [&](std::size_t worker, std::size_t slot) {
        Job& job = jobs[slot];
        Encoder& encoder = encoders[worker];
        const std::string_view text(job.text.get(), job.textLength);
        job.code.resize(encoder.maxOutput(text.size()));
        job.length = encoder.encodeStretch(job.index, job.afterCarriageReturn, text, job.code.data());
    };
    work.deliver = [&](std::size_t slot) {
        const Job& job = jobs[slot];
        if (!headerWritten) {
            headerWritten = true;
            writeFailed = !out.write(encoders.front().header());
        }
        writeFailed = writeFailed || !out.write(std::string_view(job.code.data(), job.length));
        return !writeFailed;
    };
    work.run();
    if (writeFailed) return EncodeEnd::WriteFailed;
    return reader.failed() ? EncodeEnd::ReadFailed : EncodeEnd::Done;
}

bool DecodeInStretches(EndMarkReader& reader, int inputFd, CodeStreamDecoder& decoder, Output* out,
                       const StretchSettings& settings) {
    const Decoder* groupDecoder = decoder.decoder();
    const std::size_t width = groupDecoder ? groupDecoder->codeWidth() : 1;
    const std::size_t stretchBytes = std::max(width, settings.codeBytes / width * width);
    struct Job {
        std::unique_ptr<char[]> groups;
        std::size_t groupBytes = 0;
        std::string text;
        std::size_t written = 0;
        bool keyWrong = false;
    };
    std::vector<Job> jobs(settings.slots);
    for (Job& job : jobs) job.groups = std::make_unique_for_overwrite<char[]>(stretchBytes);

    PieceSource source(reader, inputFd);
    bool writeFailed = false;
    OrderedWork work = WorkFor(settings);
    work.fill = [&](std::size_t slot) {
        Job& job = jobs[slot];
        char* stretch = job.groups.get();
        std::size_t held = decoder.carry(stretch);
        bool waiting = false;
        while (decoder.needsDecoding() && held + width <= stretchBytes && !waiting) {
            const std::size_t got = source.readInto(stretch + held, stretchBytes - held);
            if (got == 0) break;
            held = decoder.frameRead(stretch, held, got);
            waiting = source.waiting();
        }
        job.groupBytes = decoder.endStretch(stretch, held);
        if (job.groupBytes == 0) return waiting ? Filled::Waiting : Filled::Nothing;
        return waiting ? Filled::Waiting : Filled::Job;
    };
    work.work = [&](std::size_t, std::size_t slot) {
        Job& job = jobs[slot];
        const std::size_t groups = job.groupBytes / width;
        if (!out) {
            job.keyWrong = groupDecoder->meetsRepeatedValue(job.groups.get(), groups);
            return;
        }
        job.text.resize(groups * Decoder::kMaxBytesPerGroup);
        const auto outcome = groupDecoder->decode(job.groups.get(), groups, job.text.data());
        job.written = outcome.written;
        job.keyWrong = outcome.keyWrong;
    };
    work.deliver = [&](std::size_t slot) {
        const Job& job = jobs[slot];
        if (job.keyWrong) {
            decoder.noteKeyWrong();
            return false;
        }
        writeFailed = out && !out->write(std::string_view(job.text.data(), job.written));
        return !writeFailed;
    };
    // Checking a code with a sound key takes no decoding at all: none of its groups can meet a
    // value that stands in two cells.
    if (out || (groupDecoder && groupDecoder->hasRepeatedValues())) work.run();
    // The rest is only checked: a failure found there comes before one of writing.
    std::string groups;
    const auto piece = std::make_unique_for_overwrite<char[]>(stretchBytes);
    while (!decoder.failureSettled()) {
        const std::size_t got = source.readInto(piece.get(), stretchBytes);
        if (got == 0) break;
        groups.clear();
        const bool lookUp = decoder.needsDecoding() && groupDecoder->hasRepeatedValues();
        decoder.frame(std::string_view(piece.get(), got), lookUp ? &groups : nullptr);
        if (!groups.empty() && groupDecoder->meetsRepeatedValue(groups.data(), groups.size() / width)) {
            decoder.noteKeyWrong();
        }
    }
    return !writeFailed;
}

}  // namespace veskarin::cli
