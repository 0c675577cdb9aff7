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
        bool presetMenuOpen = false; // the preset browser's menu and list, open on the current preset
    };

    /** The pictures compared by the tests: four scales, the bypass overlay at two, the about box
        at the smallest and the design size, the about box over a bypassed editor, and the preset
        menu open at two scales (these need a display: the menu's windows are desktop windows). */
    const std::vector<Scene>& referenceScenes();

    /** The picture in the README. */
    const Scene& readmeScene();

    /** Sets the fixed values of the pictures on a processor: parameters, meters, needle, rate,
        and a few presets in its presets folder with "Warm Bus" current. */
    void stage (GuipluginAudioProcessor&);

    /** The window size for a scale, as the editor opens it. */
    juce::Point<int> sizeFor (float scale);

    /** Sets the editor to the scene's size and state. With the preset menu open, the editor is
        put in a window of its own on the display first. */
    void arrange (GuipluginAudioProcessorEditor&, const Scene&);

    /** What a scene's pictures show, each under its file name: the editor itself, and with the
        preset menu open also the menu (name + "-menu") and the preset list (name + "-presets"). */
    std::vector<std::pair<juce::String, juce::Component*>> pictureParts (GuipluginAudioProcessorEditor&, const Scene&);

    /** Whether the scene can be painted here (the preset menu needs a display). */
    bool canShow (const Scene&);

    /** The editor with all its children painted into an image of its size. */
    juce::Image paint (juce::Component& editor);

    /** Stages a processor, opens an editor on it, arranges and paints its parts. The settings
        and presets are read and written wherever the XDG variables point: callers point them at
        a scratch folder. */
    std::vector<std::pair<juce::String, juce::Image>> render (const Scene&);
}
