#include "HalfBandOversampler.h"

#include "InstructionSet.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

namespace
{
    using Frame = HalfBandOversampler::Frame;
    using Chain = HalfBandOversampler::Chain;

    // The arithmetic type of the filter loops: one SIMD vector of all lanes. It lives in
    // registers only; storage is the aligned Frame.
    using Lanes = float __attribute__ ((vector_size (HalfBandOversampler::maxLanes * sizeof (float))));

    LUMIDOR_INLINE Lanes load (const Frame& frame) noexcept
    {
        Lanes v;
        std::memcpy (&v, frame.lane, sizeof v);
        return v;
    }

    LUMIDOR_INLINE void store (Frame& frame, Lanes v) noexcept { std::memcpy (frame.lane, &v, sizeof v); }

    /** A chain of sections first-order allpass sections, its coefficients and memory in registers
        for a loop. */
    template <int sections>
    class ChainInRegisters
    {
    public:
        LUMIDOR_INLINE explicit ChainInRegisters (const Chain& chain) noexcept
            : lastInput (load (chain.lastInput))
        {
            for (int k = 0; k < sections; ++k)
            {
                a[k] = load (chain.coefficient[k]);
                lastOutput[k] = load (chain.lastOutput[k]);
            }
        }

        /** y[n] = a x[n] + x[n - 1] - a y[n - 1], section after section. */
        LUMIDOR_INLINE Lanes step (Lanes in) noexcept
        {
            Lanes previousIn = lastInput;
            lastInput = in;

            for (int k = 0; k < sections; ++k)
            {
                const Lanes known = a[k] * in + previousIn;
                const Lanes out = known - a[k] * lastOutput[k];
                previousIn = lastOutput[k];
                lastOutput[k] = out;
                in = out;
            }
            return in;
        }

        LUMIDOR_INLINE void storeTo (Chain& chain) const noexcept
        {
            store (chain.lastInput, lastInput);
            for (int k = 0; k < sections; ++k)
                store (chain.lastOutput[k], lastOutput[k]);
        }

    private:
        Lanes a[sections > 0 ? sections : 1], lastOutput[sections > 0 ? sections : 1];
        Lanes lastInput;
    };

    /** Calls f with the section counts of a direct and a delayed chain as compile-time constants.
        Of an odd number of sections the direct chain has the extra one. */
    template <typename F>
    LUMIDOR_INLINE void withSectionCounts (int direct, int delayed, F&& f) noexcept
    {
        using One = std::integral_constant<int, 1>;
        using Two = std::integral_constant<int, 2>;
        using Three = std::integral_constant<int, 3>;
        using Four = std::integral_constant<int, 4>;

        switch (direct * 10 + delayed)
        {
            case 11: f (One {}, One {}); break;
            case 21: f (Two {}, One {}); break;
            case 22: f (Two {}, Two {}); break;
            case 32: f (Three {}, Two {}); break;
            case 33: f (Three {}, Three {}); break;
            case 43: f (Four {}, Three {}); break;
            case 44: f (Four {}, Four {}); break;
            default: assert (false && "unsupported half-band design"); break;
        }
    }

    /** Tiny filter memories are flushed to zero after each block, as on x86 the framework's own
        filters do, so that idle filters never drift into denormals. */
    void snapToZero (Frame& frame) noexcept
    {
       #if defined(__x86_64__) || defined(__i386__)
        for (auto& value : frame.lane)
            if (! (value < -1.0e-8f || value > 1.0e-8f))
                value = 0.0f;
       #else
        (void) frame;
       #endif
    }

    void snapToZero (Chain& chain) noexcept
    {
        snapToZero (chain.lastInput);
        for (int k = 0; k < chain.sections; ++k)
            snapToZero (chain.lastOutput[k]);
    }

    void assign (Chain& chain, const float* coefficients, int count)
    {
        chain = Chain {};
        chain.sections = std::clamp (count, 0, HalfBandOversampler::maxSectionsPerChain);
        for (int k = 0; k < chain.sections; ++k)
            std::fill (std::begin (chain.coefficient[k].lane), std::end (chain.coefficient[k].lane), coefficients[k]);
    }

    void assignChains (Chain& direct, Chain& delayed, const std::vector<float>& coefficients)
    {
        const int total = static_cast<int> (coefficients.size());
        const int directCount = total - total / 2;
        assign (direct, coefficients.data(), directCount);
        assign (delayed, coefficients.data() + directCount, total - directCount);
    }

