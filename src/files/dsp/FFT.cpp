#include "files/dsp/FFT.h"

#include "files/dsp/FFTFallback.h"

#include <algorithm>

namespace Qel::dsp
{
namespace
{
std::vector<FFT::Engine*>& registeredEngines()
{
    static std::vector<FFT::Engine*> engines;
    return engines;
}
} // namespace

FFT::FFT (int order, std::unique_ptr<Instance> instanceToHold)
    : size (order >= 0 && order < 31 ? 1 << order : 0), instance (std::move (instanceToHold))
{
}

FFT::~FFT() = default;

//==============================================================================
FFT::Engine::Engine (int priorityToUse) : priority (priorityToUse)
{
    auto& engines = registeredEngines();
    const auto position = std::upper_bound (engines.begin(), engines.end(), priority,
                                            [] (int p, const Engine* e) { return p > e->priority; });
    engines.insert (position, this);
}

FFT::Engine::~Engine()
{
    auto& engines = registeredEngines();
    engines.erase (std::remove (engines.begin(), engines.end(), this), engines.end());
}

const std::vector<FFT::Engine*>& FFT::Engine::getEngineList()
{
    // An engine object that registers itself from a file nobody refers to is dropped when the
    // program is linked from static libraries; naming the fallback's engine here links it in
    // and registers it before anyone reads the list.
    static const Engine& fallback = FFTFallback::getEngine();
    (void) fallback;
    return registeredEngines();
}

//==============================================================================
std::unique_ptr<FFT> createFFTInstance (int order)
{
    for (const auto* engine : FFT::Engine::getEngineList())
        if (auto instance = engine->createInstance (order))
            return std::make_unique<FFT> (order, std::move (instance));

    return std::make_unique<FFT> (order, nullptr);
}
} // namespace Qel::dsp
