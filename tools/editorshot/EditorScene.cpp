/*
 * Stages and paints the plugin editor for reference pictures. referenceScenes lists the fixed
 * scenes. render makes a processor and passes it to stage, which sets parameters, sample rate,
 * meter levels and the needle and writes preset files. It then opens an editor that arrange sizes
 * and sets to bypass, the about box or the open preset menu. pictureParts names the components to
 * capture, and paint draws each one into an ARGB image. Scenes with the preset menu need a
 * display, which canShow checks.
 */
#include "EditorScene.h"

#include "presets/ProcessorPresetManager.h"

#include <cstdlib>

namespace EditorScene
{
    const std::vector<Scene>& referenceScenes()
    {
        // Built once on first use; readmeScene picks by index, so the order of this list matters.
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
            { "editor-presets-0.75", 0.75f, false, false, true },
            { "editor-presets-1.0", 1.0f, false, false, true },
        };
        return scenes;
    }

    const Scene& readmeScene()
    {
        // Index 2 is "editor-1.0", so reordering the list changes the README picture.
        return referenceScenes()[2];
    }

    void stage (GuipluginAudioProcessor& processor)
    {
        // Values are in each parameter's own units and converted to 0–1 before being set; ids the
        // processor does not have are skipped silently.
        const std::pair<const char*, float> values[] {
            { "knob2", 1.5f }, { "knob3", 90.0f }, { "knob4", 0.3f }, { "knob5", 40.0f }, { "knob6", 12.0f },
            { "knob7", 30.0f }, { "knob9", 3.5f }, { "knob10", 2.0f },
            { "filter power", 1.0f }, { "drive power", 1.0f }, { "comp power", 0.0f }, { "os", 1.0f },
        };

        for (const auto& [id, value] : values)
            if (auto* parameter = processor.apvts->getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        processor.setRateAndBufferSizeDetails (48000.0, 512);

        // The entries hold references to the processor's Level fields, so the loop below writes to
        // them directly.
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

        // Presets in every category kind: root files, "User", a folder, and a favourite.
        auto& store = *processor.presetManager;
        const auto folder = store.presetsFolder;
        // Every preset written below gets the text of Default.rcp; if that file cannot be read,
        // they are written empty.
        const auto text = folder.getChildFile ("Default.rcp").loadFileAsString();

        for (const char* path : { "Bright Bus.rcp", "User/Vocal Lead.rcp", "User/Warm Bus.rcp", "User/Wide Drums.rcp",
                                  "Drums/Room Crush.rcp", "Drums/Snare Snap.rcp" })
        {
            const auto file = folder.getChildFile (path);
            // Creates the User and Drums subfolders; for root files the parent is the presets
            // folder itself.
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }

        // The check keeps a repeat of stage from toggling the favourite back off.
        if (store.favoritesManager != nullptr && ! store.favoritesManager->favorites.contains ("Drums/Room Crush.rcp"))
            store.favoritesManager->toggleFavorite (folder.getChildFile ("Drums/Room Crush.rcp"));

        processor.setStateProperty (store.currentPresetId, "Warm Bus");
    }

    juce::Point<int> sizeFor (float scale)
    {
        // The height keeps the design's aspect ratio: width × designHeight / designWidth, rounded.
        const int width = EditorSettings::widthForRatio (scale, GuipluginAudioProcessorEditor::designWidth);
        return { width, juce::roundToInt ((double) width * GuipluginAudioProcessorEditor::designHeight
                                          / GuipluginAudioProcessorEditor::designWidth) };
    }

    void arrange (GuipluginAudioProcessorEditor& editor, const Scene& scene)
    {
        const auto size = sizeFor (scene.scale);
        editor.setSize (size.x, size.y);

        // The meters decide their clip lamps on their first refresh; the pictures show them decided.
        for (auto* child : editor.getChildren())
            if (auto* meter = dynamic_cast<MeterComponent*> (child))
                meter->refresh();

        // toggleBypass flips the state, and stage has just set it off, so this leaves the editor
        // bypassed.
        if (scene.bypassed)
            editor.toggleBypass();

        if (scene.aboutOpen)
            editor.showAboutDialog();

        // A menu scene on a machine without a display just skips the menu, leaving the editor as
        // arranged so far.
        if (scene.presetMenuOpen && canShow (scene))
        {
            juce::Desktop::setMousePosition ({ 1, 1 }); // no row under the pointer
            editor.setTopLeftPosition (40, 40);
            editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor.setVisible (true);

            auto& selector = editor.getPresetBrowser()->getSelector();
            selector.showMenu();

            // The list opens on a posted step and follows the pointer for a moment.
            for (int waited = 0; waited < 5000; waited += 20)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                if (selector.getMenu()->subMenu->isVisible() && waited >= 400)
                    break;
            }
        }
    }

    bool canShow (const Scene& scene)
    {
        if (! scene.presetMenuOpen)
            return true;

        const char* display = std::getenv ("DISPLAY");
        // An unset or empty DISPLAY, or no primary display, means the menu windows cannot be
        // shown.
        return display != nullptr && *display != 0 && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    std::vector<std::pair<juce::String, juce::Component*>> pictureParts (GuipluginAudioProcessorEditor& editor, const Scene& scene)
    {
        // The editor is always the first part; menu parts are added only when the selector has a
        // menu.
        std::vector<std::pair<juce::String, juce::Component*>> parts { { scene.name, &editor } };

        if (scene.presetMenuOpen)
        {
            if (auto* menu = editor.getPresetBrowser()->getSelector().getMenu())
            {
                parts.push_back ({ juce::String (scene.name) + "-menu", menu });
                parts.push_back ({ juce::String (scene.name) + "-presets", menu->subMenu.get() });
            }
        }

        return parts;
    }

    juce::Image paint (juce::Component& editor)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        // Passing false means the component's own alpha is applied while painting.
        editor.paintEntireComponent (g, false);
        return image;
    }

    std::vector<std::pair<juce::String, juce::Image>> render (const Scene& scene)
    {
        // The editor lives in an inner scope so it is destroyed before the processor, and
        // editorBeingDeleted runs while the editor still exists.
        GuipluginAudioProcessor processor;
        stage (processor);

        std::vector<std::pair<juce::String, juce::Image>> pictures;
        {
            GuipluginAudioProcessorEditor editor (processor);
            arrange (editor, scene);

            for (const auto& [name, part] : pictureParts (editor, scene))
                pictures.push_back ({ name, paint (*part) });

            processor.editorBeingDeleted (&editor);
        }
        return pictures;
    }
}
