// Parsing the settings file must take time in proportion to its size, whatever its shape: the bytes
// per second stay about level while the file grows 256-fold, and the linear fit at the end keeps a
// small RMS. A quadratic parse loses a factor of 4 at every step.
#include <benchmark/benchmark.h>

#include <string>

#include "settings/registry_file.h"
#include "settings/settings_store.h"

namespace veskarin {
namespace {

// A long-used Wine-style registry: a key holding `count` values, then `count` small keys with the
// programs' key among them. The shape that once made parsing quadratic.
std::string SettingsFile(std::int64_t count) {
    std::string text = "WINE REGISTRY Version 2\n[Software\\\\Big] 1700000000\n";
    for (std::int64_t i = 0; i < count; ++i) text.append("\"Value").append(std::to_string(i)).append("\"=\"text\"\n");
    for (std::int64_t i = 0; i < count; ++i) {
        text.append("\n[Software\\\\Small").append(std::to_string(i)).append("]\n\"Count\"=dword:0000007b\n");
        if (i == count / 2) {
            text.append("\n[software\\\\veskarin]\n\"InstallPath\"=\"/opt/veskarin/bin\"\n")
                .append("\"LastTopPos\"=\"120\"\n\"LastLeftPos\"=\"300\"\n");
        }
    }
    return text;
}

void BM_ParseSettingsFile(benchmark::State& state) {
    const std::string text = SettingsFile(state.range(0));
    for (auto _ : state) {
        const RegistryFile file = RegistryFile::Parse(text);
        benchmark::DoNotOptimize(file.readString(SettingsStore::kKeyPath, "LastTopPos"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSettingsFile)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)  // about 60 KB to 16 MB
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace veskarin
