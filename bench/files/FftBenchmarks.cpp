// Our double-precision FFT against FFTW, single precision and double, planned once with
// FFTW_MEASURE: complex forward, complex inverse, real forward and real inverse at 1024, 16384
// (the size the IR processing uses) and 65536 points. FFTW is used by this benchmark only.
// Afterwards it prints the times side by side, ours over each of FFTW's, and the heap allocations
// per transform of ours, counted by a replaced operator new.
//
// Our real transforms work in place and FFTW's real inverse overwrites its input, so every real
// transform, ours and FFTW's alike, copies its input into the buffer it works on first, as a
// caller filling that buffer would: the copy is timed on both sides.

#include "files/dsp/FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>

namespace
{
// Declared ahead of the operators because allocations can happen before main starts; the constant
// initial value means the counter is ready by then.
std::atomic<long long> allocationCount { 0 };
} // namespace

// Replaces the global operator for the whole program, so library code that allocates through new
// is counted as well. The standard array form calls this one; direct calls to malloc are not seen.
void* operator new (std::size_t size)
{
    // Relaxed order is enough, since the number is only a tally and no other data depends on when
    // it changes.
    allocationCount.fetch_add (1, std::memory_order_relaxed);

    // malloc may return null for zero bytes, whereas operator new has to return a valid pointer,
    // so a request for 0 becomes 1.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

// Memory from the operator above came from malloc and has to go back through free, so both delete
// forms are replaced along with it.
void operator delete (void* memory) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

namespace
{
using Qel::dsp::Complex;

// Powers of two: 1 << 10 = 1024, 1 << 14 = 16384 and 1 << 16 = 65536 points.
constexpr int orders[] = { 10, 14, 16 };

enum class Operation
{
    complexForward,
    complexInverse,
    realForward,
    realInverse
};

// The text is part of the benchmark names by which results are found again, so it has to differ
// for each operation.
const char* nameOf (Operation operation)
{
    switch (operation)
    {
        case Operation::complexForward: return "complex forward";
        case Operation::complexInverse: return "complex inverse";
        case Operation::realForward:    return "real forward";
        case Operation::realInverse:    return "real inverse";
    }

    return "";
}

std::vector<double> randomDoubles (size_t count)
{
    // The fixed seed gives each library and each program run the same values.
    std::mt19937_64 generator (1);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> values (count);

    for (auto& v : values)
        v = uniform (generator);

    return values;
}

/** One transform ready to run on buffers prepared outside the timing. */
struct Runner
{
    std::function<void()> run;
    // Copies of a Runner share the same buffers and plan, so release may be called on one copy
    // only, and run not at all afterwards.
    std::function<void()> release;
};

// Both buffers hold 2n doubles, which is n complex values; the real transforms need that room too,
// as they write complex bins over their real input.
Runner oursRunner (int order, Operation operation)
{
    const auto n = (size_t) 1 << order;
    // std::function needs captures that can be copied, so the FFT and the buffers are held by
    // shared pointers.
    auto fft = std::shared_ptr<Qel::dsp::FFT> (Qel::dsp::createFFTInstance (order));
    auto input = std::make_shared<std::vector<double>> (randomDoubles (2 * n));
    auto output = std::make_shared<std::vector<double>> (2 * n);
    // The run functions capture this plain pointer and not fft. What keeps the FFT alive is the
    // capture in release, whose body is empty: the memory goes when the last copy of the Runner is
    // destroyed.
    auto* transform = fft->getInstance();

    switch (operation)
    {
        case Operation::complexForward:
        case Operation::complexInverse:
        {
            const auto inverse = operation == Operation::complexInverse;
            return { [=] { transform->performComplex (reinterpret_cast<const Complex*> (input->data()),
                                                      reinterpret_cast<Complex*> (output->data()), inverse); },
                     [fft, input, output] {} };
        }

        case Operation::realForward:
            return { [=] {
                        // The transform overwrites output, so the n real values are copied in
                        // again each time; without this, the next run would transform a spectrum.
                        std::copy (input->begin(), input->begin() + (long) n, output->begin());
                        transform->performRealForward (output->data());
                    },
                     [fft, input, output] {} };

        case Operation::realInverse:
        {
            // The spectrum of n real values, of which the inverse reads bins 0 .. n/2.
            std::copy (input->begin(), input->begin() + (long) n, output->begin());
            // Run once while preparing, so that the inverse gets the spectrum of real data instead
            // of arbitrary bins.
            transform->performRealForward (output->data());
            // Bins 0 to n/2 are n/2 + 1 complex values, or n + 2 doubles: for n = 1024 that is 513
            // bins in 1026 doubles.
            std::copy (output->begin(), output->begin() + (long) n + 2, input->begin());

            return { [=] {
                        std::copy (input->begin(), input->begin() + (long) n + 2, output->begin());
                        transform->performRealInverse (output->data());
                    },
                     [fft, input, output] {} };
        }
    }

    return {};
}

// A table of function pointers that lets one fftwRunner serve both precisions, whose FFTW
// functions differ in name and type but have matching signatures.
template <typename Real, typename Plan, typename ComplexType>
struct FftwApi
{
    Real* (*allocReal) (size_t);
    ComplexType* (*allocComplex) (size_t);
    Plan (*planDft) (int, ComplexType*, ComplexType*, int, unsigned);
    Plan (*planR2c) (int, Real*, ComplexType*, unsigned);
    Plan (*planC2r) (int, ComplexType*, Real*, unsigned);
    void (*execute) (const Plan);
    void (*destroy) (Plan);
    void (*free) (void*);
};

// The runners keep a reference to this table, which is valid throughout main because the table has
// static storage.
const FftwApi<float, fftwf_plan, fftwf_complex> fftwSingle { fftwf_alloc_real,      fftwf_alloc_complex,
                                                              fftwf_plan_dft_1d,     fftwf_plan_dft_r2c_1d,
                                                              fftwf_plan_dft_c2r_1d, fftwf_execute,
                                                              fftwf_destroy_plan,    fftwf_free };
const FftwApi<double, fftw_plan, fftw_complex> fftwDouble { fftw_alloc_real,      fftw_alloc_complex,
                                                             fftw_plan_dft_1d,     fftw_plan_dft_r2c_1d,
                                                             fftw_plan_dft_c2r_1d, fftw_execute,
                                                             fftw_destroy_plan,    fftw_free };

template <typename Real, typename Plan, typename ComplexType>
Runner fftwRunner (const FftwApi<Real, Plan, ComplexType>& api, int order, Operation operation)
{
    const auto n = 1 << order;
    // FFTW's own allocators align the memory for its SIMD code. All four arrays are made for each
    // operation, though an operation uses only some of them, which lets release free them without
    // a case distinction.
    auto* in = api.allocComplex ((size_t) n);
    auto* out = api.allocComplex ((size_t) n);
    auto* real = api.allocReal ((size_t) n);
    auto* source = api.allocComplex ((size_t) n); // what a real transform copies in on every run
    Plan plan;

    // Planning with FFTW_MEASURE overwrites the arrays, so they are filled afterwards.
    if (operation == Operation::realForward)
        plan = api.planR2c (n, real, out, FFTW_MEASURE);
    else if (operation == Operation::realInverse)
        plan = api.planC2r (n, in, real, FFTW_MEASURE);
    else
        plan = api.planDft (n, in, out, operation == Operation::complexForward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_MEASURE);

    // Same seed and count as in oursRunner, so the complex transforms and the real forward work on
    // the same numbers, rounded to float in single precision.
    const auto values = randomDoubles (2 * (size_t) n);

    for (int i = 0; i < n; ++i)
    {
        in[i][0] = source[i][0] = (Real) values[(size_t) (2 * i)];
        in[i][1] = source[i][1] = (Real) values[(size_t) (2 * i + 1)];
    }

    // The plan and pointers are captured by value, so each copy of this function would free the
    // same memory; it may run once per set of arrays.
    const auto release = [&api, plan, in, out, real, source]
    {
        api.destroy (plan);
        api.free (in);
        api.free (out);
        api.free (real);
        api.free (source);
    };

    switch (operation)
    {
        case Operation::complexForward:
        case Operation::complexInverse:
            // No copy is needed here: an out-of-place complex transform leaves its input as it
            // was, so each run sees the same values.
            return { [&api, plan] { api.execute (plan); }, release };

        case Operation::realForward:
            return { [&api, plan, real, source, n] {
                        // Reads the interleaved pairs as a plain row of numbers. Its first n
                        // entries are values[0] to values[n - 1], the same reals that our forward
                        // transform gets.
                        const auto* reals = reinterpret_cast<const Real*> (source);
                        std::copy (reals, reals + n, real);
                        api.execute (plan);
                    },
                     release };

        case Operation::realInverse:
            return { [&api, plan, in, source, n] {
                        // FFTW's real inverse destroys its input, so bins 0 to n/2 are restored
                        // each time. The end pointer is the start of bin n/2 + 1, which makes n +
                        // 2 numbers, as many as our side copies.
                        std::copy (&source[0][0], &source[n / 2 + 1][0], &in[0][0]);
                        api.execute (plan);
                    },
                     release };
    }

    return {};
}

std::vector<Runner> runners;

// Takes an index and not a reference, because runners still grows while benchmarks are being
// registered, and growing can move its elements.
void runTransform (benchmark::State& state, size_t runnerIndex)
{
    auto& run = runners[runnerIndex].run;

    for (auto _ : state)
    {
        run();
        benchmark::ClobberMemory();
    }
}

/** Heap allocations per transform of ours, outside the timing. */
double allocationsPerTransform (Runner& runner)
{
    constexpr int count = 200;
    runner.run(); // a first run may set up what the library keeps
    // Read after the warm-up run, so that one-time set-up is left out. 200 allocations over the
    // 200 counted runs give 1.00, and 50 give 0.25.
    const auto before = allocationCount.load();

    for (int i = 0; i < count; ++i)
        runner.run();

    return (double) (allocationCount.load() - before) / count;
}

/** Prints the times side by side after Google Benchmark's table. */
class SideBySideReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // Aggregate rows and failed runs are left out. With repetitions, each one overwrites the
        // entry of the one before, so the last one stays.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.error_occurred == false)
                microseconds[run.benchmark_name()] = run.GetAdjustedRealTime(); // in the runs' unit, microseconds
    }

    std::map<std::string, double> microseconds;
};

