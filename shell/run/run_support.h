#pragma once

#include <QProgressBar>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/key_table.h"
#include "core/loaded_key.h"
#include "shell/files/file_names.h"

namespace veskarin {

// How a run's body ended.
enum class RunEnd { Finished, Stopped, Failed };

// Reads the key for a run, with the identity of its file. In quick mode an empty name means the key
// dialog was dismissed and fails without a word; every other failure shows its sentence.
std::optional<LoadedKey> LoadKeyForRun(const QString& fileName, bool inQuickRun, KeyUse use,
                                       const std::function<void(std::string_view)>& showFailure);

// The progress bar of a run, one step per byte or group; runs longer than a progress bar counts
// are shown to scale.
class RunProgress {
public:
    RunProgress(QProgressBar& bar, std::uint64_t steps);
    void show(std::uint64_t stepsDone);

private:
    QProgressBar& bar_;
    int shift_ = 0;
    qint64 maximum_ = 1;
    qint64 nextVisibleValue_ = 0;  // the first value whose filled part is a pixel longer
};

}  // namespace veskarin
