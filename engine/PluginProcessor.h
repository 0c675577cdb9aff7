#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "HalfBandOversampler.h"
#include "LatencyDelay.h"
#include "LowCutFilter.h"
#include "Parameters.h"
#include "SidechainLadder.h"
#include "LevelDetectors.h"
#include "OptoCompressor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class ProcessorPresetManager;

/** The plug-in instance: parameters, state, the signal chain and the meter readings. */
class GuipluginAudioProcessor : public juce::AudioProcessor
{
public:
    /** A meter reading, linear (1.0 is full scale); written by the render thread. */
    struct Level
    {
        std::atomic<float> peak { 0.0f };
        std::atomic<float> rms { 0.0f };
    };

    GuipluginAudioProcessor();
    ~GuipluginAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    /** A host's own bypass: like the editor's, the audio leaves delayed by the reported latency. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** The state block: the parameter tree in the framework's binary form. Taken under the
        framework's state lock, so a restore on another thread is never seen half done. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Restores a state block (applyStateBlock). */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Reads a state block and applies its tree (applyStateTree). Damaged or hostile blocks, and
        trees of another kind, change nothing and give false. */
    bool applyStateBlock (const void* data, size_t numBytes, juce::NamedValueSet* appliedProperties = nullptr);

    /** The one path by which a whole tree reaches the parameters: a host's saved state, the
        editor's snapshots and every preset load. Only a tree of our own type ("Lumidor") is
        applied; anything else changes nothing and gives false. The tree's properties (the current
        preset's name and modified flag among them) replace the current ones; a parameter that the
        tree does not hold keeps its current value; one whose value is no finite number (or that
        has none) takes its default. Afterwards the parameter tree holds every parameter. The new
        state is swapped in whole under the framework's state lock (a save on another thread sees
        the old or the new state, never a mixture), so listeners of the state tree are told of a
        redirection rather than of each change: attach them to apvts->state itself. Not for the
        render thread.
        appliedProperties, when given, receives the properties this call put into the state: what
        it applied, even when another thread changes the state again right after. */
    bool applyStateTree (const juce::ValueTree& tree, juce::NamedValueSet* appliedProperties = nullptr);

    /** A property of the state tree itself (the current preset's name, its modified flag), read or
        written under the state lock that saves and restores take too: a host may save or restore
        the whole state on its own thread at any moment, and the tree must not be swapped or
        changed under a reader or writer on the message thread. Not for the render thread. */
    juce::var getStateProperty (const juce::Identifier& key) const;
    void setStateProperty (const juce::Identifier& key, const juce::var& value);

    /** The type of the state tree, and of every tree the processor accepts. */
    static constexpr const char* stateTypeName = "Lumidor";

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();

    /** The oversampling factor exponent in use on the render thread (0 = 1x ... 3 = 8x). */
    int getCurrentOversamplingIndex() const noexcept { return currentOversamplingIndex; }

    /** The compressor model, for inspection by tests. */
    const KVCompEngine::Compressor::Opto<float>& getCompressor() const noexcept { return compressor; }

    static constexpr int numOversamplingFactors = 3; // 2x, 4x, 8x
    static constexpr int maxChunkSize = 16384;       // longest piece of a block processed at once

    /** The loudest input sample taken as signal: 4096, +72 dB over full scale (where the RMS meters
        cap their squares too), far above anything a mix carries and far below where the chain's
        arithmetic could overflow (blocks of it with every gain at its end leave the chain below
        2e6). A sample beyond it, like one that is no finite number, is a glitch and enters as
        silence. */
    static constexpr float largestInputMagnitude = 4096.0f;

    std::atomic<float> gainReductionNeedle { 0.0f };
    std::atomic<bool> bypassed { false };
    Level inputLevelLeft, inputLevelRight, outputLevelLeft, outputLevelRight;

private:
    KVCompEngine::Compressor::Opto<float> compressor;

public:
    const juce::StringArray oversamplingChoices { "1x", "2x", "4x", "8x" };

private:
    float smoothedGainReductionDb = 0.0f;

    LowCutFilter lowCut;
    SidechainLadder sidechainFilter; // the framework's ladder, LPF12: only channel 0 is listened to

public:
    std::unique_ptr<juce::AudioProcessorValueTreeState> apvts;
    std::unique_ptr<ProcessorPresetManager> presetManager;

private:
    using OversamplerSet = std::array<HalfBandOversampler, numOversamplingFactors>;

