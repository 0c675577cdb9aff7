// Fuzz target: arbitrary bytes as the content of a preset file (the preset store's
// loadPresetData: XML text of a tree, or else a state block), then audio.

#include "FuzzHarness.h"
#include "presets/PresetXml.h"

namespace
{
    namespace ID = LumidorParameters::ID;

    juce::MemoryBlock textBlock (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    juce::MemoryBlock presetFileOf (const juce::MemoryBlock& state)
    {
        return textBlock (PresetXml::createPresetText (juce::ValueTree::readFromData (state.getData(), state.getSize())));
    }

    /** Preset files as the store writes them, a state block, and text that is almost right. */
    void writePresetSeeds (const char* folder)
    {
        auto& h = FuzzHarness::get();
        const auto defaults = h.stateWith ({});
        const auto working = h.stateWith ({ { ID::oversampling, 2.0f }, { ID::compLimit, 1.0f }, { ID::sidechain, 1.0f },
                                            { ID::lowCutFreq, 40.0f }, { ID::threshold, 15.0f }, { ID::wetDry, 50.0f } });
        const auto text = PresetXml::createPresetText (juce::ValueTree::readFromData (working.getData(), working.getSize()));

        FuzzHarness::writeSeeds (folder, {
            { "default.rcp", presetFileOf (defaults) },
            { "working.rcp", presetFileOf (working) },
            { "state-block.rcp", working },
            { "bom.rcp", textBlock (juce::String::fromUTF8 ("\xef\xbb\xbf") + text) },
            { "cut-short.rcp", textBlock (text.substring (0, text.length() / 2)) },
            { "with-dtd.rcp", textBlock ("<?xml version=\"1.0\"?>\n<!DOCTYPE Lumidor [<!ENTITY a \"aaaa\">]>\n"
                                         "<Lumidor><PARAM id=\"os\" value=\"&a;\"/></Lumidor>\n") },
        });
    }
}

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    return FuzzHarness::initialise (*argc, *argv, writePresetSeeds);
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzHarness::get().run ([&] (GuipluginAudioProcessor& processor)
    {
        processor.presetManager->loadPresetData (data, size);
    });
    return 0;
}
