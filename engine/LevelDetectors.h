#pragma once

#include "InstructionSet.h"
#include "VectorMath.h"

#include <cmath>
#include <cstddef>
#include <vector>

/** Peak follower of the level meters: instant attack, exponential release. */
struct PeakBallistics
{
    float sampleRate = 44100.0f;
    float lastInput = 0.0f;
    float envelope = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 0.0f;
    float lastCoefficient = 0.0f;
    float releasePole = 0.0f;
    float releaseSeconds = 0.1f;

    void prepare (float newSampleRate);

    /** Two or four followers stepped side by side in one vector, one lane each: the same steps
        as process(), without branches. Takes the followers' state on construction and gives it
        back with finish(). All inline, so that a loop keeps the lanes in registers. */
    template <int count>
    class Lanes
    {
    public:
        using Floats = float __attribute__ ((vector_size (16)));
        using Mask = int __attribute__ ((vector_size (16)));

        template <typename... Followers>
        explicit Lanes (Followers&... f) noexcept : followers { &f... }
        {
            static_assert (sizeof... (Followers) == count && count <= 4);
            for (int i = 0; i < count; ++i)
            {
                attack[i] = followers[i]->attackCoefficient;
                release[i] = followers[i]->releaseCoefficient;
                envelope[i] = followers[i]->envelope;
            }
        }

        /** Every lane steps with its sample. */
        LUMIDOR_INLINE void step (Floats samples) noexcept
        {
            magnitude = magnitudeOf (samples);
            coefficient = magnitude > envelope ? attack : release;
            envelope += (magnitude - envelope) * coefficient;
            stepped = Mask { -1, -1, -1, -1 };
        }

        LUMIDOR_INLINE void step (float a, float b) noexcept { step (Floats { a, b, 0.0f, 0.0f }); }
        LUMIDOR_INLINE void step (float a, float b, float c, float d) noexcept { step (Floats { a, b, c, d }); }

        /** Only the lanes set in `which` step; the others keep their state. */
        LUMIDOR_INLINE void step (Floats samples, Mask which) noexcept
        {
            const Floats m = magnitudeOf (samples);
            const Floats c = m > envelope ? attack : release;
            const Floats e = envelope + (m - envelope) * c;
            magnitude = which ? m : magnitude;
            coefficient = which ? c : coefficient;
            envelope = which ? e : envelope;
            stepped |= which;
        }

        void finish() noexcept
        {
            for (int i = 0; i < count; ++i)
            {
                followers[i]->envelope = envelope[i];
                if (stepped[i] != 0)
                {
                    followers[i]->lastInput = magnitude[i];
                    followers[i]->lastCoefficient = coefficient[i];
                }
            }
        }

    private:
        /** |x|, or 0 where x is no finite number, as finiteMagnitude(). */
        static LUMIDOR_INLINE Floats magnitudeOf (Floats x) noexcept
        {
            const Mask bits = reinterpret_cast<Mask> (x) & 0x7fffffff;
            return reinterpret_cast<Floats> (bits & (bits < 0x7f800000));
        }

        PeakBallistics* followers[static_cast<std::size_t> (count)];
        Floats attack {}, release {}, envelope {}, magnitude {}, coefficient {};
        Mask stepped {};
    };

    /** Left and right. */
    using Pair = Lanes<2>;

    /** The level a sample steps a follower with: its magnitude, or 0 for a sample that is no
        finite number (a NaN or an infinity), so that the envelope itself never becomes one. */
    static float finiteMagnitude (float x) noexcept { return VectorMath::isNonFinite (x) ? 0.0f : std::abs (x); }

    /** One step with the magnitude of one sample; returns the new envelope. */
    float process (float sample) noexcept
    {
        lastInput = finiteMagnitude (sample);
        lastCoefficient = lastInput > envelope ? attackCoefficient : releaseCoefficient;
        envelope += (lastInput - envelope) * lastCoefficient;
        return envelope;
    }
};

/** RMS over the last 300 ms of blocks: a ring of per-block mean squares and their running sum,
    so a block costs the same whatever the window's length (a window of 1-sample blocks holds
    thousands of entries). The sum is kept in whole numbers of 2^-72 (a 128-bit integer): taking an
    entry out again leaves no trace, so the sum cannot drift however long the meter runs. */
class RMSLevelDetector
{
public:
    /** Sizes the window to the whole blocks in 300 ms and fills it with zeros. Allocates only
        when the window grows beyond any size it had before. */
    void initialize (float sampleRate, float blockSize);

    /** Stores one block's level and returns the new reading. A level whose square is no finite
        number enters as silence; squares above largestSquare enter as largestSquare. */
    float pushBlock (float blockRms) noexcept;

    /** The current reading, without storing anything. */
    float getRms() const noexcept;

    std::size_t getWindowLength() const noexcept { return squares.size(); }

    /** The largest square an entry holds: a level of 4096 (+72 dB over full scale). A window of up
        to 2^31 entries of it fits the sum. */
    static constexpr float largestSquare = 16777216.0f;

private:
    __extension__ typedef unsigned __int128 Fixed;
    static Fixed toFixed (float square) noexcept;

    std::size_t writeIndex = 0;
    std::vector<float> squares;
    Fixed sum = 0;
};

/** RMS of numSamples samples: squares in float, summed in double. 0 for an empty block. */
float computeBlockRms (const float* samples, int numSamples) noexcept;

/** Needle position 0..1 of the gain-reduction meter for a smoothed reduction in dB (<= 0). */
float gainReductionToNeedle (float smoothedReductionDb) noexcept;

/** One per-block smoothing step of the needle's reduction: faster while the reduction deepens. */
float smoothGainReduction (float smoothedDb, float reductionDb) noexcept;
