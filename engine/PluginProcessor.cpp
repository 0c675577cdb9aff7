#include "PluginProcessor.h"

#include "OversamplingDesign.h"
#include "Parameters.h"
#include "StateBlockCheck.h"
#include "../editor/PluginEditor.h"
#include "../presets/ProcessorPresetManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace
{
    namespace ID = LumidorParameters::ID;

    constexpr double gainRampSeconds = 0.02;
    constexpr float lowCutActiveAboveHz = 21.0f;

    float decibelsToGain (float dB) noexcept { return juce::Decibels::decibelsToGain (dB); }

    /** The samples of one piece in flight through the base-rate pipeline. */
    struct PieceInFlight
    {
        static constexpr int length = 16;
        alignas (32) float wetLeft[length], wetRight[length], dryLeft[length], dryRight[length];
        alignas (32) float levels[length];  // the detector's, then the targets
        alignas (32) float gains[length];   // the reductions as powers of two, then the gains
    };

    constexpr int piecesInFlight = 3;

    // The state tree's type, and a parameter's entry in it as the framework's parameter state
    // names it.
    const juce::Identifier stateType (GuipluginAudioProcessor::stateTypeName);
    const juce::Identifier paramType ("PARAM"), paramIdKey ("id"), paramValueKey ("value");

    /** Removes every property that holds a NaN, in the tree and every tree below it. Such a
        value means nothing anywhere, and the framework's conversion of one to text is undefined
        behaviour (it converts every child's "id" so, matching children to parameters). */
    void removeNotANumberProperties (const juce::ValueTree& root)
    {
        std::vector<juce::ValueTree> pending { root };

        while (! pending.empty())
        {
            auto tree = pending.back();
            pending.pop_back();

            for (int i = tree.getNumProperties(); --i >= 0;)
            {
                const auto name = tree.getPropertyName (i);
                const auto& value = tree[name];
                if (value.isDouble() && std::isnan (static_cast<double> (value)))
                    tree.removeProperty (name, nullptr);
            }

            for (const auto& child : tree)
                pending.push_back (child);
        }
    }

    /** Whether a stored value is a finite number as a parameter holds it (a float): a number, or
        text that is one in full (preset files hold their values as text). */
    bool isFiniteNumber (const juce::var& value)
    {
        const auto isFiniteFloat = [] (double number)
        {
            return std::isfinite (number) && std::abs (number) <= static_cast<double> (std::numeric_limits<float>::max());
        };

        if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
            return isFiniteFloat (static_cast<double> (value));

        if (! value.isString())
            return false;

        const auto text = value.toString().trim().toStdString();
        const char* first = text.c_str();
        const char* last = first + text.size();
        if (first != last && *first == '+')
            ++first;

        double number = 0.0;
        const auto [end, error] = std::from_chars (first, last, number);
        return error == std::errc() && end == last && isFiniteFloat (number);
    }
}

GuipluginAudioProcessor::GuipluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The oversampling filters do not depend on the rate: design them once.
    for (int k = 0; k < numOversamplingFactors; ++k)
    {
        oversamplingStages[static_cast<size_t> (k)] = OversamplingDesign::stagesFor (k + 1);
        oversamplingLatency[static_cast<size_t> (k)] = static_cast<int> (OversamplingDesign::latencyFor (k + 1));
    }

    // The base-rate pipeline's pieces in flight: a fixed size, allocated once.
    pipelineStorage.allocate (piecesInFlight * sizeof (PieceInFlight) + alignof (PieceInFlight), true);

    apvts = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, stateType, generateLayout());

    presetManager = std::make_unique<ProcessorPresetManager> (*this, *apvts);

    inputGainParam = Handle (*apvts, ID::inputGain);
    outputGainParam = Handle (*apvts, ID::outputGain);
    thresholdParam = Handle (*apvts, ID::threshold);
    wetDryParam = Handle (*apvts, ID::wetDry);
    oversamplingParam = Handle (*apvts, ID::oversampling);
    autoGainParam = Handle (*apvts, ID::autoGain);
    sidechainParam = Handle (*apvts, ID::sidechain);
    sidechainGainParam = Handle (*apvts, ID::sidechainGain);
    lowCutFreqParam = Handle (*apvts, ID::lowCutFreq);
    sidechainFreqParam = Handle (*apvts, ID::sidechainFreq);
    sidechainQParam = Handle (*apvts, ID::sidechainQ);
    compLimitParam = Handle (*apvts, ID::compLimit);
}

GuipluginAudioProcessor::~GuipluginAudioProcessor()
{
   #if JUCE_LINUX || JUCE_BSD
    // A host may destroy the processor on a thread of its own while the framework's message thread
    // runs the parameter tree's timer (the LV2 wrapper does, and its message thread is one of its
    // own): the tree and the preset store go while that thread is held between two messages, as
    // the framework's VST wrappers hold it for the whole processor. On the message thread itself
    // the lock is already ours; without a message manager there is no such thread to wait for.
    std::optional<juce::MessageManagerLock> messageThreadHeld;
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        messageThreadHeld.emplace();
   #endif
    presetManager.reset();
    apvts.reset();
}

