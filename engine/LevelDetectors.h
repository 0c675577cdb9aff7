#pragma once

#include "InstructionSet.h"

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

    /** Two followers stepped side by side in one vector (lanes 0 and 1, left and right): the
        same steps as process(), without branches. Takes the followers' state on construction
        and gives it back with finish(). All inline, so that a loop keeps the pair in registers. */
    class Pair
    {
    public:
        Pair (PeakBallistics& l, PeakBallistics& r) noexcept
            : left (l), right (r),
              attack { l.attackCoefficient, r.attackCoefficient, 0.0f, 0.0f },
              release { l.releaseCoefficient, r.releaseCoefficient, 0.0f, 0.0f },
              envelope { l.envelope, r.envelope, 0.0f, 0.0f }
        {
        }

        LUMIDOR_INLINE void step (float leftSample, float rightSample) noexcept
        {
            magnitude = Lanes { std::abs (leftSample), std::abs (rightSample), 0.0f, 0.0f };
            coefficient = magnitude > envelope ? attack : release;
            envelope += (magnitude - envelope) * coefficient;
            stepped = true;
        }

        void finish() noexcept
        {
            left.envelope = envelope[0];
            right.envelope = envelope[1];

            if (stepped)
            {
                left.lastInput = magnitude[0];
                right.lastInput = magnitude[1];
                left.lastCoefficient = coefficient[0];
                right.lastCoefficient = coefficient[1];
            }
        }

    private:
        using Lanes = float __attribute__ ((vector_size (16)));
        PeakBallistics& left;
        PeakBallistics& right;
        Lanes attack, release, envelope, magnitude {}, coefficient {};
        bool stepped = false;
    };

    /** One step with the magnitude of one sample; returns the new envelope. */
    float process (float magnitude) noexcept
    {
        lastInput = magnitude < 0.0f ? -magnitude : magnitude;
        lastCoefficient = lastInput > envelope ? attackCoefficient : releaseCoefficient;
        envelope += (lastInput - envelope) * lastCoefficient;
        return envelope;
    }
};

/** RMS over the last 300 ms of blocks: a ring of per-block mean squares. */
class RMSLevelDetector
{
public:
    /** Sizes the window to the whole blocks in 300 ms and fills it with zeros. Allocates only
        when the window grows beyond any size it had before. */
    void initialize (float sampleRate, float blockSize);

    /** Stores one block's level and returns the new reading. */
    float pushBlock (float blockRms) noexcept;

    /** The current reading, without storing anything. */
    float getRms() const noexcept;

    std::size_t getWindowLength() const noexcept { return squares.size(); }

private:
    std::size_t writeIndex = 0;
    std::vector<float> squares;
};

/** RMS of numSamples samples: squares in float, summed in double. 0 for an empty block. */
float computeBlockRms (const float* samples, int numSamples) noexcept;

/** Needle position 0..1 of the gain-reduction meter for a smoothed reduction in dB (<= 0). */
float gainReductionToNeedle (float smoothedReductionDb) noexcept;

/** One per-block smoothing step of the needle's reduction: faster while the reduction deepens. */
float smoothGainReduction (float smoothedDb, float reductionDb) noexcept;
