// lumidor-bench: speed and memory of one LumidorV3 processor, without any host.
//
// Prints the memory that one instance takes, then, for 1x, 2x, 4x and 8x oversampling, the time
// spent inside processBlock for a stereo test signal (60 s at 48 kHz in 512-sample blocks by
// default) and the realtime factor, then the realtime factor when a host prepares tiny blocks
// (1 sample at 44.1 kHz, 1 and 2 samples at 96 kHz, beside 512), where the cost of each block
// counts most. It prints figures and asserts nothing.
//
//   lumidor-bench [--seconds S] [--rate HZ] [--block N] [--os LIST] [--input FILE] [--no-memory]
//                 [--no-small-blocks] [--compare]
//
// --os takes a comma-separated list of factor indices (0 = 1x ... 3 = 8x); --input reads
// interleaved stereo 32-bit float samples instead of the built-in signal (the small blocks always
// run the built-in signal, at their own rates). --compare also runs the
// signal through the reference chain (the chain written plainly from the framework's parts, as the
// tests hold the processor to it) and prints the largest deviations of output and gain reduction.

#include "PluginProcessor.h"
#include "Parameters.h"
#include "BenchSignal.h"
#include "../tests/engine/ReferenceChain.h"
#include "../tests/support/TestHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

//==============================================================================
// Every operator new of the process is counted, so construction, preparation and the render path
// can be measured separately.
namespace
{
    std::atomic<long> newCalls { 0 };
    std::atomic<long> newBytes { 0 };

    void* countedAllocation (std::size_t size, std::size_t alignment = 0)
    {
        newCalls.fetch_add (1, std::memory_order_relaxed);
        newBytes.fetch_add (static_cast<long> (size), std::memory_order_relaxed);

        if (size == 0)
            size = 1;

        void* p = alignment > alignof (std::max_align_t)
                      ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                      : std::malloc (size);
        return p;
    }

    void* countedOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        if (void* p = countedAllocation (size, alignment))
            return p;
        throw std::bad_alloc();
    }
}