const juce::String GuipluginAudioProcessor::getName() const { return "LumidorV3"; }

juce::AudioProcessorValueTreeState::ParameterLayout GuipluginAudioProcessor::generateLayout()
{
    return LumidorParameters::createLayout (oversamplingChoices);
}

bool GuipluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out;
}

//==============================================================================
void GuipluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState() flushes parameter values that changed since the tree was last updated, so a save
    // taken right after a change holds that change.
    juce::ValueTree state;
    {
        const juce::ScopedLock lock (stateLock);
        state = apvts->copyState();
    }

    juce::MemoryOutputStream stream (destData, false);
    state.writeToStream (stream);
}

void GuipluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes > 0)
        applyStateBlock (data, static_cast<size_t> (sizeInBytes));
}

bool GuipluginAudioProcessor::applyStateBlock (const void* data, size_t numBytes, juce::NamedValueSet* appliedProperties)
{
    if (data == nullptr || numBytes == 0 || ! isStateBlockSafeToRead (data, numBytes))
        return false;

    juce::MemoryInputStream stream (data, numBytes, false);
    return applyStateTree (juce::ValueTree::readFromStream (stream), appliedProperties);
}

bool GuipluginAudioProcessor::applyStateTree (const juce::ValueTree& source, juce::NamedValueSet* appliedProperties)
{
    // The type is compared with our constant, not read from the live tree: another thread may be
    // swapping that tree at this moment.
    if (! source.isValid() || ! source.hasType (stateType))
        return false;

    // The new state is prepared on a copy of our own, then swapped in whole.
    auto tree = source.createCopy();
    removeNotANumberProperties (tree);

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();
        bool held = false;

        for (auto child : tree)
        {
            if (! child.hasType (paramType) || child[paramIdKey].toString() != id)
                continue;

            held = true;
            if (! isFiniteNumber (child[paramValueKey]))
                child.setProperty (paramValueKey, ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        }

        // The framework would give a parameter missing from the tree its default: it keeps its
        // current value instead.
        if (! held)
            tree.appendChild (juce::ValueTree (paramType, { { paramIdKey, id },
                                                            { paramValueKey, ranged->convertFrom0to1 (ranged->getValue()) } }),
                              nullptr);
    }

    // Taken while the tree is still ours alone: once swapped in, other threads may change it.
    if (appliedProperties != nullptr)
    {
        appliedProperties->clear();

        for (int i = 0; i < tree.getNumProperties(); ++i)
            appliedProperties->set (tree.getPropertyName (i), tree[tree.getPropertyName (i)]);
    }

    const juce::ScopedLock lock (stateLock);
    apvts->replaceState (tree);
    return true;
}

juce::var GuipluginAudioProcessor::getStateProperty (const juce::Identifier& key) const
{
    const juce::ScopedLock lock (stateLock);
    return apvts->state[key];
}

void GuipluginAudioProcessor::setStateProperty (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock (stateLock);
    apvts->state.setProperty (key, value, nullptr);
}

//==============================================================================
void GuipluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    baseSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const int hostBlockSize = juce::jmax (1, samplesPerBlock);

    // Longer host blocks are processed in pieces of at most this size, so an odd host cannot make
    // the render path's memory grow without bound.
    maxBlockSize = juce::jmin (hostBlockSize, maxChunkSize);
    preparedChannels = getTotalNumOutputChannels();

    const int os = juce::jlimit (0, numOversamplingFactors, static_cast<int> (oversamplingParam.get()));
    currentOversamplingIndex = os;

    const auto channels = static_cast<size_t> (juce::jmax (1, preparedChannels));

    for (size_t k = 0; k < numOversamplingFactors; ++k)
        oversamplers[k].prepare (oversamplingStages[k], static_cast<size_t> (maxBlockSize));

    const int maxLatency = *std::max_element (oversamplingLatency.begin(), oversamplingLatency.end());
    bypassDelay.prepare (static_cast<int> (channels), maxLatency);
    wasBypassed = false;

    applyOversamplingChoice (os);

    lowCut.reset();

    compressor.setSideChain (false);
    compressor.setGain (0.0f);
    compressor.setMakeUp (0.0f);

    sidechainFilter.prepare (baseSampleRate);

    for (auto* gain : { &inputGain, &outputGain, &dryGain, &wetGain })
        gain->reset (baseSampleRate, gainRampSeconds);

    // The copies are sized once, here: the render path never grows them.
    dryBuffer.setSize (static_cast<int> (channels), maxBlockSize, false, true, false);
    sidechainBuffer.setSize (1, maxBlockSize, false, true, false);
    gainRamps.setSize (4, maxBlockSize, false, true, false);

    for (auto* detector : { &inputRmsDetectorLeft, &inputRmsDetectorRight, &outputRmsDetectorLeft, &outputRmsDetectorRight })
        detector->initialize (static_cast<float> (baseSampleRate), static_cast<float> (hostBlockSize));

    for (auto* follower : { &inputBallisticsLeft, &inputBallisticsRight, &outputBallisticsLeft, &outputBallisticsRight })
    {
        if (*follower == nullptr)
            *follower = std::make_unique<PeakBallistics>();
        (*follower)->prepare (static_cast<float> (baseSampleRate));
    }
}

