#include "PluginProcessor.h"

#include "OversamplingDesign.h"
#include "Parameters.h"
#include "StateBlockCheck.h"
#include "../editor/PluginEditor.h"
#include "../presets/ProcessorPresetManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    namespace ID = LumidorParameters::ID;

    constexpr double gainRampSeconds = 0.02;
    constexpr float lowCutActiveAboveHz = 21.0f;

    float decibelsToGain (float dB) noexcept { return juce::Decibels::decibelsToGain (dB); }

    // The state tree's type, and a parameter's entry in it as the framework's parameter state
    // names it.
    const juce::Identifier stateType ("Lumidor");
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

    *lowCutLeft.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (44100.0, 20.0f, 1.0f);
    *lowCutRight.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (44100.0, 20.0f, 1.0f);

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

GuipluginAudioProcessor::~GuipluginAudioProcessor() = default;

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
    juce::MemoryOutputStream stream (destData, false);
    apvts->copyState().writeToStream (stream);
}

void GuipluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes > 0)
        applyStateBlock (data, static_cast<size_t> (sizeInBytes));
}

bool GuipluginAudioProcessor::applyStateBlock (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || ! isStateBlockSafeToRead (data, numBytes))
        return false;

    juce::MemoryInputStream stream (data, numBytes, false);
    return applyStateTree (juce::ValueTree::readFromStream (stream));
}

bool GuipluginAudioProcessor::applyStateTree (const juce::ValueTree& source)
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

    apvts->replaceState (tree);
    return true;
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

    lowCutLeft.reset();
    lowCutRight.reset();

    compressor.setMaximumBlockSize (static_cast<size_t> (maxBlockSize) << numOversamplingFactors);
    compressor.setSideChain (false);
    compressor.setGain (0.0f);
    compressor.setMakeUp (0.0f);

    const juce::dsp::ProcessSpec spec { baseSampleRate, static_cast<juce::uint32> (maxBlockSize),
                                        static_cast<juce::uint32> (channels) };
    sidechainFilter.prepare (baseSampleRate);

    for (auto* gain : { &inputGain, &outputGain, &dryGain, &wetGain })
    {
        gain->setRampDurationSeconds (gainRampSeconds);
        gain->prepare (spec);
    }

    // The copies are sized once, here: the render path never grows them.
    dryBuffer.setSize (static_cast<int> (channels), maxBlockSize, false, true, false);
    sidechainBuffer.setSize (1, maxBlockSize, false, true, false);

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
    lowCutLeft.reset();
    lowCutRight.reset();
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

    dryGain.setGainLinear (knob7 / 100.0f);
    wetGain.setGainLinear (1.0f - knob7 / 100.0f);
    inputGain.setGainLinear (decibelsToGain (knob9));
    outputGain.setGainLinear (decibelsToGain (outputDb));

    // Low-cut coefficients, rebuilt in place (no allocation).
    *lowCutLeft.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (baseSampleRate, knob5, 1.0f);
    *lowCutRight.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (baseSampleRate, knob5, 1.0f);

    sidechainFilter.setCutoffFrequencyHz (knob3);
    sidechainFilter.setResonance (knob4);

    if (knob5 > lowCutActiveAboveHz)
    {
        auto left = block.getSingleChannelBlock (0);
        lowCutLeft.process (juce::dsp::ProcessContextReplacing<float> (left));

        if (numChannels > 1)
        {
            auto right = block.getSingleChannelBlock (1);
            lowCutRight.process (juce::dsp::ProcessContextReplacing<float> (right));
        }
    }

    compressor.setThreshold (thresholdDb);

    // The dry and sidechain copies: after the low cut, before the input gain. The detector only
    // ever listens to channel 0 of the sidechain, so that is the only channel kept.
    auto dryBlock = juce::dsp::AudioBlock<float> (dryBuffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels))
                                                             .getSubBlock (0, static_cast<size_t> (numSamples));
    auto sidechainBlock = juce::dsp::AudioBlock<float> (sidechainBuffer).getSingleChannelBlock (0)
                                                                         .getSubBlock (0, static_cast<size_t> (numSamples));
    if (bufferIsCleared)
    {
        dryBlock.clear();
        sidechainBlock.clear();
    }
    else
    {
        dryBlock.copyFrom (block);
        sidechainBlock.copyFrom (block.getSingleChannelBlock (0));
    }

    inputGain.process (juce::dsp::ProcessContextReplacing<float> (block));

    publishRms (block, bufferIsCleared, inputLevelLeft, inputLevelRight, inputRmsDetectorLeft, inputRmsDetectorRight);

    sidechainFilter.process (sidechainBlock.getChannelPointer (0), static_cast<size_t> (numSamples));

    // Compressor section, at the base rate or oversampled.
    compressor.setLimiter (limiter);
    compressor.setSideChain (useSidechain);

    const bool stereo = numChannels > 1;

    if (currentOversamplingIndex == 0)
    {
        runCompressor (block.getChannelPointer (0), stereo ? block.getChannelPointer (1) : nullptr, 1,
                       sidechainBlock.getChannelPointer (0), 1, static_cast<size_t> (numSamples), knob2);
    }
    else
    {
        auto& oversampler = oversamplers[static_cast<size_t> (currentOversamplingIndex - 1)];

        // Lanes: the block's channels, the dry copy's, then the sidechain.
        float* lanes[HalfBandOversampler::maxLanes] = {};
        int numLanes = 0;
        for (int ch = 0; ch < numChannels; ++ch)
            lanes[numLanes++] = block.getChannelPointer (static_cast<size_t> (ch));
        for (int ch = 0; ch < numChannels; ++ch)
            lanes[numLanes++] = dryBlock.getChannelPointer (static_cast<size_t> (ch));
        const int sidechainLane = numLanes;
        lanes[numLanes++] = sidechainBlock.getChannelPointer (0);

        auto* frames = oversampler.processUp (lanes, numLanes, static_cast<size_t> (numSamples));

        constexpr auto stride = static_cast<size_t> (HalfBandOversampler::maxLanes);
        runCompressor (frames, stereo ? frames + 1 : nullptr, stride, frames + sidechainLane, stride,
                       static_cast<size_t> (numSamples) * oversampler.getFactor(), knob2);

        // The sidechain is not needed back at the base rate.
        oversampler.processDown (lanes, sidechainLane, static_cast<size_t> (numSamples));
    }

    publishPeaks();

    // Mix and output.
    dryGain.process (juce::dsp::ProcessContextReplacing<float> (dryBlock));
    wetGain.process (juce::dsp::ProcessContextReplacing<float> (block));
    block.add (dryBlock);
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Output peaks and RMS, then the needle.
    {
        const auto* left = block.getChannelPointer (0);
        const auto* right = numChannels > 1 ? block.getChannelPointer (1) : left;
        auto& outL = *outputBallisticsLeft;
        auto& outR = *outputBallisticsRight;
        PeakBallistics::Pair outputPeaks (outL, outR);
        for (int i = 0; i < numSamples; ++i)
            outputPeaks.step (left[i], right[i]);
        outputPeaks.finish();

        outputLevelLeft.peak.store (outL.envelope);
        outputLevelRight.peak.store (outR.envelope);
    }

    publishRms (block, false, outputLevelLeft, outputLevelRight, outputRmsDetectorLeft, outputRmsDetectorRight);

    smoothedGainReductionDb = smoothGainReduction (smoothedGainReductionDb, compressor.getGainReduction());
    gainReductionNeedle.store (gainReductionToNeedle (smoothedGainReductionDb));
}

