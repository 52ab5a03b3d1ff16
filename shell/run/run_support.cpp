#include "run_support.h"

#include <algorithm>
#include <climits>

namespace veskarin {

std::optional<LoadedKey> LoadKeyForRun(const QString& fileName, bool inQuickRun, KeyUse use,
                                       const std::function<void(std::string_view)>& showFailure) {
    if (inQuickRun && fileName.isEmpty()) return std::nullopt;
    Result<LoadedKey> key = LoadKeyAndIdentity(LocalPath(fileName), use);
    if (!key) {
        showFailure(key.failure());
        return std::nullopt;
    }
    return std::move(key.value());
}

RunProgress::RunProgress(QProgressBar& bar, std::uint64_t steps) : bar_(bar) {
    while ((steps >> shift_) > static_cast<std::uint64_t>(INT_MAX)) ++shift_;
    // A run with nothing to do shows an empty bar: a bar whose maximum is 0 is drawn as busy.
    maximum_ = std::max(static_cast<qint64>(steps >> shift_), qint64{1});
    bar_.setMaximum(static_cast<int>(maximum_));
}

void RunProgress::show(std::uint64_t stepsDone) {
    // Setting the bar costs more than the 50 bytes between two calls; set it only when the change
    // shows, that is when the filled part grows by a pixel.
    const auto value = static_cast<qint64>(stepsDone >> shift_);
    if (value < nextVisibleValue_ && value != maximum_) return;
    bar_.setValue(static_cast<int>(value));
    const qint64 width = std::max(bar_.width(), 1);
    const qint64 pixels = value * width / maximum_;
    nextVisibleValue_ = ((pixels + 1) * maximum_ + width - 1) / width;
}

}  // namespace veskarin