void GuipluginAudioProcessor::releaseResources()
{
    lowCut.reset();
    sidechainFilter.reset();
}

void GuipluginAudioProcessor::applyOversamplingChoice (int os)
{
    const int latency = os > 0 ? oversamplingLatency[static_cast<size_t> (os - 1)] : 0;

    setLatencySamples (latency);
    bypassDelay.setDelay (latency);
    compressor.init (static_cast<float> (baseSampleRate * static_cast<double> (1 << os)));
}

void GuipluginAudioProcessor::resetProcessingState()
{
    // Filters that sat idle still hold audio from when they last ran; starting them from silence
    // keeps that old audio out of the output.
    if (currentOversamplingIndex > 0)
    {
        oversamplers[static_cast<size_t> (currentOversamplingIndex - 1)].reset();
    }
}

//==============================================================================
void GuipluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();

    if (! buffer.hasBeenCleared())
        for (int ch = totalIn; ch < juce::jmin (totalOut, buffer.getNumChannels()); ++ch)
            buffer.clear (ch, 0, numSamples);

    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);

    if (maxBlockSize == 0 || numChannels <= 0)
        return; // not prepared: the block passes untouched

    if (bypassed.load())
    {
        passBypassed (buffer, numChannels);
        return;
    }

    // A sample that is no finite number or lies beyond any real signal (an upstream glitch) enters
    // as silence: the filters, the oversampler, the detector and the meters would carry it on for
    // seconds, or overflow and keep an infinity for good.
    if (! buffer.hasBeenCleared())
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        InstructionSet::run ([&] () LUMIDOR_KERNEL
        {
            for (int ch = 0; ch < numChannels; ++ch)
                VectorMath::silenceBeyond (channels[ch], static_cast<size_t> (numSamples), largestInputMagnitude);
        });
    }

    bypassDelay.remember (buffer.getArrayOfReadPointers(), numChannels, numSamples);

    const int os = juce::jlimit (0, numOversamplingFactors, static_cast<int> (oversamplingParam.get()));

    if (os != currentOversamplingIndex)
    {
        applyOversamplingChoice (os);
        currentOversamplingIndex = os;
        resetProcessingState();
    }
    else if (wasBypassed)
    {
        resetProcessingState();
    }

    wasBypassed = false;

    const bool cleared = buffer.hasBeenCleared();
    auto whole = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels));

    // Blocks longer than prepared are processed in prepared-size pieces; a block of 0 samples still
    // takes one (empty) step so the meters see it.
    int start = 0;
    do
    {
        const int length = juce::jmin (maxBlockSize, numSamples - start);
        processChunk (whole.getSubBlock (static_cast<size_t> (start), static_cast<size_t> (length)), cleared);
        start += length;
    }
    while (start < numSamples);
}

void GuipluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    if (maxBlockSize > 0 && numChannels > 0)
        passBypassed (buffer, numChannels);
}

