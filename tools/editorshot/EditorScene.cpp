#include "EditorScene.h"

namespace EditorScene
{
    const std::vector<Scene>& referenceScenes()
    {
        static const std::vector<Scene> scenes {
            { "editor-0.5", 0.5f },
            { "editor-0.75", 0.75f },
            { "editor-1.0", 1.0f },
            { "editor-1.5", 1.5f },
            { "editor-bypassed-0.75", 0.75f, true },
            { "editor-bypassed-1.5", 1.5f, true },
            { "editor-about-0.5", 0.5f, false, true },
            { "editor-about-1.0", 1.0f, false, true },
            { "editor-about-bypassed-1.0", 1.0f, true, true },
        };
        return scenes;
    }

    const Scene& readmeScene()
    {
        return referenceScenes()[2];
    }

    void stage (GuipluginAudioProcessor& processor)
    {
        const std::pair<const char*, float> values[] {
            { "knob2", 1.5f }, { "knob3", 90.0f }, { "knob4", 0.3f }, { "knob5", 40.0f }, { "knob6", 12.0f },
            { "knob7", 30.0f }, { "knob9", 3.5f }, { "knob10", 2.0f },
            { "filter power", 1.0f }, { "drive power", 1.0f }, { "comp power", 0.0f }, { "os", 1.0f },
        };

        for (const auto& [id, value] : values)
            if (auto* parameter = processor.apvts->getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        processor.setRateAndBufferSizeDetails (48000.0, 512);

        const struct { GuipluginAudioProcessor::Level& level; float peak, rms; } levels[] {
            { processor.inputLevelLeft, 0.72f, 0.50f }, { processor.inputLevelRight, 0.66f, 0.46f },
            { processor.outputLevelLeft, 0.58f, 0.41f }, { processor.outputLevelRight, 0.55f, 0.38f },
        };

        for (const auto& l : levels)
        {
            l.level.peak = l.peak;
            l.level.rms = l.rms;
        }

        processor.gainReductionNeedle = 0.35f;
        processor.bypassed = false;
    }

    juce::Point<int> sizeFor (float scale)
    {
        const int width = EditorSettings::widthForRatio (scale, GuipluginAudioProcessorEditor::designWidth);
        return { width, juce::roundToInt ((double) width * GuipluginAudioProcessorEditor::designHeight
                                          / GuipluginAudioProcessorEditor::designWidth) };
    }

    void arrange (GuipluginAudioProcessorEditor& editor, const Scene& scene)
    {
        const auto size = sizeFor (scene.scale);
        editor.setSize (size.x, size.y);

        // The meters decide their clip lamps on their first tick; the pictures show them decided.
        for (auto* child : editor.getChildren())
            if (auto* meter = dynamic_cast<MeterComponent*> (child))
                meter->timerCallback();

        if (scene.bypassed)
            editor.toggleBypass();

        if (scene.aboutOpen)
            editor.showAboutDialog();
    }

    juce::Image paint (juce::Component& editor)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        return image;
    }

    juce::Image render (const Scene& scene)
    {
        GuipluginAudioProcessor processor;
        stage (processor);

        juce::Image image;
        {
            GuipluginAudioProcessorEditor editor (processor);
            arrange (editor, scene);
            image = paint (editor);
            processor.editorBeingDeleted (&editor);
        }
        return image;
    }
}
