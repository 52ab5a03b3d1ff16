#include "stretches.h"

#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/symbols.h"

namespace veskarin::cli {
namespace {

// The pieces a reader gives, taken in portions of any size.
class PieceSource {
public:
    PieceSource(EndMarkReader& reader, int fd) : reader_(reader), fd_(fd) {}
    // At most `most` bytes of what comes next; empty at the end.
    std::string_view take(std::size_t most) {
        if (rest_.empty()) rest_ = reader_.next();
        const std::string_view taken = rest_.substr(0, most);
        rest_.remove_prefix(taken.size());
        return taken;
    }
    // True when all that has come is taken and nothing more is there yet: a pipe waiting for its
    // writer, say. A stretch then goes on with what it has, so that a slow input is worked on, and
    // its result written, as it comes.
    bool waiting() const {
        if (!rest_.empty()) return false;
        pollfd input{fd_, POLLIN, 0};
        return ::poll(&input, 1, 0) == 0;
    }

private:
    EndMarkReader& reader_;
    int fd_;
    std::string_view rest_;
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
        std::string text;
        std::string code;
        std::size_t length = 0;
        std::uint64_t index = 0;
        bool afterCarriageReturn = false;
    };
    std::vector<Job> jobs(settings.slots);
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
        job.text.clear();
        bool waiting = false;
        while (job.text.size() < settings.textBytes && !waiting) {
            const std::string_view piece = source.take(settings.textBytes - job.text.size());
            if (piece.empty()) break;
            job.text.append(piece);
            waiting = source.waiting();
        }
        if (job.text.empty()) return Filled::Nothing;
        job.index = nextIndex++;
        job.afterCarriageReturn = endsWithCarriageReturn;
        endsWithCarriageReturn = static_cast<unsigned char>(job.text.back()) == kCarriageReturn;
        return waiting ? Filled::Waiting : Filled::Job;
    };
    work.work = [&](std::size_t worker, std::size_t slot) {
        Job& job = jobs[slot];
        Encoder& encoder = encoders[worker];
        job.code.resize(encoder.maxOutput(job.text.size()));
        job.length = encoder.encodeStretch(job.index, job.afterCarriageReturn, job.text, job.code.data());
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
    struct Job {
        std::string groups;
        std::string text;
        std::size_t written = 0;
        bool keyWrong = false;
    };
    std::vector<Job> jobs(settings.slots);
    const Decoder* groupDecoder = decoder.decoder();
    const std::size_t width = groupDecoder ? groupDecoder->codeWidth() : 1;
    const std::size_t stretchBytes = std::max(width, settings.codeBytes / width * width);

    PieceSource source(reader, inputFd);
    bool writeFailed = false;
    OrderedWork work = WorkFor(settings);
    work.fill = [&](std::size_t slot) {
        Job& job = jobs[slot];
        job.groups.clear();
        bool waiting = false;
        while (decoder.needsDecoding() && job.groups.size() + width <= stretchBytes && !waiting) {
            const std::string_view piece = source.take(stretchBytes - job.groups.size());
            if (piece.empty()) break;
            decoder.frame(piece, &job.groups);
            waiting = source.waiting();
        }
        if (job.groups.empty()) return waiting ? Filled::Waiting : Filled::Nothing;
        return waiting ? Filled::Waiting : Filled::Job;
    };
    work.work = [&](std::size_t, std::size_t slot) {
        Job& job = jobs[slot];
        const std::size_t groups = job.groups.size() / width;
        if (!out) {
            job.keyWrong = groupDecoder->meetsRepeatedValue(job.groups.data(), groups);
            return;
        }
        job.text.resize(groups * Decoder::kMaxBytesPerGroup);
        const auto outcome = groupDecoder->decode(job.groups.data(), groups, job.text.data());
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
    while (!decoder.failureSettled()) {
        const std::string_view piece = source.take(stretchBytes);
        if (piece.empty()) break;
        groups.clear();
        const bool lookUp = decoder.needsDecoding() && groupDecoder->hasRepeatedValues();
        decoder.frame(piece, lookUp ? &groups : nullptr);
        if (!groups.empty() && groupDecoder->meetsRepeatedValue(groups.data(), groups.size() / width)) {
            decoder.noteKeyWrong();
        }
    }
    return !writeFailed;
}

}  // namespace veskarin::cli
