// lumidor-editor-shot: paints the real editor into pictures.
//
//   lumidor-editor-shot <folder>              the reference pictures of the snapshot tests
//   lumidor-editor-shot --readme <file.png>   the README's picture of the editor
//
// The processor it builds and the editor it opens keep their files (presets, settings) in a
// temporary home, never in the user's own.

#include "EditorScene.h"
#include "TestHome.h"

#include <iostream>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        return file.getParentDirectory().createDirectory().wasOk()
               && format.writeImageToStream (image, png)
               && file.replaceWithData (png.getData(), png.getDataSize());
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const bool readme = args.size() == 2 && args[0] == "--readme";
    if (! readme && args.size() != 1)
    {
        std::cerr << "usage: lumidor-editor-shot <folder> | --readme <file.png>\n";
        return 2;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]);
    const ScopedTestHome home;
    int failures = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;

        if (readme)
        {
            failures += writePng (EditorScene::render (EditorScene::readmeScene()), target) ? 0 : 1;
        }
        else
        {
            for (const auto& scene : EditorScene::referenceScenes())
            {
                const auto file = target.getChildFile (juce::String (scene.name) + ".png");
                const bool ok = writePng (EditorScene::render (scene), file);
                std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
                failures += ok ? 0 : 1;
            }
        }
    }

    return failures == 0 ? 0 : 1;
}
