// lumidor-editor-shot: paints the real editor into pictures.
//
//   lumidor-editor-shot <folder>              the reference pictures of the snapshot tests
//   lumidor-editor-shot --readme <file.png>   the README's picture of the editor
//
// The processor it builds and the editor it opens keep their files (presets, settings) in a
// temporary home, never in the user's own.

#include "EditorScene.h"
#include "TestHome.h"

#include <X11/Xlib.h>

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

    // Xlib ends the process on the first X error unless someone handles them (a full application
    // of the framework does; this program does not). The preset menu's pictures need a display.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    {
        juce::ScopedJuceInitialiser_GUI framework;

        if (readme)
        {
            failures += writePng (EditorScene::render (EditorScene::readmeScene()).front().second, target) ? 0 : 1;
        }
        else
        {
            for (const auto& scene : EditorScene::referenceScenes())
            {
                if (! EditorScene::canShow (scene))
                {
                    std::cout << "skipped " << scene.name << " (no display: run under xvfb-run)\n";
                    failures++;
                    continue;
                }

                for (const auto& [name, image] : EditorScene::render (scene))
                {
                    const auto file = target.getChildFile (name + ".png");
                    const bool ok = writePng (image, file);
                    std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
                    failures += ok ? 0 : 1;
                }
            }
        }
    }

    return failures == 0 ? 0 : 1;
}