    void applyOversamplingChoice (int os);
    void processChunk (juce::dsp::AudioBlock<float> block, bool bufferIsCleared);
    /** The compressor over planar (stride 1) or oversampled, interleaved (stride 8) samples. */
    void runCompressor (float* left, float* right, std::size_t stride, float* sidechain, std::size_t sidechainStride,
                        std::size_t numSamples, float sidechainGain) noexcept;
    void resetProcessingState();
    /** Sums of squares of one block's two channels (a mono bus: the one channel, twice). */
    struct SquareSums
    {
        double left = 0.0, right = 0.0;
    };

    /** The chain in passes over the block: input, the model (at the base rate or oversampled),
        output; the meters' followers stepped, their sums of squares returned. */
    void processInPasses (float* const* channels, int numChannels, int numSamples, bool filtered, bool bufferIsCleared,
                          float sidechainGain, SquareSums& inputSums, SquareSums& outputSums) noexcept;

    /** The chain at the base rate in one pass, sample by sample, while the model's smoothers are at
        rest; the meters' followers stepped, their sums of squares returned. */
    void processDirect (float* const* channels, int numChannels, int numSamples, bool filtered,
                        bool listenToSidechain, float sidechainGain, SquareSums& inputSums, SquareSums& outputSums) noexcept;

    /** Low cut, dry copy and input gain in one pass over the block, then the sidechain filter from
        the dry copy's first channel into the sidechain; returns the input's sums of squares. */
    SquareSums processInput (float* const* channels, int numChannels, int numSamples, bool filtered, bool keepCopies) noexcept;

    /** Dry and wet mix and output gain in one pass, with the output peak followers; returns the
        output's sums of squares. */
    SquareSums processOutput (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The block's meter readings: the RMS windows take the sums of squares, the peaks are read
        off the followers. */
    void publishMeters (SquareSums inputSums, SquareSums outputSums, int numChannels, int numSamples) noexcept;
    void passBypassed (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

    juce::AudioBuffer<float> dryBuffer, sidechainBuffer;
    int currentOversamplingIndex = -1;

    // 2x, 4x and 8x. The dry copy and the sidechain travel through the main signal's oversampler
    // in lanes of their own: the dry copy meets exactly the main path's filters, so the mix stays
    // aligned; the sidechain (channel 0 only) is taken up but never brought back down.
    OversamplerSet oversamplers;
    std::array<std::vector<HalfBandOversampler::StageDesign>, numOversamplingFactors> oversamplingStages;
    std::array<int, numOversamplingFactors> oversamplingLatency {};

    std::unique_ptr<PeakBallistics> inputBallisticsLeft, inputBallisticsRight, outputBallisticsLeft, outputBallisticsRight;
    RMSLevelDetector inputRmsDetectorLeft, inputRmsDetectorRight, outputRmsDetectorLeft, outputRmsDetectorRight;

    // The gain stages' 20 ms ramps, as the framework's Gain makes them, and their per-sample values.
    juce::SmoothedValue<float> inputGain, outputGain, dryGain, wetGain;
    juce::AudioBuffer<float> gainRamps; // one channel per stage: input, dry, wet, output

    // The base-rate pipeline's pieces in flight (a type of the render path), aligned within.
    juce::HeapBlock<char> pipelineStorage;

    template <typename Piece>
    Piece* pipelinePieces() noexcept
    {
        auto address = reinterpret_cast<std::uintptr_t> (pipelineStorage.get());
        address = (address + alignof (Piece) - 1) & ~(static_cast<std::uintptr_t> (alignof (Piece)) - 1);
        return reinterpret_cast<Piece*> (address);
    }

    using Handle = LumidorParameters::Handle;
    Handle inputGainParam, outputGainParam, thresholdParam, wetDryParam, oversamplingParam, autoGainParam,
           sidechainParam, sidechainGainParam, lowCutFreqParam, sidechainFreqParam, sidechainQParam,
           compLimitParam;

    // Render-thread bookkeeping sized in prepareToPlay.
    double baseSampleRate = 44100.0;
    int maxBlockSize = 0;
    int preparedChannels = 0;
    bool wasBypassed = false;
    LatencyDelay bypassDelay;

    // Taken around every whole-tree save and restore and every property access of the state tree
    // (message and host threads only).
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessor)
};