void GuipluginAudioProcessor::passBypassed (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    // The bypassed signal keeps the reported latency, so a host's delay compensation holds. Filters,
    // compressor and meters stand still.
    bypassDelay.process (buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
    wasBypassed = true;
}

namespace
{
    enum GainStage { inputStage, dryStage, wetStage, outputStage };

    /** The gain of each sample of a ramp, as the framework's Gain would apply it. */
    void fillRamp (juce::SmoothedValue<float>& gain, float* out, int numSamples) noexcept
    {
        if (! gain.isSmoothing())
        {
            juce::FloatVectorOperations::fill (out, gain.getTargetValue(), numSamples);
            return;
        }

        for (int i = 0; i < numSamples; ++i)
            out[i] = gain.getNextValue();
    }

    /** Calls f with the channel layout (stereo or mono) and whether the low cut runs, both as
        compile-time constants (std::true_type or std::false_type), for the passes' builds. */
    template <typename F>
    LUMIDOR_INLINE void withLayout (bool stereo, bool filtered, F&& f) noexcept
    {
        if (stereo && filtered)
            f (std::true_type {}, std::true_type {});
        else if (stereo)
            f (std::true_type {}, std::false_type {});
        else if (filtered)
            f (std::false_type {}, std::true_type {});
        else
            f (std::false_type {}, std::false_type {});
    }
}

void GuipluginAudioProcessor::processChunk (juce::dsp::AudioBlock<float> block, bool bufferIsCleared)
{
    const int numChannels = static_cast<int> (block.getNumChannels());
    const int numSamples = static_cast<int> (block.getNumSamples());

    // Parameters, read once per block.
    const float knob9 = inputGainParam.get();
    const float knob10 = outputGainParam.get();
    const float knob6 = thresholdParam.get();
    const float knob7 = wetDryParam.get();
    const bool autoGain = autoGainParam.isOn();
    const bool limiter = compLimitParam.isOn();
    const bool useSidechain = sidechainParam.isOn();
    const float knob2 = sidechainGainParam.get();
    const float knob3 = sidechainFreqParam.get();
    const float knob4 = sidechainQParam.get();
    const float knob5 = lowCutFreqParam.get();

    const float thresholdDb = -knob6 - knob9;
    const float outputDb = autoGain ? knob10 + (2.0f * thresholdDb) / -12.0f : knob10;

    dryGain.setTargetValue (knob7 / 100.0f);
    wetGain.setTargetValue (1.0f - knob7 / 100.0f);
    inputGain.setTargetValue (decibelsToGain (knob9));
    outputGain.setTargetValue (decibelsToGain (outputDb));

    fillRamp (inputGain, gainRamps.getWritePointer (inputStage), numSamples);
    fillRamp (dryGain, gainRamps.getWritePointer (dryStage), numSamples);
    fillRamp (wetGain, gainRamps.getWritePointer (wetStage), numSamples);
    fillRamp (outputGain, gainRamps.getWritePointer (outputStage), numSamples);

    lowCut.setCutoff (baseSampleRate, knob5); // rebuilt in place: no allocation
    sidechainFilter.setCutoffFrequencyHz (knob3);
    sidechainFilter.setResonance (knob4);

    compressor.setThreshold (thresholdDb);
    compressor.setLimiter (limiter);
    compressor.setSideChain (useSidechain);

    float* channels[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    const bool filtered = knob5 > lowCutActiveAboveHz;

    SquareSums inputSums, outputSums;

    // At the base rate with the model's and the sidechain filter's controls at rest, the whole
    // chain runs in one pass.
    if (currentOversamplingIndex == 0 && compressor.isSteady() && sidechainFilter.samplesStillGliding() == 0 && ! bufferIsCleared)
        processDirect (channels, numChannels, numSamples, filtered, useSidechain, knob2, inputSums, outputSums);
    else
        processInPasses (channels, numChannels, numSamples, filtered, bufferIsCleared, knob2, inputSums, outputSums);

    publishMeters (inputSums, outputSums, numChannels, numSamples);

    smoothedGainReductionDb = smoothGainReduction (smoothedGainReductionDb, compressor.getGainReduction());
    gainReductionNeedle.store (gainReductionToNeedle (smoothedGainReductionDb));
}

void GuipluginAudioProcessor::processInPasses (float* const* channels, int numChannels, int numSamples, bool filtered,
                                               bool bufferIsCleared, float sidechainGain,
                                               SquareSums& inputSums, SquareSums& outputSums) noexcept
{
    // Low cut, the dry copy and the sidechain (after the low cut, before the input gain; the
    // detector only ever listens to channel 0, so that is the only channel kept), the sidechain
    // filter and the input gain. A cleared buffer reads as silence on the input meters.
    inputSums = processInput (channels, numChannels, numSamples, filtered, ! bufferIsCleared);
    if (bufferIsCleared)
        inputSums = {};

    // Compressor section, at the base rate or oversampled.
    const bool stereo = numChannels > 1;
    float* key = sidechainBuffer.getWritePointer (0);

    if (currentOversamplingIndex == 0)
    {
        runCompressor (channels[0], channels[1], 1, key, 1, static_cast<size_t> (numSamples), sidechainGain);
    }
    else
    {
        auto& oversampler = oversamplers[static_cast<size_t> (currentOversamplingIndex - 1)];

        // Lanes: the block's channels, the dry copy's, then the sidechain.
        float* lanes[HalfBandOversampler::maxLanes] = {};
        int numLanes = 0;
        for (int ch = 0; ch < numChannels; ++ch)
            lanes[numLanes++] = channels[ch];
        for (int ch = 0; ch < numChannels; ++ch)
            lanes[numLanes++] = dryBuffer.getWritePointer (ch);
        const int sidechainLane = numLanes;
        lanes[numLanes++] = key;

        auto* frames = oversampler.processUp (lanes, numLanes, static_cast<size_t> (numSamples));

        constexpr auto stride = static_cast<size_t> (HalfBandOversampler::maxLanes);
        runCompressor (frames, stereo ? frames + 1 : nullptr, stride, frames + sidechainLane, stride,
                       static_cast<size_t> (numSamples) * oversampler.getFactor(), sidechainGain);

        // The sidechain is not needed back at the base rate.
        oversampler.processDown (lanes, sidechainLane, static_cast<size_t> (numSamples));
    }

    // Mix and output, the output meters.
    outputSums = processOutput (channels, numChannels, numSamples);
}

namespace
{
    /** Where the base-rate pass reads and writes, and its settings. */
    struct DirectPassIo
    {
        float* left;
        float* right;
        const float* inputGain;
        const float* dryGain;
        const float* wetGain;
        const float* outputGain;
        float sidechainGain;
        bool listenToSidechain;
    };

    /** Sums of squares of eight lanes at a time, the squares in float and summed in double (as the
        meters take them), eight running sums side by side. */
    class SquaresSum
    {
    public:
        LUMIDOR_INLINE void add (VectorMath::Floats x, int valid) noexcept
        {
            VectorMath::Floats squares = x * x;
            for (int i = valid; i < 8; ++i)
                squares[i] = 0.0f;

            sum += __builtin_convertvector (squares, Doubles);
        }

        LUMIDOR_INLINE double total() const noexcept
        {
            return ((sum[0] + sum[4]) + (sum[1] + sum[5])) + ((sum[2] + sum[6]) + (sum[3] + sum[7]));
        }

    private:
        using Doubles = double __attribute__ ((vector_size (64)));
        Doubles sum {};
    };

    /** The first `valid` of eight floats, the rest 0; and the store of the first `valid`. */
    LUMIDOR_INLINE VectorMath::Floats loadPart (const float* p, int valid) noexcept
    {
        if (valid == 8)
            return VectorMath::load (p);
        VectorMath::Floats v {};
        std::memcpy (&v, p, static_cast<size_t> (valid) * sizeof (float));
        return v;
    }

    LUMIDOR_INLINE void storePart (float* p, VectorMath::Floats v, int valid) noexcept
    {
        if (valid == 8)
            VectorMath::store (p, v);
        else
            std::memcpy (p, &v, static_cast<size_t> (valid) * sizeof (float));
    }

    /** The whole chain over one block at the base rate. The block goes in pieces of 16 samples
        through three stages of recursions, all three in one loop, each on its own piece: sample i
        of piece p enters (low cut and sidechain filter), sample i of piece p - 1 steps the model's
        envelopes and the input meters, sample i of piece p - 2 steps the output meters. Their
        recursions run side by side, so the sidechain filter's chain of latencies, the longest,
        hides the others. Everything that is no recursion is done between the loops, eight samples
        at a time: the input gain, its sums of squares and the detector's targets for piece p; the
        gains, the mix and the output gain of piece p - 1. The steppers are locals here, so their
        states stay in registers. */
    template <bool stereo, bool filtered>
    LUMIDOR_INLINE void directPass (const DirectPassIo& io, int numSamples, PieceInFlight* pieces, LowCutFilter& lowCut,
                                    SidechainLadder& sidechainFilter, KVCompEngine::Compressor::Opto<float>& compressor,
                                    PeakBallistics* inputPeaks, PeakBallistics* outputPeaks,
                                    double* inputSquares, double* outputSquares) noexcept
    {
        using VectorMath::Floats;
        constexpr int length = PieceInFlight::length;

        LowCutFilter::Stepper lowCutStepper (lowCut);
        SidechainLadder::Stepper<false> ladder (sidechainFilter);
        KVCompEngine::Compressor::Opto<float>::SteadyStepper model (compressor);
        // The meters' four followers in one vector: input left and right, output left and right.
        PeakBallistics::Lanes<4> meters (inputPeaks[0], inputPeaks[1], outputPeaks[0], outputPeaks[1]);

        const float modelGain = model.inputGain, makeUp = model.makeUp;
        SquaresSum inLeft, inRight, outLeft, outRight;

        // Sample i of a piece: low cut (its output is the dry copy) and the sidechain filter.
        auto enter = [&] (PieceInFlight& piece, int first, int i) LUMIDOR_KERNEL
        {
            float l = io.left[first + i];
            float r = stereo ? io.right[first + i] : 0.0f;
            if constexpr (filtered)
            {
                const auto y = lowCutStepper.step (LowCutFilter::Stepper::Pair { l, r, 0.0f, 0.0f });
                l = y[0];
                r = y[1];
            }

            piece.dryLeft[i] = l;
            piece.dryRight[i] = stereo ? r : l;
            piece.levels[i] = ladder.step (l);
        };

        // Eight samples of a piece that has entered: the input gain and its sums of squares, the
        // detector's levels (the sidechain's, or both channels' after the model's input gain) and
        // targets.
        auto prepareModel = [&] (PieceInFlight& piece, int first, int n) LUMIDOR_KERNEL
        {
            for (int i = n; i < ((n + 7) & ~7); ++i)
                piece.levels[i] = piece.dryLeft[i] = piece.dryRight[i] = 1.0f; // unused lanes: finite values

            for (int i = 0; i < n; i += 8)
            {
                const int valid = std::min (8, n - i);
                const Floats g = loadPart (io.inputGain + first + i, valid);
                const Floats wetLeft = VectorMath::load (piece.dryLeft + i) * g;
                const Floats wetRight = VectorMath::load (piece.dryRight + i) * g;
                VectorMath::store (piece.wetLeft + i, wetLeft);
                VectorMath::store (piece.wetRight + i, wetRight);
                inLeft.add (wetLeft, valid);
                if constexpr (stereo)
                    inRight.add (wetRight, valid);

                Floats level;
                if (io.listenToSidechain)
                {
                    level = VectorMath::absOf (VectorMath::load (piece.levels + i) * io.sidechainGain);
                }
                else
                {
                    const Floats x = wetLeft * modelGain, y = wetRight * modelGain;
                    level = (VectorMath::absOf (x) + VectorMath::absOf (y)) * 0.5f;
                }
                VectorMath::store (piece.levels + i, model.targetsOf (level));
            }
        };

        // Eight samples of a piece the model has stepped through: the gains, applied; mix and output
        // gain as the gain stages apply them; the output's sums of squares.
        auto finishOutput = [&] (PieceInFlight& piece, int first, int n) LUMIDOR_KERNEL
        {
            for (int i = n; i < ((n + 7) & ~7); ++i)
                piece.gains[i] = 0.0f;

            for (int i = 0; i < n; i += 8)
            {
                const int valid = std::min (8, n - i), k = first + i;
                const Floats reduction = VectorMath::exp2Lanes (VectorMath::load (piece.gains + i));
                const Floats wetGain = loadPart (io.wetGain + k, valid), dryGain = loadPart (io.dryGain + k, valid);
                const Floats outputGain = loadPart (io.outputGain + k, valid);

                const Floats x = VectorMath::load (piece.wetLeft + i) * modelGain;
                const Floats outL = (((x * reduction) * makeUp) * wetGain + VectorMath::load (piece.dryLeft + i) * dryGain) * outputGain;
                storePart (io.left + k, outL, valid);
                outLeft.add (outL, valid);

                if constexpr (stereo)
                {
                    const Floats y = VectorMath::load (piece.wetRight + i) * modelGain;
                    const Floats outR = (((y * reduction) * makeUp) * wetGain + VectorMath::load (piece.dryRight + i) * dryGain) * outputGain;
                    storePart (io.right + k, outR, valid);
                    outRight.add (outR, valid);
                }
            }
        };

        auto stepModel = [&] (PieceInFlight& piece, int i) LUMIDOR_KERNEL { piece.gains[i] = model.step (piece.levels[i]); };
        auto outputLeft = [&] (int k) LUMIDOR_KERNEL { return io.left[k]; };
        auto outputRight = [&] (int k) LUMIDOR_KERNEL { return stereo ? io.right[k] : io.left[k]; };
        using Samples = PeakBallistics::Lanes<4>::Floats;
        using Mask = PeakBallistics::Lanes<4>::Mask;

        const int numPieces = (numSamples + length - 1) / length;
        auto lengthOf = [numSamples, numPieces] (int p) { return p >= 0 && p < numPieces ? std::min (PieceInFlight::length, numSamples - p * PieceInFlight::length) : 0; };

        for (int step = 0; step < numPieces + 2; ++step)
        {
            const int entering = step, modelled = step - 1, leaving = step - 2;
            auto& in = pieces[entering % 3];
            auto& mid = pieces[(modelled + 3) % 3];
            const int enterLength = lengthOf (entering), modelLength = lengthOf (modelled), leaveLength = lengthOf (leaving);

            if (enterLength == length && modelLength == length && leaveLength == length)
            {
                for (int i = 0; i < length; ++i)
                {
                    enter (in, entering * length, i);
                    stepModel (mid, i);
                    const int k = leaving * length + i;
                    meters.step (mid.wetLeft[i], mid.wetRight[i], outputLeft (k), outputRight (k));
                }
            }
            else
            {
                for (int i = 0; i < enterLength; ++i)
                    enter (in, entering * length, i);
                for (int i = 0; i < modelLength; ++i)
                {
                    stepModel (mid, i);
                    meters.step (Samples { mid.wetLeft[i], mid.wetRight[i], 0.0f, 0.0f }, Mask { -1, -1, 0, 0 });
                }
                for (int i = 0; i < leaveLength; ++i)
                {
                    const int k = leaving * length + i;
                    meters.step (Samples { 0.0f, 0.0f, outputLeft (k), outputRight (k) }, Mask { 0, 0, -1, -1 });
                }
            }

            if (enterLength > 0)
                prepareModel (in, entering * length, enterLength);
            if (modelLength > 0)
                finishOutput (mid, modelled * length, modelLength);
        }

        ladder.finish();
        model.finish();
        meters.finish();
        if constexpr (filtered)
            lowCutStepper.finish();

        inputSquares[0] = inLeft.total();
        inputSquares[1] = stereo ? inRight.total() : inputSquares[0];
        outputSquares[0] = outLeft.total();
        outputSquares[1] = stereo ? outRight.total() : outputSquares[0];
    }
}

void GuipluginAudioProcessor::processDirect (float* const* channels, int numChannels, int numSamples, bool filtered,
                                             bool listenToSidechain, float sidechainGain,
                                             SquareSums& inputSums, SquareSums& outputSums) noexcept
{
    const bool stereo = numChannels > 1;
    const DirectPassIo io { channels[0], stereo ? channels[1] : nullptr,
                            gainRamps.getReadPointer (inputStage), gainRamps.getReadPointer (dryStage),
                            gainRamps.getReadPointer (wetStage), gainRamps.getReadPointer (outputStage),
                            sidechainGain, listenToSidechain };

    // The meters' followers side by side (left, right), as the pass steps them; the squares likewise.
    PeakBallistics inputPeaks[2] = { *inputBallisticsLeft, *inputBallisticsRight };
    PeakBallistics outputPeaks[2] = { *outputBallisticsLeft, *outputBallisticsRight };
    double inputSquares[2] = {}, outputSquares[2] = {};
    auto* pieces = pipelinePieces<PieceInFlight>();

    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        withLayout (stereo, filtered, [&] (auto isStereo, auto isFiltered) LUMIDOR_KERNEL
        {
            directPass<decltype (isStereo)::value, decltype (isFiltered)::value> (io, numSamples, pieces, lowCut, sidechainFilter, compressor,
                                                                                  inputPeaks, outputPeaks, inputSquares, outputSquares);
        });
    });

    *inputBallisticsLeft = inputPeaks[0];
    *inputBallisticsRight = inputPeaks[1];
    *outputBallisticsLeft = outputPeaks[0];
    *outputBallisticsRight = outputPeaks[1];
    inputSums = { inputSquares[0], inputSquares[1] };
    outputSums = { outputSquares[0], outputSquares[1] };
}

