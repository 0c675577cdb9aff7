#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

/** Where every moving part of the editor sits, and how it turns: the one place that the film strips,
    the panel and the preview take their geometry from, so that pointers turn about the centres of
    the scales painted behind them.

    Positions are in design units of the 380 by 688 editor; the panel picture starts at (40, 28), so
    a panel pixel is a design coordinate minus that offset. Angles are in degrees, clockwise from
    straight up. */
namespace ArtGeometry
{
    inline constexpr int panelOffsetX = 40;
    inline constexpr int panelOffsetY = 28;
    inline constexpr int panelWidth = 300;
    inline constexpr int panelHeight = 630;

    /** A design rectangle moved into the panel picture's pixels. */
    inline juce::Rectangle<int> toPanel (juce::Rectangle<int> design)
    {
        return design.translated (-panelOffsetX, -panelOffsetY);
    }

    //==============================================================================
    // Knobs: 127 frames, from seven o'clock through twelve to five o'clock.
    inline constexpr int knobFrames = 127;
    inline constexpr float knobStartDegrees = -150.0f;
    inline constexpr float knobSweepDegrees = 300.0f;

    /** The pointer angle of a knob at a linear position 0 to 1 of its range. */
    inline float knobDegrees (double position)
    {
        return knobStartDegrees + knobSweepDegrees * (float) position;
    }

    inline float knobFrameDegrees (int frame)
    {
        return knobDegrees ((double) frame / (double) (knobFrames - 1));
    }

    enum class KnobKind { small, medium, large };

    struct KnobStyle
    {
        int frameWidth, frameHeight;
        juce::Point<float> centre; // pivot within a frame
    };

    inline KnobStyle knobStyle (KnobKind kind)
    {
        switch (kind)
        {
            case KnobKind::small:  return { 21, 22, { 10.5f, 10.5f } };
            case KnobKind::medium: return { 52, 53, { 26.0f, 26.0f } };
            case KnobKind::large:  return { 110, 116, { 55.0f, 55.0f } };
        }

        return { 21, 22, { 10.5f, 10.5f } };
    }

    /** Radii of the pointer knobs (medium and large): body and face in the strip, the red arc in
        the strip over a groove in the panel, ticks and numbers in the panel. */
    struct PointerKnobRadii
    {
        float body, face, arc, arcThickness, scaleInner, scaleOuter, labels;
    };

    inline PointerKnobRadii pointerKnobRadii (KnobKind kind)
    {
        if (kind == KnobKind::large)
            return { 36.0f, 27.5f, 45.0f, 4.0f, 50.5f, 55.0f, 62.0f };

        return { 16.5f, 12.5f, 21.5f, 2.6f, 25.0f, 27.5f, 32.5f };
    }

    /** Radii of a small knob: its cap and dimple (in the strip), its base and ring of dots (panel). */
    struct SmallKnobRadii
    {
        float cap, dimple, base, dots;
    };

    inline SmallKnobRadii smallKnobRadii() { return { 7.0f, 4.2f, 9.6f, 13.2f }; }

    struct KnobPlace
    {
        const char* name;
        KnobKind kind;
        juce::Rectangle<int> design;
        double rangeStart, rangeEnd;
    };

    /** The editor's eight knobs with their design bounds and parameter ranges. */
    inline const std::array<KnobPlace, 8>& knobPlaces()
    {
        static const std::array<KnobPlace, 8> places {{
            { "sidechainGain", KnobKind::small,  { 131, 608, 21, 22 },   0.0, 4.0 },
            { "threshold",     KnobKind::large,  { 110, 361, 110, 116 }, 0.0, 30.0 },
            { "lowCut",        KnobKind::medium, { 239, 341, 52, 53 },   20.0, 100.0 },
            { "sidechainFreq", KnobKind::small,  { 226, 608, 21, 22 },   20.0, 200.0 },
            { "sidechainQ",    KnobKind::small,  { 290, 608, 21, 22 },   0.0, 1.0 },
            { "mix",           KnobKind::small,  { 253, 432, 21, 22 },   0.0, 100.0 },
            { "inputGain",     KnobKind::small,  { 85, 503, 21, 22 },    -24.0, 24.0 },
            { "outputGain",    KnobKind::small,  { 253, 501, 21, 22 },   0.0, 24.0 },
        }};
        return places;
    }

