#pragma once

#include "editor/PluginEditor.h"

#include <vector>

/** The editor as its reference pictures show it: a processor with fixed parameter values, meter
    readings and sample rate, and the real editor painted into an image. Used by the snapshot
    tests, by the command that regenerates their references and by the README's picture. */
namespace EditorScene
{
    struct Scene
    {
        const char* name;    // file name of the picture, without ".png"
        float scale;         // window width / 380
        bool bypassed = false;
        bool aboutOpen = false;
    };

    /** The pictures compared by the tests: four scales, the bypass overlay at two, the about box
        at the smallest and the design size, and the about box over a bypassed editor. */
    const std::vector<Scene>& referenceScenes();

    /** The picture in the README. */
    const Scene& readmeScene();

    /** Sets the fixed values of the pictures on a processor: parameters, meters, needle, rate. */
    void stage (GuipluginAudioProcessor&);

    /** The window size for a scale, as the editor opens it. */
    juce::Point<int> sizeFor (float scale);

    /** Sets the editor to the scene's size and state. */
    void arrange (GuipluginAudioProcessorEditor&, const Scene&);

    /** The editor with all its children painted into an image of its size. */
    juce::Image paint (juce::Component& editor);

    /** Stages a processor, opens an editor on it, arranges and paints it. The settings file is
        read and written wherever the XDG variables point: callers point them at a scratch
        folder. */
    juce::Image render (const Scene&);
}