namespace
{
    /** Low cut, copies, input gain and the input's sums of squares over one block. */
    template <bool stereo, bool filtered>
    LUMIDOR_INLINE void inputPass (LowCutFilter& lowCut, float* const* channels, float* const* dry, const float* gain,
                                   float copyGain, int numSamples, double& sumLeft, double& sumRight) noexcept
    {
        LowCutFilter::Stepper lowCutStepper (lowCut);
        double left = 0.0, right = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            float l = channels[0][i];
            float r = stereo ? channels[1][i] : 0.0f;
            if constexpr (filtered)
            {
                const auto y = lowCutStepper.step (LowCutFilter::Stepper::Pair { l, r, 0.0f, 0.0f });
                l = y[0];
                r = y[1];
            }

            dry[0][i] = l * copyGain;
            const float g = gain[i];
            l *= g;
            channels[0][i] = l;
            const float squareLeft = l * l;
            left += squareLeft;

            if constexpr (stereo)
            {
                dry[1][i] = r * copyGain;
                r *= g;
                channels[1][i] = r;
                const float squareRight = r * r;
                right += squareRight;
            }
        }

        if constexpr (filtered)
            lowCutStepper.finish();
        sumLeft = left;
        sumRight = stereo ? right : left;
    }
}

GuipluginAudioProcessor::SquareSums GuipluginAudioProcessor::processInput (float* const* channels, int numChannels, int numSamples,
                                                                           bool filtered, bool keepCopies) noexcept
{
    const bool stereo = numChannels > 1;
    float* dry[2] = { dryBuffer.getWritePointer (0), stereo ? dryBuffer.getWritePointer (1) : nullptr };
    float* key = sidechainBuffer.getWritePointer (0);
    const float* gain = gainRamps.getReadPointer (inputStage);

    // A cleared buffer gives silent copies (the low cut may still ring in the main path).
    const float copyGain = keepCopies ? 1.0f : 0.0f;
    SquareSums sums;

    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        withLayout (stereo, filtered, [&] (auto isStereo, auto isFiltered) LUMIDOR_KERNEL
        {
            inputPass<decltype (isStereo)::value, decltype (isFiltered)::value> (lowCut, channels, dry, gain, copyGain, numSamples,
                                                                                 sums.left, sums.right);
        });
    });

    sidechainFilter.process (dry[0], key, static_cast<size_t> (numSamples));
    return sums;
}

