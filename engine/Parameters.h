#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The plug-in's thirteen host parameters, in host order: the one place that names them. */
namespace LumidorParameters
{
    enum class Kind { floating, toggle, choice };

    struct Spec
    {
        const char* id;
        Kind kind;
        const char* name;
        const char* label;
        float start, end, interval, skew;
        float defaultValue;
    };

    namespace ID
    {
        inline constexpr const char* sidechainGain = "knob2";
        inline constexpr const char* sidechainFreq = "knob3";
        inline constexpr const char* sidechainQ = "knob4";
        inline constexpr const char* lowCutFreq = "knob5";
        inline constexpr const char* threshold = "knob6";
        inline constexpr const char* wetDry = "knob7";
        inline constexpr const char* knob8 = "knob8";
        inline constexpr const char* inputGain = "knob9";
        inline constexpr const char* outputGain = "knob10";
        inline constexpr const char* sidechain = "filter power";
        inline constexpr const char* autoGain = "drive power";
        inline constexpr const char* compLimit = "comp power";
        inline constexpr const char* oversampling = "os";
    }

    inline constexpr std::array<Spec, 13> specs {{
        { ID::sidechainGain, Kind::floating, "Sidechain Gain",       "Knob2",  0.0f,   4.0f,   0.01f,  1.0f, 1.5f },
        { ID::sidechainFreq, Kind::floating, "Sidechain Freq (Hz)",  "Knob3",  20.0f,  200.0f, 1.0f,   0.5f, 60.0f },
        { ID::sidechainQ,    Kind::floating, "Sidechain Q",          "Knob4",  0.0f,   1.0f,   0.1f,   1.0f, 0.0f },
        { ID::lowCutFreq,    Kind::floating, "Low Cut Freq (Hz)",    "Knob5",  20.0f,  100.0f, 0.1f,   0.3f, 20.0f },
        { ID::threshold,     Kind::floating, "Threshold (dB)",       "Knob6",  0.0f,   30.0f,  0.001f, 1.0f, 0.0f },
        { ID::wetDry,        Kind::floating, "Wet/Dry (%)",          "Knob7",  0.0f,   100.0f, 1.0f,   1.0f, 0.0f },
        { ID::knob8,         Kind::floating, "Knob8",                "Knob8",  0.0f,   100.0f, 1.0f,   1.0f, 100.0f },
        { ID::inputGain,     Kind::floating, "Input Gain (dB)",      "Knob9",  -24.0f, 24.0f,  0.1f,   1.0f, 0.0f },
        { ID::outputGain,    Kind::floating, "Output Gain (dB)",     "Knob10", 0.0f,   24.0f,  0.1f,   1.0f, 0.0f },
        { ID::sidechain,     Kind::toggle,   "Sidechain",            "Filter Power",        0, 1, 1, 1, 0.0f },
        { ID::autoGain,      Kind::toggle,   "Auto Gain",            "Drive Power",         0, 1, 1, 1, 0.0f },
        { ID::compLimit,     Kind::toggle,   "Comp/Limit Switch",    "Comp Power",          0, 1, 1, 1, 0.0f },
        { ID::oversampling,  Kind::choice,   "OverSampling",         "Oversampling Factor", 0, 3, 1, 1, 0.0f },
    }};

    /** The entry of the table with this ID; asserts and returns the first entry when there is none. */
    const Spec& specFor (const juce::String& id);

    /** Lock-free read access to one parameter's raw value for the render thread. A restored state
        may carry values that are not numbers or lie outside the range: get() keeps them out. */
    struct Handle
    {
        std::atomic<float>* raw = nullptr;
        float start = 0.0f, end = 1.0f, fallback = 0.0f;

        Handle() = default;
        Handle (juce::AudioProcessorValueTreeState& state, const char* id)
            : raw (state.getRawParameterValue (id))
        {
            const auto& spec = specFor (id);
            start = spec.start;
            end = spec.end;
            fallback = spec.defaultValue;
            jassert (raw != nullptr);
        }

        float get() const noexcept
        {
            const float value = raw->load (std::memory_order_relaxed);
            if (! (value == value)) // not a number
                return fallback;
            return value < start ? start : (value > end ? end : value);
        }

        bool isOn() const noexcept { return get() > 0.5f; }
    };

    /** The layout of all thirteen parameters; "os" takes its choice texts from the caller. */
    juce::AudioProcessorValueTreeState::ParameterLayout createLayout (const juce::StringArray& oversamplingChoices);
}