// Builds the key shared by registration, the allocation map and the final table, for example real
// forward/fftw/16384. Those places have to use the same function or the lookups find nothing.
std::string benchmarkName (const char* library, Operation operation, int order)
{
    return std::string (nameOf (operation)) + "/" + library + "/" + std::to_string (1 << order);
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    const Operation operations[] = { Operation::complexForward, Operation::complexInverse, Operation::realForward,
                                     Operation::realInverse };
    std::map<std::string, double> allocations;

    // Preparation, planning and allocation counting for the whole grid finish before the first
    // benchmark is timed.
    for (const auto order : orders)
    {
        for (const auto operation : operations)
        {
            const std::pair<const char*, Runner> entries[] = {
                { "ours", oursRunner (order, operation) },
                { "fftwf", fftwRunner (fftwSingle, order, operation) },
                { "fftw", fftwRunner (fftwDouble, order, operation) },
            };

            for (const auto& [library, runner] : entries)
            {
                // Copies the Runner out of the temporary array. The copy in runners is the one
                // that is later run and released; the one in entries is dropped without calling
                // release.
                runners.push_back (runner);
                const auto name = benchmarkName (library, operation, order);
                // The index is that of the element just added, and it stays correct because
                // nothing is removed from runners or reordered.
                benchmark::RegisterBenchmark (name.c_str(), runTransform, runners.size() - 1)->Unit (benchmark::kMicrosecond);

                if (std::string (library) == "ours")
                    allocations[name] = allocationsPerTransform (runners.back());
            }
        }
    }

    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\n%-16s %7s %12s %12s %12s %14s %14s %14s\n", "transform", "size", "ours us", "fftwf us", "fftw us",
                 "ours / fftwf", "ours / fftw", "allocs/run");

    for (const auto operation : operations)
    {
        for (const auto order : orders)
        {
            // Gives 0 for a benchmark that has no result, for example because a filter on the
            // command line left it out; the ratios below test for that before dividing.
            const auto time = [&] (const char* library)
            {
                const auto found = reporter.microseconds.find (benchmarkName (library, operation, order));
                return found != reporter.microseconds.end() ? found->second : 0.0;
            };

            const auto ours = time ("ours");
            const auto single = time ("fftwf");
            const auto doubles = time ("fftw");
            // A ratio above 1 means ours is slower: 30 us against 20 us prints 1.50.
            std::printf ("%-16s %7d %12.2f %12.2f %12.2f %14.2f %14.2f %14.2f\n", nameOf (operation), 1 << order, ours,
                         single, doubles, single > 0.0 ? ours / single : 0.0, doubles > 0.0 ? ours / doubles : 0.0,
                         allocations[benchmarkName ("ours", operation, order)]);
        }
    }

    std::printf ("\nOur inverses are scaled by 1/n, FFTW's are not; FFTW's real forward writes n/2 + 1 bins, ours n;\n"
                 "our real inverse also writes the n imaginary parts.\n");

    // Frees FFTW's plans and arrays, which no destructor would do. It has to wait until the
    // benchmarks have run, since their run functions use them.
    for (auto& runner : runners)
        runner.release();

    benchmark::Shutdown();
    return 0;
}
