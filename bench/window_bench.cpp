// How much the windows add to a run of the core: a 10 MB text encoded in the encoder's real window
// and a 40 MB code decoded in the decoder's (offscreen), each against the core alone plus a loop that
// only lets window messages run as often as the window does (every 50 bytes or groups). The windows
// should add nothing per byte beyond those calls.
//
// Then the quick run over a selection, as Google Benchmark cases: the time from the start to the key
// dialog for one file and for 10,000 in one folder, which should differ little; the time per small
// file once the key is given, from reading it to its code written beside it; and the time from the
// key to the account of 10,000 files that fail, in 100 folders. A --benchmark_filter runs only the
// cases it picks, without the reports before them.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "core/decoding.h"
#include "core/encoding.h"
#include "decoder/decoder.h"
#include "decoder/ndecoder.h"
#include "core/key_table.h"
#include "encoder/coder.h"
#include "encoder/ncoder.h"
#include "shell/files/file_names.h"
#include "support/fake_desktop.h"
#include "support/sandbox.h"

namespace {

using namespace veskarin;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTextBytes = 10 * 1000 * 1000;
constexpr int kRounds = 3;

double BestSeconds(const std::function<void()>& run) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

std::string SampleText() {
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 times.\r\n";
    std::string text;
    text.reserve(kTextBytes);
    while (text.size() < kTextBytes) text += line;
    text.resize(kTextBytes);
    return text;
}

}  // namespace

double MessagesAlone(std::size_t steps) {
    return BestSeconds([steps] {
        for (std::size_t pass = 0; pass < steps / kStepsBetweenMessagePasses; ++pass) QCoreApplication::processEvents();
    });
}

void Report(const char* what, std::size_t bytes, std::size_t steps, double window, double core, double messages) {
    std::printf("%s, best of %d runs\n", what, kRounds);
    std::printf("  window run            %7.3f s  %7.1f MB/s\n", window, bytes / window / 1e6);
    std::printf("  core alone            %7.3f s  %7.1f MB/s\n", core, bytes / core / 1e6);
    std::printf("  messages alone        %7.3f s  (%zu passes, %.2f us each)\n", messages,
                steps / kStepsBetweenMessagePasses, messages * 1e6 / (steps / kStepsBetweenMessagePasses));
    std::printf("  window / (core + messages) = %.2f  (goal: at most 1.20)\n\n", window / (core + messages));
}

void RunReports(const testing::Sandbox& sandbox, testing::FakeDesktop& desktop, const QString& keyFile) {
    const Key key = LoadKeyFile(keyFile.toStdString(), KeyUse::Encoding).value();
    const std::string text = SampleText();
    const KeepGoing noPause = [](std::uint64_t) { return true; };

    {
        EncoderWindows windows = CreateEncoderWindows({});
        TfrmCoder& coder = *windows.frmCoder;
        coder.show();
        desktop.answer("dlgOpenKey", keyFile);
        coder.findChild<QAbstractButton*>("bbnBrowseKeyFile")->click();
        desktop.clipboard = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        coder.findChild<QAbstractButton*>("bbnPaste")->click();
        auto* encode = coder.findChild<QAbstractButton*>("bbnEncode");
        const double window = BestSeconds([&] { encode->click(); });
        ColumnStream columns;
        std::string code;
        const double core = BestSeconds([&] {
            Encoder encoder = Encoder::For(key, columns).value();
            EncodeText(encoder, text, code, noPause);
        });
        Report("Encoding a 10 MB text", kTextBytes, kTextBytes, window, core, MessagesAlone(kTextBytes));
    }
    {
        // A code of 40 MB: ten million groups.
        ColumnStream columns;
        std::string code;
        Encoder encoder = Encoder::For(key, columns).value();
        EncodeText(encoder, text, code);
        code.resize(4 + 4 * kTextBytes, '0');
        sandbox.writeBytes("long.etx", code);
        const std::size_t groups = (code.size() - 4) / 4;

        DecoderWindows windows = CreateDecoderWindows({});
        TfrmDecoder& decoder = *windows.frmDecoder;
        decoder.show();
        desktop.answer("dlgLoadCode", sandbox.path("long.etx"));
        decoder.findChild<QAbstractButton*>("bbnLoadCode")->click();
        desktop.answer("dlgLoadKey", keyFile);
        decoder.findChild<QAbstractButton*>("bbnBrowseKey")->click();
        auto* decode = decoder.findChild<QAbstractButton*>("bbnDecode");
        const double window = BestSeconds([&] { decode->click(); });
        std::string decoded;
        const double core = BestSeconds([&] { DecodeCode(key, code, LineBreak::CrLf, decoded, noPause); });
        Report("Decoding a 40 MB code", code.size(), groups, window, core, MessagesAlone(groups));
    }
}

