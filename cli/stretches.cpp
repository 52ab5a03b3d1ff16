#include "stretches.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/code_check.h"
#include "core/encoding.h"
#include "core/posix_io.h"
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

// Where a regular file stands, or -1 for any other input.
off_t RegularFilePosition(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
}

struct StretchRead {
    std::size_t length = 0;  // the bytes before the end mark
    std::size_t kept = 0;    // of those, the bytes other than white space, moved to the front
    bool ended = false;      // at the end mark or the end of the file
    bool failed = false;
    bool digitsAlone = false;  // all `kept` bytes are digits
};

// Reads up to `wanted` bytes at `offset`, as a reader from there up to the end mark would, and
// takes the white space out of them.
StretchRead ReadStretch(int fd, char* into, std::size_t wanted, off_t offset) {
    const ReadRange range = ReadFullAt(fd, into, wanted, offset);
    StretchRead read{.length = range.length, .ended = range.length < wanted, .failed = range.failed};
    // Digits alone hold no end mark and no white space; the check of the digits is so done here,
    // on the worker, for the bytes kept too.
    read.digitsAlone = AllDigits(std::string_view(into, read.length));
    read.kept = read.length;
    if (read.digitsAlone) return read;
    KeptBytes kept = RemoveWhiteSpace(into, read.length);
    if (!kept.digitsAlone) {
        // Bytes other than digits and white space, the end mark among them maybe: read again to
        // find where the mark stands, and keep what comes before it.
        const ReadRange again = ReadFullAt(fd, into, read.length, offset);
        read.failed = read.failed || again.failed || again.length != read.length;
        if (const void* mark = std::memchr(into, kEndOfTextMark, read.length)) {
            read.length = static_cast<std::size_t>(static_cast<const char*>(mark) - into);
            read.ended = true;
        }
        kept = RemoveWhiteSpace(into, read.length);
    }
    read.kept = kept.length;
    read.digitsAlone = kept.digitsAlone;
    return read;
}

// Tells each stretch of a file, in order, how many digits the stretches before it hold, so that
// its worker knows where its groups begin once white space has shifted them: a worker that has
// read and cleaned its stretch waits here for the one before it to have done the same. Workers
// take the stretches in order, so the one waited for is always under way.
class DigitsBefore {
public:
    std::uint64_t take(std::uint64_t stretch, std::size_t digits) {
        std::unique_lock lock(mutex_);
        turn_.wait(lock, [&] { return next_ == stretch; });
        const std::uint64_t before = digits_;
        digits_ += digits;
        ++next_;
        lock.unlock();
        turn_.notify_all();
        return before;
    }

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t next_ = 0;
    std::uint64_t digits_ = 0;
};

using Filled = OrderedWork::Filled;

OrderedWork WorkFor(const StretchSettings& settings) {
    OrderedWork work;
    work.workers = settings.workers;
    work.slots = settings.slots;
    return work;
}

}  // namespace

