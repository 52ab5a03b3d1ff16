#include "run_support.h"

#include <QCoreApplication>
#include <QFile>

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

RunProgress::RunProgress(QProgressBar& bar, std::uint64_t steps) : bar_(bar) {
    while ((steps >> shift_) > static_cast<std::uint64_t>(INT_MAX)) ++shift_;
    bar_.setMaximum(static_cast<int>(steps >> shift_));
}

void RunProgress::show(std::uint64_t stepsDone) { bar_.setValue(static_cast<int>(stepsDone >> shift_)); }

KeepGoing KeepResponsive(RunProgress& progress, const bool& running) {
    return [&progress, &running](std::uint64_t stepsDone) {
        progress.show(stepsDone);
        QCoreApplication::processEvents();
        return running;
    };
}

}  // namespace veskarin