namespace
{
    /** Dry and wet mix, output gain, output meters and sums of squares over one block. */
    template <bool stereo>
    LUMIDOR_INLINE void outputPass (float* const* channels, const float* const* dry, const float* dryGains,
                                    const float* wetGains, const float* outputGains, int numSamples,
                                    PeakBallistics& leftPeaks, PeakBallistics& rightPeaks,
                                    double& sumLeft, double& sumRight) noexcept
    {
        float* left = channels[0];
        float* right = stereo ? channels[1] : nullptr;
        const float* dryLeft = dry[0];
        const float* dryRight = stereo ? dry[1] : nullptr;
        PeakBallistics::Pair peaks (leftPeaks, rightPeaks);
        double squaresLeft = 0.0, squaresRight = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            // As the gain stages apply them: dry and wet each scaled, summed, then the output gain.
            const float l = (left[i] * wetGains[i] + dryLeft[i] * dryGains[i]) * outputGains[i];
            left[i] = l;
            const float squareLeft = l * l;
            squaresLeft += squareLeft;

            float r = l;
            if constexpr (stereo)
            {
                r = (right[i] * wetGains[i] + dryRight[i] * dryGains[i]) * outputGains[i];
                right[i] = r;
                const float squareRight = r * r;
                squaresRight += squareRight;
            }

            peaks.step (l, r);
        }