void* operator new (std::size_t n) { return countedOrThrow (n); }
void* operator new[] (std::size_t n) { return countedOrThrow (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return countedAllocation (n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return countedAllocation (n); }
void* operator new (std::size_t n, std::align_val_t a) { return countedOrThrow (n, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t n, std::align_val_t a) { return countedOrThrow (n, static_cast<std::size_t> (a)); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

//==============================================================================
namespace
{
    namespace ID = LumidorParameters::ID;

    struct Settings
    {
        double seconds = 60.0;
        double rate = 48000.0;
        int block = 512;
        std::vector<int> factors { 0, 1, 2, 3 };
        std::string input;
        bool memory = true;
        bool smallBlocks = true;
        bool compare = false;
    };

    Settings parseArguments (int argc, char** argv)
    {
        Settings s;
        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            const juce::String value = i + 1 < argc ? juce::String (argv[i + 1]) : juce::String();

            if (arg == "--seconds")     { s.seconds = value.getDoubleValue(); ++i; }
            else if (arg == "--rate")   { s.rate = value.getDoubleValue(); ++i; }
            else if (arg == "--block")  { s.block = value.getIntValue(); ++i; }
            else if (arg == "--input")  { s.input = value.toStdString(); ++i; }
            else if (arg == "--no-memory") { s.memory = false; }
            else if (arg == "--no-small-blocks") { s.smallBlocks = false; }
            else if (arg == "--compare") { s.compare = true; }
            else if (arg == "--os")
            {
                s.factors.clear();
                for (const auto& t : juce::StringArray::fromTokens (value, ",", {}))
                    s.factors.push_back (juce::jlimit (0, 3, t.getIntValue()));
                ++i;
            }
            else
            {
                std::fprintf (stderr, "lumidor-bench: unknown argument %s\n", argv[i]);
                std::exit (1);
            }
        }
        return s;
    }

    /** Bytes the allocator hands out at the moment, over all arenas and mapped chunks. */
    long heapBytesInUse()
    {
        const auto info = mallinfo2();
        return static_cast<long> (info.uordblks + info.hblkhd);
    }

    long residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long size = 0, resident = 0;
        statm >> size >> resident;
        return resident * static_cast<long> (sysconf (_SC_PAGESIZE));
    }

    void setParameter (GuipluginAudioProcessor& p, const char* id, float value)
    {
        auto* param = p.apvts->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    /** The benchmark's settings: low cut on at 40 Hz, sidechain filter on, half dry, 15 dB of
        threshold, and the given oversampling factor index. */
    void applyBenchSettings (GuipluginAudioProcessor& p, int os)
    {
        setParameter (p, ID::lowCutFreq, 40.0f);
        setParameter (p, ID::sidechain, 1.0f);
        setParameter (p, ID::wetDry, 50.0f);
        setParameter (p, ID::threshold, 15.0f);
        setParameter (p, ID::oversampling, static_cast<float> (os));
    }

    struct Footprint
    {
        long calls, bytesRequested, heapHeld;
    };

    Footprint measureOneInstance (const Settings& s, std::unique_ptr<GuipluginAudioProcessor>& keep)
    {
        const long calls0 = newCalls.load(), bytes0 = newBytes.load(), heap0 = heapBytesInUse();
        keep = std::make_unique<GuipluginAudioProcessor>();
        keep->prepareToPlay (s.rate, s.block);
        return { newCalls.load() - calls0, newBytes.load() - bytes0, heapBytesInUse() - heap0 };
    }

    void printMemory (const Settings& s)
    {
        std::unique_ptr<GuipluginAudioProcessor> first, second;
        const auto a = measureOneInstance (s, first);
        const auto b = measureOneInstance (s, second);
        first.reset();
        second.reset();

        constexpr int many = 16;
        std::vector<std::unique_ptr<GuipluginAudioProcessor>> instances;
        const long rss0 = residentBytes();
        for (int i = 0; i < many; ++i)
        {
            instances.push_back (std::make_unique<GuipluginAudioProcessor>());
            instances.back()->prepareToPlay (s.rate, s.block);
        }
        const long rssPerInstance = (residentBytes() - rss0) / many;
        instances.clear();

        std::printf ("Memory of one instance (construction + prepareToPlay at %.0f Hz, %d-sample blocks)\n",
                     s.rate, s.block);
        std::printf ("  %-40s %8s %14s %14s\n", "", "new calls", "new bytes", "heap held");
        std::printf ("  %-40s %8ld %14ld %14ld\n", "first instance (with one-time statics)", a.calls, a.bytesRequested, a.heapHeld);
        std::printf ("  %-40s %8ld %14ld %14ld\n", "each further instance", b.calls, b.bytesRequested, b.heapHeld);
        std::printf ("  resident memory growth per instance, %d instances: %.1f KiB\n", many,
                     static_cast<double> (rssPerInstance) / 1024.0);
        std::printf ("  (new bytes: sizes asked of operator new; heap held: the allocator's bytes in use\n"
                     "   afterwards, malloc included, as mallinfo2 reports them)\n\n");
    }

    std::vector<float> loadSignal (const Settings& s)
    {
        if (s.input.empty())
            return BenchSignal::makeInterleavedStereo (s.rate, s.seconds);

        juce::MemoryBlock data;
        if (! juce::File (s.input).loadFileAsData (data))
        {
            std::fprintf (stderr, "lumidor-bench: cannot read %s\n", s.input.c_str());
            std::exit (1);
        }
        std::vector<float> samples (data.getSize() / sizeof (float) / 2 * 2);
        std::memcpy (samples.data(), data.getData(), samples.size() * sizeof (float));
        return samples;
    }

    struct RenderTiming
    {
        double seconds = 0.0;  // inside processBlock
        long renderCalls = 0;  // operator new calls inside processBlock
        long heapChange = 0;   // allocator's bytes in use, after the run against before
        int latency = 0;
    };

    /** The signal (interleaved stereo) through a new processor in the benchmark's settings,
        prepared for the block size, block by block; only processBlock is timed. */
    RenderTiming timeRender (const std::vector<float>& signal, double rate, int block, int os)
    {
        const int frames = static_cast<int> (signal.size() / 2);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        GuipluginAudioProcessor processor;
        applyBenchSettings (processor, os);
        processor.prepareToPlay (rate, block);

        RenderTiming t;
        const long heapBefore = heapBytesInUse();

        for (int start = 0; start < frames; start += block)
        {
            const int n = juce::jmin (block, frames - start);
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* dst = buffer.getWritePointer (ch);
                for (int i = 0; i < n; ++i)
                    dst[i] = signal[static_cast<size_t> ((start + i) * 2 + ch)];
            }

            const long calls0 = newCalls.load (std::memory_order_relaxed);
            const auto t0 = std::chrono::steady_clock::now();
            processor.processBlock (buffer, midi);
            const auto t1 = std::chrono::steady_clock::now();
            t.renderCalls += newCalls.load (std::memory_order_relaxed) - calls0;
            t.seconds += std::chrono::duration<double> (t1 - t0).count();
        }

        t.heapChange = heapBytesInUse() - heapBefore;
        t.latency = processor.getLatencySamples();
        return t;
    }

    const char* factorName (int os)
    {
        static const char* const names[] = { "1x", "2x", "4x", "8x" };
        return names[juce::jlimit (0, 3, os)];
    }

    void printProcessing (const Settings& s, const std::vector<float>& signal)
    {
        const int frames = static_cast<int> (signal.size() / 2);
        const double audioSeconds = frames / s.rate;

        std::printf ("LumidorV3 processor: %.1f s of stereo audio at %.0f Hz in %d-sample blocks\n",
                     audioSeconds, s.rate, s.block);
        std::printf ("settings: low cut 40 Hz, sidechain filter on, knob7 (dry) 50 %%, knob6 (threshold) 15 dB\n");
        std::printf ("time is measured around processBlock only\n\n");
        std::printf ("%-4s %12s %12s %14s %9s %14s %12s\n", "os", "seconds", "x realtime", "ns per frame",
                     "latency", "new in render", "heap change");

        for (int os : s.factors)
        {
            const auto t = timeRender (signal, s.rate, s.block, os);
            std::printf ("%-4s %12.4f %12.1f %14.1f %9d %14ld %12ld\n", factorName (os), t.seconds, audioSeconds / t.seconds,
                         t.seconds * 1.0e9 / frames, t.latency, t.renderCalls, t.heapChange);
        }
    }

    /** Hosts that prepare tiny blocks: every block pays the chain's fixed costs (the meters'
        windows, the controls, the passes' set-up), so this is where a cost per block shows. */
    void printSmallBlocks (const Settings& s)
    {
        constexpr double seconds = 5.0;
        struct Row { double rate; int block; };
        const Row rows[] = { { 44100.0, 1 }, { 44100.0, 512 }, { 96000.0, 1 }, { 96000.0, 2 }, { 96000.0, 512 } };

        std::printf ("\nSmall host blocks: %.0f s of the built-in signal per run, prepared at the block size, the same\n"
                     "settings; x realtime (audio seconds per second inside processBlock)\n", seconds);
        std::printf ("%-8s %6s", "rate", "block");
        for (int os : s.factors)
            std::printf (" %10s", factorName (os));
        std::printf ("\n");

        std::vector<float> signal;
        double signalRate = 0.0;
        for (const auto& row : rows)
        {
            if (row.rate != signalRate)
            {
                signal = BenchSignal::makeInterleavedStereo (row.rate, seconds);
                signalRate = row.rate;
            }

            std::printf ("%-8.0f %6d", row.rate, row.block);
            for (int os : s.factors)
                std::printf (" %10.1f", seconds / timeRender (signal, row.rate, row.block, os).seconds);
            std::printf ("\n");
            std::fflush (stdout);
        }
    }
}

namespace
{
    /** The largest deviations of the processor from the reference chain over the signal, in the
        benchmark's settings at each factor. */
    void printDeviations (const Settings& s, const std::vector<float>& signal)
    {
        const int frames = static_cast<int> (signal.size() / 2);
        std::printf ("\nDeviation from the reference chain (the framework's parts, step by step), largest over the signal\n");
        std::printf ("%-4s %16s %22s\n", "os", "output", "gain reduction (dB)");

        juce::AudioBuffer<float> ours (2, s.block), theirs (2, s.block);
        juce::MidiBuffer midi;

        for (int os : s.factors)
        {
            GuipluginAudioProcessor processor;
            applyBenchSettings (processor, os);
            processor.prepareToPlay (s.rate, s.block);
            ReferenceChain reference;
            reference.prepare (s.rate, s.block, 2, ReferenceChain::Settings::of (processor));

            float output = 0.0f, reduction = 0.0f;
            for (int start = 0; start < frames; start += s.block)
            {
                const int n = juce::jmin (s.block, frames - start);
                ours.setSize (2, n, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ours.setSample (ch, i, signal[static_cast<size_t> ((start + i) * 2 + ch)]);
                theirs.makeCopyOf (ours, true);

                processor.processBlock (ours, midi);
                reference.process (theirs, ReferenceChain::Settings::of (processor));

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        output = std::max (output, std::abs (ours.getSample (ch, i) - theirs.getSample (ch, i)));
                reduction = std::max (reduction, std::abs (processor.getCompressor().getGainReduction() - reference.getGainReduction()));
            }

            std::printf ("%-4s %16.3g %22.3g\n", factorName (os),
                         static_cast<double> (output), static_cast<double> (reduction));
        }
    }
}

int main (int argc, char** argv)
{
    const auto settings = parseArguments (argc, argv);

    // The processor's preset store writes under the user's data folder: keep it in a scratch home.
    ScopedTestHome home;
    juce::ScopedJuceInitialiser_GUI juce;

    // Memory first, so the first instance still pays for the one-time statics.
    if (settings.memory)
        printMemory (settings);

    const auto signal = loadSignal (settings);
    printProcessing (settings, signal);

    if (settings.smallBlocks)
        printSmallBlocks (settings);

    if (settings.compare)
        printDeviations (settings, signal);

    return 0;
}