    inline const KnobPlace& knobPlace (const char* name)
    {
        for (auto& place : knobPlaces())
            if (juce::String (place.name) == name)
                return place;

        jassertfalse;
        return knobPlaces().front();
    }

    /** The pivot of a knob in panel pixels: the centre its scale is painted about. */
    inline juce::Point<float> knobCentreOnPanel (const KnobPlace& place)
    {
        return toPanel (place.design).getPosition().toFloat() + knobStyle (place.kind).centre;
    }

    //==============================================================================
    // Image switches (two halves side by side) and the level meters.
    inline const juce::Rectangle<int> sidechainSwitchDesign { 63, 583, 41, 64 };
    inline const juce::Rectangle<int> autoGainSwitchDesign { 182, 530, 55, 31 };
    inline const juce::Rectangle<int> compLimitSwitchDesign { 138, 289, 108, 46 };
    inline const juce::Rectangle<int> inputMeterDesign { 50, 322, 16, 147 };
    inline const juce::Rectangle<int> outputMeterDesign { 318, 322, 16, 147 };
    inline const juce::Rectangle<int> logoButtonDesign { 43, 32, 26, 22 };
    inline const juce::Rectangle<int> presetSelectorDesign { 73, 32, 140, 22 };

    // Within a meter: the clip lamps and the bars of the two channels.
    inline constexpr int meterBarWidth = 4;
    inline constexpr int meterBarTop = 7;
    inline constexpr int meterBarHeight = 140;
    inline constexpr int meterFrames = 141;
    inline constexpr std::array<int, 2> meterBarX { 0, 8 };

    //==============================================================================
    // The gain-reduction needle: 96 frames turning in even steps about a pivot below its frame.
    inline const juce::Rectangle<int> needleDesign { 90, 117, 201, 79 };
    inline constexpr int needleFrames = 96;
    inline constexpr float needleFirstDegrees = -47.0f;
    inline constexpr float needleLastDegrees = 13.0f;
    inline const juce::Point<float> needlePivotInFrame { 100.5f, 139.0f };
    inline constexpr float needleLength = 133.0f;

    // The dial's scales about the needle's pivot: the VU arc, and the gain-reduction arc inside it.
    inline constexpr float dialVuRadius = 124.0f;
    inline constexpr float dialReductionRadius = 103.0f;

    inline float needleFrameDegrees (float frame)
    {
        return needleFirstDegrees + (needleLastDegrees - needleFirstDegrees) * frame / (float) (needleFrames - 1);
    }

    inline juce::Point<float> needlePivotOnPanel()
    {
        return toPanel (needleDesign).getPosition().toFloat() + needlePivotInFrame;
    }

    /** The needle position that the processor publishes for a smoothed gain reduction in dB (<= 0). */
    inline double needleValueForReduction (double reductionDb)
    {
        const double x = std::pow (10.0, reductionDb / 20.0);
        const double y = 0.000265126 + 0.3941142 * x + 1.47376 * x * x - 2.784559 * x * x * x
                       + 3.744436 * x * x * x * x - 1.828593 * x * x * x * x * x;
        return juce::jlimit (0.0, 1.0, y);
    }

    /** The angle at which the needle stands for a level in dB: below 0 the angle of the frame the
        needle strip shows for that gain reduction; above 0 (the red end of the VU scale, which
        the needle never reaches) the scale goes on linear in voltage, as a VU scale does. */
    inline float needleDegreesForDb (double db)
    {
        if (db <= 0.0)
        {
            const auto frame = juce::jmin ((int) ((float) needleValueForReduction (db) * (float) needleFrames),
                                           needleFrames - 1);
            return needleFrameDegrees ((float) frame);
        }

        constexpr double degreesPerUnitVoltage = 49.9; // the slope of the needle law at 0 dB
        return needleLastDegrees + (float) ((std::pow (10.0, db / 20.0) - 1.0) * degreesPerUnitVoltage);
    }

    /** A point at a radius and an angle (degrees, clockwise from up) about a centre. */
    inline juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
    }
}