    /** One 2x stage up: both chains filter every input frame; the direct chain gives the even
        output frames, the delayed one the odd. */
    template <int direct, int delayed>
    LUMIDOR_INLINE void upsample (HalfBandOversampler::Stage& stage, const Frame* input, std::size_t numSamples) noexcept
    {
        ChainInRegisters<direct> even (stage.upDirect);
        ChainInRegisters<delayed> odd (stage.upDelayed);
        Frame* out = stage.output.data();

        for (std::size_t i = 0; i < numSamples; ++i)
        {
            const Lanes x = load (input[i]);
            store (out[2 * i], even.step (x));
            store (out[2 * i + 1], odd.step (x));
        }

        even.storeTo (stage.upDirect);
        odd.storeTo (stage.upDelayed);
    }

    /** One 2x stage down: the direct chain filters the even frames, the delayed one the odd; the
        output is the mean of the direct chain's output and the delayed chain's previous one. */
    template <int direct, int delayed>
    LUMIDOR_INLINE void downsample (HalfBandOversampler::Stage& stage, Frame* output, std::size_t numSamples) noexcept
    {
        ChainInRegisters<direct> even (stage.downDirect);
        ChainInRegisters<delayed> odd (stage.downDelayed);
        const Frame* in = stage.output.data();
        Lanes delay = load (stage.downDelay);
        const Lanes half = Lanes {} + 0.5f;

        for (std::size_t i = 0; i < numSamples; ++i)
        {
            const Lanes directOut = even.step (load (in[2 * i]));
            store (output[i], (delay + directOut) * half);
            delay = odd.step (load (in[2 * i + 1]));
        }

        even.storeTo (stage.downDirect);
        odd.storeTo (stage.downDelayed);
        store (stage.downDelay, delay);
    }
}

void HalfBandOversampler::prepare (const std::vector<StageDesign>& designs, std::size_t maxBaseSamples)
{
    stages.assign (designs.size(), Stage {});
    baseFrames.assign (maxBaseSamples, Frame {});

    std::size_t frames = maxBaseSamples;
    for (std::size_t s = 0; s < designs.size(); ++s)
    {
        auto& stage = stages[s];
        assignChains (stage.upDirect, stage.upDelayed, designs[s].up);
        assignChains (stage.downDirect, stage.downDelayed, designs[s].down);

        frames *= 2;
        stage.output.assign (frames, Frame {});
    }
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto* chain : { &stage.upDirect, &stage.upDelayed, &stage.downDirect, &stage.downDelayed })
        {
            chain->lastInput = Frame {};
            std::fill (std::begin (chain->lastOutput), std::end (chain->lastOutput), Frame {});
        }
        stage.downDelay = Frame {};
    }
}

float* HalfBandOversampler::processUp (const float* const* channels, int numLanes, std::size_t numSamples) noexcept
{
    if (stages.empty())
        return nullptr;

    numSamples = std::min (numSamples, baseFrames.size());
    numLanes = std::clamp (numLanes, 0, maxLanes);

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        auto& frame = baseFrames[i];
        for (int lane = 0; lane < maxLanes; ++lane)
            frame.lane[lane] = lane < numLanes && channels[lane] != nullptr ? channels[lane][i] : 0.0f;
    }

    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        const Frame* input = baseFrames.data();
        std::size_t n = numSamples;
        for (auto& stage : stages)
        {
            withSectionCounts (stage.upDirect.sections, stage.upDelayed.sections, [&] (auto direct, auto delayed) LUMIDOR_KERNEL
            {
                upsample<decltype (direct)::value, decltype (delayed)::value> (stage, input, n);
            });
            input = stage.output.data();
            n *= 2;
        }
    });

    for (auto& stage : stages)
    {
        snapToZero (stage.upDirect);
        snapToZero (stage.upDelayed);
    }

    return stages.back().output.data()->lane;
}

void HalfBandOversampler::processDown (float* const* channels, int numLanes, std::size_t numSamples) noexcept
{
    if (stages.empty())
        return;

    numSamples = std::min (numSamples, baseFrames.size());
    numLanes = std::clamp (numLanes, 0, maxLanes);

    // Each stage writes its base-rate half into the previous stage's frames; the first writes
    // into the base frames.
    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        std::size_t frames = numSamples << (stages.size() - 1);
        for (std::size_t s = stages.size(); s-- > 0;)
        {
            auto& stage = stages[s];
            Frame* output = s > 0 ? stages[s - 1].output.data() : baseFrames.data();
            withSectionCounts (stage.downDirect.sections, stage.downDelayed.sections, [&] (auto direct, auto delayed) LUMIDOR_KERNEL
            {
                downsample<decltype (direct)::value, decltype (delayed)::value> (stage, output, frames);
            });
            frames /= 2;
        }
    });

    for (auto& stage : stages)
    {
        snapToZero (stage.downDirect);
        snapToZero (stage.downDelayed);
    }

    for (std::size_t i = 0; i < numSamples; ++i)
        for (int lane = 0; lane < numLanes; ++lane)
            if (channels[lane] != nullptr)
                channels[lane][i] = baseFrames[i].lane[lane];
}