        peaks.finish();
        sumLeft = squaresLeft;
        sumRight = stereo ? squaresRight : squaresLeft;
    }
}

GuipluginAudioProcessor::SquareSums GuipluginAudioProcessor::processOutput (float* const* channels, int numChannels, int numSamples) noexcept
{
    const bool stereo = numChannels > 1;
    const float* dry[2] = { dryBuffer.getReadPointer (0), stereo ? dryBuffer.getReadPointer (1) : nullptr };
    const float* dryGains = gainRamps.getReadPointer (dryStage);
    const float* wetGains = gainRamps.getReadPointer (wetStage);
    const float* outputGains = gainRamps.getReadPointer (outputStage);
    auto& leftPeaks = *outputBallisticsLeft;
    auto& rightPeaks = *outputBallisticsRight;
    SquareSums sums;

    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        if (stereo)
            outputPass<true> (channels, dry, dryGains, wetGains, outputGains, numSamples, leftPeaks, rightPeaks, sums.left, sums.right);
        else
            outputPass<false> (channels, dry, dryGains, wetGains, outputGains, numSamples, leftPeaks, rightPeaks, sums.left, sums.right);
    });

    return sums;
}

void GuipluginAudioProcessor::publishMeters (SquareSums inputSums, SquareSums outputSums, int numChannels, int numSamples) noexcept
{
    // The RMS windows take one entry per block; a mono bus shows its one reading on both sides.
    auto publishRms = [numChannels, numSamples] (SquareSums sums, Level& left, Level& right,
                                                 RMSLevelDetector& leftDetector, RMSLevelDetector& rightDetector)
    {
        auto blockRms = [numSamples] (double sum) { return numSamples > 0 ? static_cast<float> (std::sqrt (sum / numSamples)) : 0.0f; };

        left.rms.store (leftDetector.pushBlock (blockRms (sums.left)));

        if (numChannels > 1)
            right.rms.store (rightDetector.pushBlock (blockRms (sums.right)));
        else
            right.rms.store (leftDetector.getRms());
    };

    publishRms (inputSums, inputLevelLeft, inputLevelRight, inputRmsDetectorLeft, inputRmsDetectorRight);
    publishRms (outputSums, outputLevelLeft, outputLevelRight, outputRmsDetectorLeft, outputRmsDetectorRight);

    inputLevelLeft.peak.store (inputBallisticsLeft->envelope);
    inputLevelRight.peak.store (inputBallisticsRight->envelope);
    outputLevelLeft.peak.store (outputBallisticsLeft->envelope);
    outputLevelRight.peak.store (outputBallisticsRight->envelope);
}

void GuipluginAudioProcessor::runCompressor (float* left, float* right, std::size_t stride,
                                             float* sidechain, std::size_t sidechainStride, std::size_t numSamples,
                                             float sidechainGain) noexcept
{
    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        for (std::size_t i = 0; i < numSamples; ++i)
            sidechain[i * sidechainStride] *= sidechainGain;

        // The input peaks see each sample as it enters the compressor, beside its recursion.
        PeakBallistics::Pair inputPeaks (*inputBallisticsLeft, *inputBallisticsRight);

        compressor.processBlock (left, right, stride, sidechain, sidechainStride, numSamples,
                                 [&inputPeaks] (float l, float r) LUMIDOR_KERNEL { inputPeaks.step (l, r); });

        inputPeaks.finish();
    });
}

juce::AudioProcessorEditor* GuipluginAudioProcessor::createEditor()
{
    return new GuipluginAudioProcessorEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GuipluginAudioProcessor();
}
