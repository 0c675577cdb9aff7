#include "IconSvg.h"

#include <vector>

namespace IconSvg
{
    namespace
    {
        struct Command
        {
            char letter;               // 'M' absolute, all others relative
            std::vector<int> numbers;
        };

        /** The undo arrow, clockwise from the top of the shaft where it leaves the head: the shaft
            runs to the right and bends down to the lower right, returns along its inner edge to the
            head, whose tip points to the left. */
        const std::vector<Command>& undoArrow()
        {
            static const std::vector<Command> arrow {
                { 'M', { 256, 222 } },
                { 'c', { 54, 0, 96, 18, 116, 50 } },
                { 'c', { 9, 14, 14, 34, 14, 58 } },
                { 'q', { 0, 12, -12, 12 } },
                { 'h', { -28 } },
                { 'q', { -12, 0, -12, -12 } },
                { 'c', { -2, -15, -6, -28, -14, -37 } },
                { 'c', { -12, -13, -34, -19, -64, -19 } },
                { 'h', { -20 } },
                { 'v', { 38 } },
                { 'q', { 0, 14, -11, 5 } },
                { 'l', { -79, -62 } },
                { 'q', { -8, -7, 0, -14 } },
                { 'l', { 79, -62 } },
                { 'q', { 11, -9, 11, 5 } },
                { 'v', { 38 } },
                { 'z', {} },
            };
            return arrow;
        }

        /** Mirrors about the vertical centre line of the 512-unit view box. */
        std::vector<Command> mirrored (std::vector<Command> commands)
        {
            for (auto& command : commands)
            {
                if (command.letter == 'M')
                    command.numbers[0] = 512 - command.numbers[0];
                else if (command.letter == 'h')
                    command.numbers[0] = -command.numbers[0];
                else if (command.letter != 'v')
                    for (size_t i = 0; i < command.numbers.size(); i += 2)
                        command.numbers[i] = -command.numbers[i];
            }

            return commands;
        }

        /** Path data in its shortest usual form: no space before a minus sign or after a letter. */
        juce::String pathData (const std::vector<Command>& commands)
        {
            juce::String d;

            for (auto& command : commands)
            {
                d << juce::String::charToString ((juce::juce_wchar) command.letter);

                for (size_t i = 0; i < command.numbers.size(); ++i)
                {
                    if (i > 0 && command.numbers[i] >= 0)
                        d << " ";

                    d << command.numbers[i];
                }
            }

            return d;
        }

        juce::String document (const juce::String& action, const std::vector<Command>& arrow)
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"128\" height=\"128\" viewBox=\"0 0 512 512\">\n"
                   "  <title>" + action + "</title>\n"
                   "  <desc>" + action + " the last change made to the settings.</desc>\n"
                   "  <path d=\"" + pathData (arrow) + "\"/>\n"
                   "  <circle cx=\"256\" cy=\"256\" r=\"192\" fill=\"none\" stroke=\"#000000\" stroke-width=\"32\"/>\n"
                   "</svg>\n";
        }
    }

    juce::String undoIcon() { return document ("Undo", undoArrow()); }
    juce::String redoIcon() { return document ("Redo", mirrored (undoArrow())); }
}
