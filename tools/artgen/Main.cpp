// lumidor-artgen: draws the plug-in's embedded artwork from code.
//
//   lumidor-artgen <output folder> [--preview <picture.png>]
//
// Writes the eleven PNG pictures and the two SVG icons into the folder; the same code gives the
// same bytes on every run, so the committed files in resources/ can be checked against it.

#include "Artwork.h"
#include "Preview.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const int previewFlag = args.indexOf ("--preview");
    juce::File previewFile;

    if (previewFlag >= 0)
    {
        if (previewFlag + 1 >= args.size())
        {
            std::cerr << "--preview needs a file name\n";
            return 2;
        }

        previewFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[previewFlag + 1]);
        args.removeRange (previewFlag, 2);
    }

    if (args.size() != 1)
    {
        std::cerr << "usage: lumidor-artgen <output folder> [--preview <picture.png>]\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    const auto art = Artwork::draw();

    if (! art.writeTo (folder))
    {
        std::cerr << "could not write the artwork into " << folder.getFullPathName() << "\n";
        return 1;
    }

    if (previewFile != juce::File())
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;

        if (! (previewFile.getParentDirectory().createDirectory()
               && format.writeImageToStream (Preview::render (art), png)
               && previewFile.replaceWithData (png.getData(), png.getDataSize())))
        {
            std::cerr << "could not write the preview " << previewFile.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
