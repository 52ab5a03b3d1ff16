// How much the encoder's window adds to a run of the core: a 10 MB text encoded in the real window
// (offscreen), against the core alone plus a loop that only lets window messages run as often as the
// window does (every 50 bytes). The window should add nothing per byte beyond those calls.
#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/encoding.h"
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::Sandbox sandbox;
    testing::FakeDesktop desktop;
    const QString keyFile = sandbox.makeKey();
    const std::string text = SampleText();

    EncoderWindows windows = CreateEncoderWindows({});
    TfrmCoder& coder = *windows.frmCoder;
    coder.show();
    desktop.answer("dlgOpenKey", keyFile);
    coder.findChild<QAbstractButton*>("bbnBrowseKeyFile")->click();
    desktop.clipboard = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    coder.findChild<QAbstractButton*>("bbnPaste")->click();
    auto* encode = coder.findChild<QAbstractButton*>("bbnEncode");

    const double window = BestSeconds([&] { encode->click(); });
    if (coder.FinalCode.size() != 4 + 4 * (text.size() - text.size() / 64)) {
        std::fprintf(stderr, "the window's run gave %zu digits\n", coder.FinalCode.size());
        return 1;
    }

    const Key key = LoadKeyFile(keyFile.toStdString()).value();
    ColumnStream columns;
    std::string code;
    const double core = BestSeconds([&] {
        EncodeText(key, columns, text, code, [](std::uint64_t) { return true; });
    });
    const double messages = BestSeconds([&] {
        for (std::size_t pass = 0; pass < kTextBytes / kStepsBetweenMessagePasses; ++pass) {
            QCoreApplication::processEvents();
        }
    });

    const double ratio = window / (core + messages);
    std::printf("10 MB text, best of %d runs\n", kRounds);
    std::printf("  window run            %7.3f s  %7.1f MB/s\n", window, kTextBytes / window / 1e6);
    std::printf("  core alone            %7.3f s  %7.1f MB/s\n", core, kTextBytes / core / 1e6);
    std::printf("  messages alone        %7.3f s  (%zu passes, %.2f us each)\n", messages,
                kTextBytes / kStepsBetweenMessagePasses, messages * 1e6 / (kTextBytes / kStepsBetweenMessagePasses));
    std::printf("  window / (core + messages) = %.2f  (goal: at most 1.20)\n", ratio);
    return 0;
}