void GuipluginAudioProcessor::publishRms (juce::dsp::AudioBlock<float> block, bool isCleared, Level& left, Level& right,
                                          RMSLevelDetector& leftDetector, RMSLevelDetector& rightDetector) noexcept
{
    // One entry per block into each window; a mono bus shows its one reading on both sides.
    const int numSamples = static_cast<int> (block.getNumSamples());
    auto channel = [&] (size_t ch) { return isCleared ? nullptr : block.getChannelPointer (ch); };

    left.rms.store (leftDetector.pushBlock (computeBlockRms (channel (0), numSamples)));

    if (block.getNumChannels() > 1)
        right.rms.store (rightDetector.pushBlock (computeBlockRms (channel (1), numSamples)));
    else
        right.rms.store (leftDetector.getRms());
}

void GuipluginAudioProcessor::runCompressor (float* left, float* right, std::size_t stride,
                                             float* sidechain, std::size_t sidechainStride, std::size_t numSamples,
                                             float sidechainGain) noexcept
{
    for (std::size_t i = 0; i < numSamples; ++i)
        sidechain[i * sidechainStride] *= sidechainGain;

    // The input peaks see each sample as it enters the compressor, inside its first pass.
    PeakBallistics::Pair inputPeaks (*inputBallisticsLeft, *inputBallisticsRight);

    compressor.processBlock (left, right, stride, sidechain, sidechainStride, numSamples,
                             [&inputPeaks] (float l, float r) noexcept { inputPeaks.step (l, r); });

    inputPeaks.finish();
}

void GuipluginAudioProcessor::publishPeaks() noexcept
{
    inputLevelLeft.peak.store (inputBallisticsLeft->envelope);
    inputLevelRight.peak.store (inputBallisticsRight->envelope);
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
