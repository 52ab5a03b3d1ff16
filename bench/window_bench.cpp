// How much the windows add to a run of the core: a 10 MB text encoded in the encoder's real window
// and a 40 MB code decoded in the decoder's (offscreen), each against the core alone plus a loop that
// only lets window messages run as often as the window does (every 50 bytes or groups). The windows
// should add nothing per byte beyond those calls. Last, the time a quick run takes per small file,
// from reading it to its code written beside it.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/decoding.h"
#include "core/encoding.h"
#include "decoder/decoder.h"
#include "decoder/ndecoder.h"
#include "core/key_table.h"
#include "encoder/coder.h"
#include "encoder/ncoder.h"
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::Sandbox sandbox;
    testing::FakeDesktop desktop;
    const QString keyFile = sandbox.makeKey();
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
    {
        constexpr int kSmallFiles = 200;
        QStringList arguments{QStringLiteral("ENCODE")};
        for (int i = 0; i < kSmallFiles; ++i) {
            const QString name = QStringLiteral("small%1.txt").arg(i);
            sandbox.writeBytes(name, "A short note.\n");
            arguments << sandbox.path(name);
        }
        double run = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kSmallFiles; ++i) QFile::remove(sandbox.path(QStringLiteral("small%1.etx").arg(i)));
            desktop.answer("dlgOpenKey", keyFile);
            const auto start = Clock::now();
            const EncoderWindows windows = CreateEncoderWindows(arguments);
            run = std::min(run, std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::printf("A quick run over %d small files, best of %d runs\n", kSmallFiles, kRounds);
        std::printf("  per file              %7.3f ms  (read, encoded, written and flushed to the disk)\n",
                    run * 1e3 / kSmallFiles);
    }
    return 0;
}