EncodeEnd EncodeInStretches(const Encoder& encoder, const ColumnStream& columns, EndMarkReader& reader, int inputFd,
                            Output& out, const StretchSettings& settings) {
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
    for (auto& stream : streams) encoders.emplace_back(encoder, stream);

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
            const std::size_t got =
                source.readInto(job.text.get() + job.textLength, settings.textBytes - job.textLength);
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
        std::unique_ptr<char[]> code;
        GroupSpan groups;  // where the whole groups lie in `code`
        std::uint64_t index = 0;
        off_t offset = 0;  // where the stretch begins in a file the workers read
        StretchRead read;  // what the worker read there
        // The text of the whole groups, after room for that of the group completed at the stretch's
        // start, which this thread decodes.
        std::string text;
        std::size_t written = 0;
        bool keyWrong = false;
    };
    constexpr std::size_t kBoundaryRoom = Decoder::kMaxBytesPerGroup;
    std::vector<Job> jobs(settings.slots);
    for (Job& job : jobs) job.code = std::make_unique_for_overwrite<char[]>(detail::kCodeHeaderLength + stretchBytes);

    // A regular file is read by the workers themselves, each its own stretch at its own place
    // (the first with the header before it), so that reading too is shared among the cores. This
    // thread then checks each stretch in order, as a piece read here would be.
    const off_t start = groupDecoder && decoder.needsDecoding() ? RegularFilePosition(inputFd) : -1;
    const bool workersRead = start >= 0;
    std::uint64_t nextStretch = 0;
    DigitsBefore digitsBefore;
    off_t checkedUpTo = start;  // where this thread's own reading takes over afterwards

    PieceSource source(reader, inputFd);
    bool writeFailed = false;
    OrderedWork work = WorkFor(settings);
    work.fill = [&](std::size_t slot) {
        Job& job = jobs[slot];
        if (workersRead) {
            job.index = nextStretch++;
            job.offset =
                start + static_cast<off_t>(job.index == 0 ? 0 : detail::kCodeHeaderLength + job.index * stretchBytes);
            return Filled::Job;
        }
        char* stretch = job.code.get();
        std::size_t held = decoder.carry(stretch);
        bool waiting = false;
        // White space read leaves room in the stretch: it is read on until it holds a whole group
        // at least, so that a stretch without one means the end of the code.
        while (decoder.needsDecoding() && (held + width <= stretchBytes || held < width) && !waiting) {
            const std::size_t got = source.readInto(stretch + held, stretchBytes - held);
            if (got == 0) break;
            held = decoder.frameRead(stretch, held, got);
            waiting = source.waiting();
        }
        job.groups = {0, decoder.endStretch(stretch, held)};
        if (job.groups.length == 0) return waiting ? Filled::Waiting : Filled::Nothing;
        return waiting ? Filled::Waiting : Filled::Job;
    };
    work.work = [&](std::size_t, std::size_t slot) {
        Job& job = jobs[slot];
        if (workersRead) {
            const std::size_t wanted = (job.index == 0 ? detail::kCodeHeaderLength : 0) + stretchBytes;
            job.read = ReadStretch(inputFd, job.code.get(), wanted, job.offset);
            job.groups = GroupsInStretch(digitsBefore.take(job.index, job.read.kept), job.read.kept, width);
        }
        const char* groups = job.code.get() + job.groups.from;
        const std::size_t groupCount = job.groups.length / width;
        if (!out) {
            job.keyWrong = groupDecoder->hasRepeatedValues() && groupDecoder->meetsRepeatedValue(groups, groupCount);
            return;
        }
        job.text.resize(kBoundaryRoom + groupCount * Decoder::kMaxBytesPerGroup);
        const auto outcome = groupDecoder->decode(groups, groupCount, job.text.data() + kBoundaryRoom);
        job.written = outcome.written;
        job.keyWrong = outcome.keyWrong;
    };
    work.deliver = [&](std::size_t slot) {
        Job& job = jobs[slot];
        std::size_t textFrom = kBoundaryRoom;
        if (workersRead) {
            if (job.read.failed) return false;  // read again below, where the failure is met
            const std::string_view piece(job.code.get(), job.read.kept);
            const std::string_view boundary = decoder.checkStretch(piece, job.read.digitsAlone, job.groups);
            checkedUpTo = job.offset + static_cast<off_t>(job.read.length);
            if (!decoder.needsDecoding()) return false;
            // The group that white space made straddle this stretch's start, decoded here.
            if (!boundary.empty() && out) {
                char text[kBoundaryRoom];
                const auto outcome = groupDecoder->decode(boundary.data(), 1, text);
                job.keyWrong = job.keyWrong || outcome.keyWrong;
                textFrom -= outcome.written;
                std::memcpy(job.text.data() + textFrom, text, outcome.written);
            } else if (!boundary.empty()) {
                job.keyWrong = job.keyWrong || groupDecoder->meetsRepeatedValue(boundary.data(), 1);
            }
        }
        if (job.keyWrong) {
            decoder.noteKeyWrong();
            return false;
        }
        const std::size_t textLength = kBoundaryRoom - textFrom + job.written;
        writeFailed = out && !out->write(std::string_view(job.text.data() + textFrom, textLength));
        return !writeFailed && !job.read.ended;
    };
    // Checking a code with a sound key takes no decoding at all: none of its groups can meet a
    // value that stands in two cells. Workers that read still share the reading.
    if (out || workersRead || (groupDecoder && groupDecoder->hasRepeatedValues())) work.run();
    // This thread's reading goes on from the first byte not checked: the end mark, the end of the
    // file, a failing read, or what follows a stop are met there as they are without workers.
    if (workersRead) ::lseek(inputFd, checkedUpTo, SEEK_SET);  // within a regular file: cannot fail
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
