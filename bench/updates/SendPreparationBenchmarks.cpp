// Choosing a file in the utility classifies it and, on Begin, prepares its send on the message
// thread: a 512-preset all-banks file (about 12 MB) and a 1024-cab bank file (about 10 MB) must
// each take well under half a second, so that the window never stalls.

#include "desktop/PromptService.h"
#include "updates/KR5Device.h"
#include "updates/SendFileFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
/** Answers every send dialog with Send. */
struct SendEverything final : public PromptService
{
    int ask (const Prompt&) override { return 0; }
    void tell (const Prompt&) override {}
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    int runDialog (const DialogRequest&) override { return 1; }
};

void classifyAndPrepare (benchmark::State& state, const juce::MemoryBlock& file, int expectedKind)
{
    SendEverything prompts;
    PromptService::ScopedOverride answering (prompts);
    KR5Device driver;
    DeviceVersionInfo version;
    version.model = DeviceModel::kr5;
    version.major = 5;
    driver.setConnectedDevice (DeviceModel::kr5, version, {});
    FileSendJob job;

    for (auto _ : state)
    {
        juce::String message;

        if (driver.classifySysexFile (file, message) != expectedKind || ! driver.prepareFileSend ("file.syx", file, job))
        {
            state.SkipWithError ("the file was not prepared");
            break;
        }

        benchmark::DoNotOptimize (job.data.getData());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
    state.counters["fileMB"] = (double) file.getSize() / 1.0e6;
}

void allBanksFile (benchmark::State& state)
{
    static const auto file = SendFiles::presets (512, 0, 8 * 1024);
    classifyAndPrepare (state, file, allPresetBanksFile);
}

void cabBankFile1024 (benchmark::State& state)
{
    static const auto file = SendFiles::cabs (1024);
    classifyAndPrepare (state, file, cabBankFile);
}
} // namespace

BENCHMARK (allBanksFile)->Unit (benchmark::kMillisecond);
BENCHMARK (cabBankFile1024)->Unit (benchmark::kMillisecond);
