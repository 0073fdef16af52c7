#include "files/cabs/IrProcessor.h"

#include <algorithm>
#include <cmath>

using Qel::dsp::Complex;

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

/** Turns 10 log10 of a power into the log magnitude in nepers: the format's constant, which is
    dividing by 8.686 (not exactly 20 / ln 10), so magnitudes come out raised to 0.9999873. */
constexpr double decibelsToNepers = 0.11512779184895233;

/** The smallest power whose logarithm is taken: an exact zero in the spectrum would give minus
    infinity, and with it NaN in every output sample. */
constexpr double powerFloor = 1.0e-300;

/** Levels relative to the peak: the onset of minimum phase (-60 dB) and auto-trim (-40 dB). */
constexpr double onsetLevel = 0.001;
constexpr double trimLevel = 0.01;

/** How far before the onset the minimum-phase IR starts, and the latest start. */
constexpr int onsetLead = 2;
constexpr int latestStart = 1023;

/** The index of the first sample with the largest magnitude among the first count. */
int findPeak (const double* samples, int count)
{
    auto peak = 0;

    for (int i = 1; i < count; ++i)
        if (std::abs (samples[i]) > std::abs (samples[peak]))
            peak = i;

    return peak;
}
} // namespace

IrProcessor::IrProcessor()
    : fft (Qel::dsp::createFFTInstance (fftOrder)),
      foldingWindow ((size_t) fftSize, 0.0),
      timeBuffer ((size_t) fftSize, Complex {}),
      spectrumBuffer ((size_t) fftSize, Complex {})
{
    // Folds the cepstrum onto its causal half.
    const auto half = fftSize / 2;
    std::fill (foldingWindow.begin() + 1, foldingWindow.begin() + half, 2.0);
    foldingWindow[0] = 1.0;
    foldingWindow[(size_t) half] = 1.0;
}

IrProcessor::~IrProcessor() = default;

const std::array<double, IrProcessor::fadeLength>& IrProcessor::getFadeTable()
{
    static const auto table = []
    {
        std::array<double, fadeLength> fade {};

        for (int k = 0; k < fadeLength; ++k)
            fade[(size_t) k] = 0.5 + 0.5 * std::cos (k * pi / fadeLength);

        return fade;
    }();

    return table;
}

//==============================================================================
void IrProcessor::fadeOut (double* samples, int end)
{
    end = std::clamp (end, 0, maxFadeEnd);
    const auto& fade = getFadeTable();

    for (int k = std::max (0, fadeLength - end); k < fadeLength; ++k)
        samples[end - fadeLength + k] *= fade[(size_t) k];

    std::fill (samples + end, samples + fftSize, 0.0);
}

void IrProcessor::normalizeEnergy (double* samples, int count)
{
    auto energy = 0.0;

    for (int i = 0; i < count; ++i)
        energy += samples[i] * samples[i];

    if (! (energy > 0.0 && std::isfinite (energy)))
        return;

    const auto scale = 1.0 / std::sqrt (energy);

    for (int i = 0; i < count; ++i)
        samples[i] *= scale;
}

void IrProcessor::autoTrim (double* samples, int count)
{
    const auto searched = std::min (count, fftSize);

    if (searched <= 0)
        return;

    const auto peak = findPeak (samples, searched);
    const auto threshold = trimLevel * std::abs (samples[peak]);
    auto start = 0;
    auto distance = std::max (0.0, threshold - std::abs (samples[0]));

    for (int i = 1; i < peak; ++i)
    {
        const auto level = std::abs (samples[i]);

        if (level <= threshold && threshold - level < distance)
        {
            start = i;
            distance = threshold - level;
        }
    }

    if (start == 0)
        return;

    std::copy (samples + start, samples + count, samples);
    std::fill (samples + count - start, samples + count, 0.0);
}

//==============================================================================
bool IrProcessor::makeMinimumPhase (double* samples)
{
    auto* transform = fft != nullptr ? fft->getInstance() : nullptr;

    if (samples == nullptr || transform == nullptr)
        return false;

    const auto peak = findPeak (samples, fftSize);
    const auto peakLevel = std::abs (samples[peak]);

    if (peakLevel == 0.0)
        return true;

    const auto threshold = onsetLevel * peakLevel;
    auto onset = peak;

    for (int i = 0; i < peak; ++i)
    {
        if (std::abs (samples[i]) > threshold)
        {
            onset = i;
            break;
        }
    }

    const auto start = std::clamp (onset - onsetLead, 0, latestStart);
    auto* time = timeBuffer.data();
    auto* spectrum = spectrumBuffer.data();

    for (int k = 0; k < fftSize; ++k)
        time[k] = { k < fftSize - start ? samples[start + k] : 0.0, 0.0 };

    // The real cepstrum of the log magnitude, folded onto its causal half, is the log spectrum
    // of the minimum-phase IR.
    transform->performComplex (time, spectrum, false);

    for (int k = 0; k < fftSize; ++k)
    {
        const auto power = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
        time[k] = { 10.0 * std::log10 (std::max (power, powerFloor)) * decibelsToNepers, 0.0 };
    }

    transform->performComplex (time, spectrum, true);

    for (int k = 0; k < fftSize; ++k)
        spectrum[k].re *= foldingWindow[(size_t) k];

    transform->performComplex (spectrum, time, false);

    for (int k = 0; k < fftSize; ++k)
    {
        const auto magnitude = std::exp (time[k].re);
        time[k] = { magnitude * std::cos (time[k].im), magnitude * std::sin (time[k].im) };
    }

    transform->performComplex (time, spectrum, true);

    for (int k = 0; k < fftSize; ++k)
        samples[k] = spectrum[k].re;

    return true;
}