namespace {

// The quick run's cases share the sandbox, the fake desktop and the key made in main.
const testing::Sandbox* theSandbox = nullptr;
testing::FakeDesktop* theDesktop = nullptr;
QString theKeyFile;

// The encoder started on these files, as a file manager starts it on a selection: the seconds from the
// start to the key dialog, and from the key dialog, answered with `key` (none: dismissed), to the end
// of the start-up, when the run is over and its account, if any, shown.
struct QuickRunTimes {
    double toKeyDialog;
    double afterKey;
};

QuickRunTimes TimeQuickRun(const QStringList& files, const QString& key) {
    Clock::time_point keyDialogOpened;
    theDesktop->whileOpen(QStringLiteral("dlgOpenKey"), [&] { keyDialogOpened = Clock::now(); });
    theDesktop->answer(QStringLiteral("dlgOpenKey"), key.isEmpty() ? std::optional<QString>() : key);
    const auto start = Clock::now();
    const EncoderWindows windows = CreateEncoderWindows(QStringList{QStringLiteral("ENCODE")} + files);
    const auto end = Clock::now();
    return {std::chrono::duration<double>(keyDialogOpened - start).count(),
            std::chrono::duration<double>(end - keyDialogOpened).count()};
}

// `count` small text files in a folder of their own, made once; their full names.
QStringList SmallFiles(const QString& folder, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1/note%2.txt").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        if (!theSandbox->exists(name)) theSandbox->writeBytes(name, "A short note.\n");
        files << theSandbox->path(name);
    }
    return files;
}

// The command line's search over the selection and the windows' creation; the key dialog is dismissed,
// which ends the run before any file.
void StartToKeyDialog(benchmark::State& state) {
    const QStringList files = SmallFiles(QStringLiteral("selection"), static_cast<int>(state.range(0)));
    for (auto _ : state) state.SetIterationTime(TimeQuickRun(files, QString()).toKeyDialog);
}
BENCHMARK(StartToKeyDialog)
    ->ArgName("files")
    ->Arg(1)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Each file read, encoded, and its code written beside it and flushed to the disk.
void SmallFilesAfterTheKey(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QStringList files = SmallFiles(QStringLiteral("small"), count);
    for (auto _ : state) {
        for (const QString& file : files) QFile::remove(WithExtension(file, QStringLiteral(".etx")));
        state.SetIterationTime(TimeQuickRun(files, theKeyFile).afterKey);
    }
    state.counters["per_file"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SmallFilesAfterTheKey)
    ->ArgName("files")
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// One file written, then 10,000 that cannot be opened, 100 of each name in 100 folders, so that the
// account names each with its folder: from the key to the account shown.
void AccountOfFailures(benchmark::State& state) {
    QStringList files = SmallFiles(QStringLiteral("written"), 1);
    for (int folder = 0; folder < 100; ++folder) {
        for (int i = 0; i < 100; ++i) files << theSandbox->path(QStringLiteral("gone%1/note%2.txt").arg(folder).arg(i));
    }
    for (auto _ : state) {
        QFile::remove(WithExtension(files.first(), QStringLiteral(".etx")));
        state.SetIterationTime(TimeQuickRun(files, theKeyFile).afterKey);
    }
}
BENCHMARK(AccountOfFailures)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const bool filtered = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strncmp(argument, "--benchmark_filter", 18) == 0;
    });
    benchmark::Initialize(&argc, argv);
    testing::Sandbox sandbox;
    testing::FakeDesktop desktop;
    theSandbox = &sandbox;
    theDesktop = &desktop;
    theKeyFile = sandbox.makeKey();
    if (!filtered) RunReports(sandbox, desktop, theKeyFile);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
