#pragma once

#include "files/dsp/Complex.h"

#include <memory>
#include <vector>

namespace Qel::dsp
{
/**
    A double-precision fast Fourier transform of one power-of-two size.

    The transform itself is an FFT::Instance made by an FFT::Engine. Engines register themselves
    in one process-wide list, ordered by descending priority, and createFFTInstance() takes the
    instance of the first engine that makes one. FFTFallback, which needs no platform library,
    is always in that list.
*/
class FFT
{
public:
    class Instance;
    class Engine;
    template <typename InstanceType>
    class EngineImpl;

    /** Holds an instance of size 2^order; the instance may be null when no engine made one. */
    FFT (int order, std::unique_ptr<Instance> instance);
    ~FFT();

    /** The number of points, 2^order (0 for an order outside 0 .. 30). */
    int getSize() const noexcept { return size; }

    /** The transform; null when no engine could make one of this size. */
    Instance* getInstance() const noexcept { return instance.get(); }

private:
    int size;
    std::unique_ptr<Instance> instance;
};

//==============================================================================
/** The transform of one size. */
class FFT::Instance
{
public:
    virtual ~Instance() = default;

    /** Transforms n complex values from input into output, which must not overlap. The inverse
        transform is scaled by 1/n. Size 1 copies the value unscaled. */
    virtual void performComplex (const Complex* input, Complex* output, bool inverse) noexcept = 0;

    /** The array holds n real values and has room for 2n doubles; it receives the n complex
        values of their forward transform, real and imaginary parts interleaved. Size 1 does
        nothing. */
    virtual void performRealForward (double* data) noexcept = 0;

    /** The array holds n complex values of which entries 0 .. n/2 are used: entry n/2 is
        replaced by its conjugate and the entries above it by the conjugates of their mirrors.
        On return doubles 0 .. n-1 hold the real parts and doubles n .. 2n-1 the imaginary parts
        of the scaled inverse transform. Size 1 does nothing. */
    virtual void performRealInverse (double* data) noexcept = 0;
};

//==============================================================================
/**
    A factory of instances with a priority. Constructing an engine adds it to the engine list,
    destroying it removes it again. Engines are made before any thread uses the list (at static
    initialisation or, in tests, while no transform runs).
*/
class FFT::Engine
{
public:
    explicit Engine (int priority);
    virtual ~Engine();

    /** Makes an instance of size 2^order, or returns null for an order this engine cannot do. */
    virtual std::unique_ptr<Instance> createInstance (int order) const = 0;

    int getPriority() const noexcept { return priority; }

    /** Every registered engine, highest priority first (engines of equal priority in the order
        they were made). The fallback engine is always among them. */
    static const std::vector<Engine*>& getEngineList();

private:
    const int priority;

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;
};

/** The engine of one instance class, with that class's priority. The class provides
    `static constexpr int priority` and `static std::unique_ptr<InstanceType> create (int order)`. */
template <typename InstanceType>
class FFT::EngineImpl final : public FFT::Engine
{
public:
    EngineImpl() : Engine (InstanceType::priority) {}

    std::unique_ptr<Instance> createInstance (int order) const override { return InstanceType::create (order); }
};

//==============================================================================
/** Returns an FFT of size 2^order holding the instance of the first engine in the engine list
    that makes one, or no instance when none does. */
std::unique_ptr<FFT> createFFTInstance (int order);
} // namespace Qel::dsp
