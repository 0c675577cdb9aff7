#pragma once

#include <juce_core/juce_core.h>

/** The undo and redo icons: SVG documents of a curved arrow inside a ring, the redo arrow the undo
    arrow mirrored left to right. */
namespace IconSvg
{
    juce::String undoIcon();
    juce::String redoIcon();
}
