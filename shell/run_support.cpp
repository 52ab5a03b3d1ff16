/*
 * Reads and checks the key for a run, then gives the run's engine a callback that moves the
 * progress bar, handles pending window events and says whether to go on.
 */
#include "run_support.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <climits>

#include "core/messages.h"

namespace veskarin {

std::string LocalPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

std::optional<Key> LoadKeyForRun(const QString& fileName, bool quickMode, KeyUse use,
                                 const std::function<void(std::string_view)>& showError) {
    if (quickMode && fileName.isEmpty()) return std::nullopt;
    Result<Key> key = LoadKeyFile(LocalPath(fileName));
    if (!key) {
        showError(key.failure());
        return std::nullopt;
    }
    if (use == KeyUse::Encoding && !CodesFitCodeWidth(key.value())) {
        showError(messages::kKeyFileUnreadable);
        return std::nullopt;
    }
    return std::move(key.value());
}

// Halves the count until it fits an int: 5,000,000,000 steps give a shift of 2 and a maximum of
// 1,250,000,000.
RunProgress::RunProgress(QProgressBar& bar, std::uint64_t steps) : bar_(bar) {
    while ((steps >> shift_) > static_cast<std::uint64_t>(INT_MAX)) ++shift_;
    bar_.setMaximum(static_cast<int>(steps >> shift_));
}

void RunProgress::show(std::uint64_t stepsDone) {
    // Setting the bar costs more than the 50 bytes between two calls; set it only when the change
    // shows, that is when the filled part grows by a pixel.
    const int value = static_cast<int>(stepsDone >> shift_);
    // 64 bits wide, since value times width can exceed an int.
    const qint64 width = bar_.width();
    const qint64 maximum = std::max(bar_.maximum(), 1);
    // With maximum 1000 and width 100, going from 10 to 19 stays at pixel 1 and is skipped; 20 is
    // drawn. The maximum itself is let through, so the bar ends full.
    if (value * width / maximum == bar_.value() * width / maximum && value != bar_.maximum()) return;
    bar_.setValue(value);
}

KeepGoing KeepResponsive(RunProgress& progress, const bool& running) {
    return [&progress, &running](std::uint64_t stepsDone) {
        progress.show(stepsDone);
        QCoreApplication::processEvents();
        // Read after the events, so a stop handled among them counts at once; both references must
        // outlive the callback.
        return running;
    };
}

}  // namespace veskarin
