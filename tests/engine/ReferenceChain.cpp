/*
 * Runs the processor's signal path in its plain form: Settings::of takes a snapshot of the
 * processor's parameters, prepare builds every part for one rate, block limit and channel count,
 * and process splits each host block into chunks of at most maxBlockSize and hands each to
 * processChunk. prepare must come first; after that the filter states, gain ramps, oversamplers,
 * compressor and meter followers carry over from call to call. Inside a chunk the order is: low
 * cut, dry and sidechain copies, input gain and input RMS, ladder on the sidechain, compressor
 * (upsampled together with the dry copies and the sidechain when a factor is set), dry/wet mix,
 * output gain, output meters.
 */
#include "ReferenceChain.h"

#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"

namespace
{
    namespace ID = LumidorParameters::ID;

    float decibelsToGain (float dB) { return juce::Decibels::decibelsToGain (dB); }
}

ReferenceChain::Settings ReferenceChain::Settings::of (GuipluginAudioProcessor& processor)
{
    // Every parameter is read through a Handle on the processor's apvts; the switches hold floats
    // and count as on above 0.5.
    auto value = [&processor] (const char* id) { return LumidorParameters::Handle (*processor.apvts, id).get(); };

    Settings s;
    s.sidechainGain = value (ID::sidechainGain);
    s.sidechainFreq = value (ID::sidechainFreq);
    s.sidechainQ = value (ID::sidechainQ);
    s.lowCutFreq = value (ID::lowCutFreq);
    s.threshold = value (ID::threshold);
    s.wetDry = value (ID::wetDry);
    s.inputGain = value (ID::inputGain);
    s.outputGain = value (ID::outputGain);
    s.sidechain = value (ID::sidechain) > 0.5f;
    s.autoGain = value (ID::autoGain) > 0.5f;
    s.limiter = value (ID::compLimit) > 0.5f;
    // The oversampling value is truncated to an int and clamped to 0..3, the exponent of the
    // factor 1 << os: 2.7 becomes 2, which is 4x.
    s.os = juce::jlimit (0, 3, static_cast<int> (value (ID::oversampling)));
    return s;
}

ReferenceChain::ReferenceChain() = default;
ReferenceChain::~ReferenceChain() = default;

void ReferenceChain::prepare (double rate, int samplesPerBlock, int numChannels, const Settings& settings)
{
    sampleRate = rate;
    // The chunk length is at least 1 and at most the processor's maxChunkSize: samplesPerBlock 0
    // gives 1, and a larger host block is split in process.
    maxBlockSize = juce::jmin (juce::jmax (1, samplesPerBlock), GuipluginAudioProcessor::maxChunkSize);
    channels = numChannels;
    currentOs = settings.os;

    // Stereo gives 5 lanes (L, R, dry L, dry R, sidechain) and mono gives 3.
    const int numLanes = 2 * channels + 1; // the channels, their dry copies, the sidechain
    // Oversampler k has k + 1 half-band stages, so its factor is 2^(k+1): 2x, 4x, 8x. All three
    // are built here, so switching the factor while playing only resets one of them.
    for (size_t k = 0; k < oversamplers.size(); ++k)
    {
        oversamplers[k] = std::make_unique<juce::dsp::Oversampling<float>> (
            static_cast<size_t> (numLanes), k + 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversamplers[k]->initProcessing (static_cast<size_t> (maxBlockSize));
    }

    // The compressor runs at the rate its samples arrive at: 48000 Hz with os 2 gives 192000 Hz.
    compressor.init (static_cast<float> (sampleRate * (1 << currentOs)));
    compressor.setSideChain (false);
    compressor.setGain (0.0f);
    compressor.setMakeUp (0.0f);

    for (auto& filter : lowCut)
    {
        *filter.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (44100.0, 20.0f, 1.0f);
        filter.reset();
    }

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (maxBlockSize), static_cast<juce::uint32> (channels) };
    // One channel only, because the ladder filters just the mono sidechain copy.
    ladder.prepare ({ sampleRate, static_cast<juce::uint32> (maxBlockSize), 1 });
    ladder.setCutoffFrequencyHz (200.0f); // the processor's filter starts from the framework's defaults
    ladder.setResonance (0.0f);
    ladder.reset();

    // All four gains ramp over 20 ms towards each new target rather than jumping to it.
    for (auto* gain : { &inputGain, &outputGain, &dryGain, &wetGain })
    {
        gain->setRampDurationSeconds (0.02);
        gain->prepare (spec);
    }

    dry.setSize (channels, maxBlockSize);
    sidechain.setSize (1, maxBlockSize);
    lanes.setSize (numLanes, maxBlockSize);

    // The meters always have two slots; in mono both are fed from channel 0.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto* follower : { &inputPeaks[ch], &outputPeaks[ch] })
            follower->prepare (static_cast<float> (sampleRate));
        for (auto* detector : { &inputRms[ch], &outputRms[ch] })
            detector->initialize (static_cast<float> (sampleRate), static_cast<float> (juce::jmax (1, samplesPerBlock)));
    }
}

void ReferenceChain::process (juce::AudioBuffer<float>& buffer, const Settings& settings)
{
    juce::ScopedNoDenormals noDenormals;

    // On a change of factor, the compressor is set up again at the new rate, and the oversampler
    // about to be used is reset so it does not start from the state it held when last used.
    if (settings.os != currentOs)
    {
        currentOs = settings.os;
        compressor.init (static_cast<float> (sampleRate * (1 << currentOs)));
        if (currentOs > 0)
            oversamplers[static_cast<size_t> (currentOs - 1)]->reset();
    }

    // Only the first `channels` channels of the buffer are processed.
    auto whole = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (channels));
    const int numSamples = buffer.getNumSamples();
    int start = 0;
    // The do/while runs processChunk once even for an empty buffer, with a chunk of length 0. With
    // a limit of 512, a 1100-sample buffer goes as 512, 512 and 76.
    do
    {
        const int length = juce::jmin (maxBlockSize, numSamples - start);
        processChunk (whole.getSubBlock (static_cast<size_t> (start), static_cast<size_t> (length)), settings);
        start += length;
    }
    while (start < numSamples);
}

void ReferenceChain::processChunk (juce::dsp::AudioBlock<float> block, const Settings& s)
{
    const int n = static_cast<int> (block.getNumSamples());
    const bool stereo = channels > 1;

    // thresholdDb = -threshold - inputGain, so threshold 15 with input gain 0 gives -15 dB. With
    // auto gain, outputDb adds 2*thresholdDb/-12, which is +2.5 dB for a threshold of -15 dB.
    const float thresholdDb = -s.threshold - s.inputGain;
    const float outputDb = s.autoGain ? s.outputGain + (2.0f * thresholdDb) / -12.0f : s.outputGain;

    // wetDry is a percentage given to the dry path: 50 gives 0.5 on each path, and 0 leaves only
    // the wet path.
    dryGain.setGainLinear (s.wetDry / 100.0f);
    wetGain.setGainLinear (1.0f - s.wetDry / 100.0f);
    inputGain.setGainLinear (decibelsToGain (s.inputGain));
    outputGain.setGainLinear (decibelsToGain (outputDb));

    // The coefficients are rebuilt every chunk from the real rate, even when the cutoff leaves the
    // low cut off.
    for (auto& filter : lowCut)
        *filter.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, s.lowCutFreq, 1.0f);

    ladder.setCutoffFrequencyHz (s.sidechainFreq);
    ladder.setResonance (s.sidechainQ);

    // At the default of 20 Hz the low cut is skipped; the filters then keep whatever state they
    // held.
    if (s.lowCutFreq > 21.0f)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto channel = block.getSingleChannelBlock (static_cast<size_t> (ch));
            lowCut[ch].process (juce::dsp::ProcessContextReplacing<float> (channel));
        }
    }

    compressor.setThreshold (thresholdDb);

    // The dry copy and the sidechain key (from channel 0 only) are taken after the low cut but
    // before the input gain.
    auto dryBlock = juce::dsp::AudioBlock<float> (dry).getSubBlock (0, static_cast<size_t> (n));
    auto sidechainBlock = juce::dsp::AudioBlock<float> (sidechain).getSubBlock (0, static_cast<size_t> (n));
    dryBlock.copyFrom (block);
    sidechainBlock.copyFrom (block.getSingleChannelBlock (0));

    inputGain.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Input RMS is measured after the input gain.
    for (int ch = 0; ch < 2; ++ch)
        meters.inputRms[ch] = inputRms[ch].pushBlock (computeBlockRms (block.getChannelPointer (stereo ? static_cast<size_t> (ch) : 0), n));

    ladder.process (juce::dsp::ProcessContextReplacing<float> (sidechainBlock));

    compressor.setLimiter (s.limiter);
    compressor.setSideChain (s.sidechain);

    // The compressor at the base rate, or on the oversampled channels, dry copies and sidechain.
    auto compress = [this, &s, stereo] (float* left, float* right, float* key, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            key[i] *= s.sidechainGain;
            const float r = stereo ? right[i] : left[i];
            inputPeaks[0].process (left[i]);
            inputPeaks[1].process (r);
            if (stereo)
                compressor.processStereo (left[i], right[i], key[i]);
            else
                compressor.processMono (left[i], key[i]);
        }
    };

    if (currentOs == 0)
    {
        compress (block.getChannelPointer (0), stereo ? block.getChannelPointer (1) : nullptr,
                  sidechainBlock.getChannelPointer (0), n);
    }
    else
    {
        // The dry copies go up and back down with the wet channels, so they pass through the same
        // oversampling filters and stay in step with the wet path. The sidechain lane is upsampled
        // with them.
        auto laneBlock = juce::dsp::AudioBlock<float> (lanes).getSubBlock (0, static_cast<size_t> (n));
        for (int ch = 0; ch < channels; ++ch)
        {
            laneBlock.getSingleChannelBlock (static_cast<size_t> (ch)).copyFrom (block.getSingleChannelBlock (static_cast<size_t> (ch)));
            laneBlock.getSingleChannelBlock (static_cast<size_t> (channels + ch)).copyFrom (dryBlock.getSingleChannelBlock (static_cast<size_t> (ch)));
        }
        laneBlock.getSingleChannelBlock (static_cast<size_t> (2 * channels)).copyFrom (sidechainBlock);

        auto& oversampler = *oversamplers[static_cast<size_t> (currentOs - 1)];
        auto up = oversampler.processSamplesUp (laneBlock);
        compress (up.getChannelPointer (0), stereo ? up.getChannelPointer (1) : nullptr,
                  up.getChannelPointer (static_cast<size_t> (2 * channels)), static_cast<int> (up.getNumSamples()));
        // Downsampling writes back into laneBlock; the wet and dry lanes are copied out and the
        // sidechain lane is dropped.
        oversampler.processSamplesDown (laneBlock);

        for (int ch = 0; ch < channels; ++ch)
        {
            block.getSingleChannelBlock (static_cast<size_t> (ch)).copyFrom (laneBlock.getSingleChannelBlock (static_cast<size_t> (ch)));
            dryBlock.getSingleChannelBlock (static_cast<size_t> (ch)).copyFrom (laneBlock.getSingleChannelBlock (static_cast<size_t> (channels + ch)));
        }
    }

    // The input peak meter takes the followers' envelope as it stands after the chunk's last
    // sample.
    for (int ch = 0; ch < 2; ++ch)
        meters.inputPeak[ch] = inputPeaks[ch].envelope;

    // The mix: dry and wet are each scaled, summed into block, and the output gain is applied to
    // the sum.
    dryGain.process (juce::dsp::ProcessContextReplacing<float> (dryBlock));
    wetGain.process (juce::dsp::ProcessContextReplacing<float> (block));
    block.add (dryBlock);
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Output meters are measured after the output gain.
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* samples = block.getChannelPointer (stereo ? static_cast<size_t> (ch) : 0);
        for (int i = 0; i < n; ++i)
            outputPeaks[ch].process (samples[i]);
        meters.outputPeak[ch] = outputPeaks[ch].envelope;
        meters.outputRms[ch] = outputRms[ch].pushBlock (computeBlockRms (samples, n));
    }
}
