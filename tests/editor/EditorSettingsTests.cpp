// The editor's settings file: what a stored ratio opens, what damaged files give, and that a file
// that cannot be read is never written over (the Standalone app's settings file beside it).

#include "EditorTestSupport.h"
#include "PluginInstance.h"

#include "PresetTestSupport.h"
#include "plugin/StandaloneSettings.h"
#include "presets/SafeXml.h"

#include <optional>
#include <random>

namespace
{
    std::string settingsText (const char* ratio)
    {
        return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"sizeRatio\" val=\"")
               + ratio + "\"/>\n</PROPERTIES>\n";
    }

    void write (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()) || bytes.empty());
        if (bytes.empty())
        {
            ASSERT_TRUE (file.create().wasOk());
        }
    }

    /** The stored values as the file holds them (empty when it is missing or unreadable). */
    std::map<juce::String, juce::String> storedValues (const juce::File& file)
    {
        std::map<juce::String, juce::String> values;
        if (auto xml = SafeXml::parse (file.loadFileAsString()))
            for (auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
                values[entry->getStringAttribute ("name")] = entry->getStringAttribute ("val");
        return values;
    }
}

TEST_F (EditorTest, StoredRatioOpensTheWindowAtItsSize)
{
    const struct { const char* stored; int width, height; bool keptAsRead; } rows[] {
        { nullptr, 380, 688, false },       // no file
        { "1.0", 380, 688, true },
        { "0.75", 285, 516, true },
        { "1.5", 570, 1032, true },
        { "0.6", 228, 413, true },
        { "0.6000000238418579", 228, 413, false }, // a ratio computed in single precision
        { "2.0", 570, 1032, false },       // brought into the limits
        { "0.3", 190, 344, false },
        // Outside input that is no ratio: the default, and the bad text is never written back.
        { "", 380, 688, false },
        { "abc", 380, 688, false },
        { "0", 380, 688, false },
        { "-1", 380, 688, false },
        { "-0.75", 380, 688, false },
        { "nan", 380, 688, false },
        { "inf", 380, 688, false },
        { "1e308", 380, 688, false },
        { "1.2.3", 380, 688, false },
        { "0x1p0", 380, 688, false },
        { "1.0abc", 380, 688, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stored != nullptr ? row.stored : "(no file)");
        settingsFile().deleteFile();
        if (row.stored != nullptr)
            write (settingsFile(), settingsText (row.stored));

        auto& e = open();
        EXPECT_EQ (e.getWidth(), row.width);
        EXPECT_EQ (e.getHeight(), row.height);
        close();

        // Closing writes the ratio the window had; a bad text is replaced, never kept.
        const auto stored = storedValues (settingsFile())["sizeRatio"];
        if (row.keptAsRead)
            EXPECT_EQ (stored, juce::String (row.stored));
        else
            EXPECT_EQ (EditorSettings::parseSizeRatio (stored).value_or (-1.0), row.width / 380.0) << stored;
    }
}

TEST_F (EditorTest, DamagedSettingsFilesGiveTheDefaults)
{
    std::mt19937 random (1234);
    std::string noise (4096, '\0');
    for (auto& c : noise)
        c = (char) (random() & 0xff);

    const auto valid = settingsText ("1.5");
    const auto hanging = juce::File (LUMIDOR_PRESET_FIXTURES).getChildFile ("processing-instruction-in-element.rcp")
                             .loadFileAsString().toStdString();

    const struct { const char* what; std::string bytes; } rows[] {
        { "empty", "" },
        { "truncated", valid.substr (0, valid.size() / 2) },
        { "random bytes", noise },
        { "text that hangs the framework's XML parser", hanging },
        { "another root element", "<SETTINGS><VALUE name=\"sizeRatio\" val=\"1.5\"/></SETTINGS>" },
        { "a DTD", "<!DOCTYPE x [<!ENTITY a \"1.5\">]><PROPERTIES><VALUE name=\"sizeRatio\" val=\"&a;\"/></PROPERTIES>" },
        { "switch that is no switch", "<PROPERTIES><VALUE name=\"tooltipsEnabled\" val=\"maybe\"/></PROPERTIES>" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        write (settingsFile(), row.bytes);

        auto& e = open();
        EXPECT_EQ (e.getWidth(), 380);
        EXPECT_TRUE (Access::tooltipsEnabled (e));
        close();

        // What is written afterwards is a clean file with the window's values.
        const auto stored = storedValues (settingsFile());
        EXPECT_EQ (stored.count ("sizeRatio"), 1u);
        EXPECT_EQ (EditorSettings::parseSizeRatio (stored.at ("sizeRatio")).value_or (-1.0), 1.0);
    }

    // A folder where the file should be: defaults, and nothing is stored or harmed.
    settingsFile().deleteFile();
    settingsFile().createDirectory();
    EXPECT_EQ (open().getWidth(), 380);
    close();
    EXPECT_TRUE (settingsFile().isDirectory());
}

TEST_F (EditorTest, WindowReopensAtExactlyTheWidthItWasClosedAt)
{
    for (const int width : { 190, 191, 227, 228, 229, 301, 333, 379, 381, 457, 569, 570 })
    {
        SCOPED_TRACE (width);
        auto& first = open();
        first.setSize (width, juce::roundToInt (width * 688.0 / 380.0));
        close();

        for (int reopening = 0; reopening < 3; ++reopening)
        {
            EXPECT_EQ (open().getWidth(), width);
            close();
        }
    }
}

TEST_F (EditorTest, SettingsKeepUnknownKeysAndWriteTheFrameworksFormat)
{
    write (settingsFile(), "<PROPERTIES><VALUE name=\"fromANewerVersion\" val=\"x\"/>"
                           "<VALUE name=\"sizeRatio\" val=\"0.75\"/></PROPERTIES>");
    auto& e = open();
    e.setSize (456, 826);
    close();

    const auto text = settingsFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    const auto stored = storedValues (settingsFile());
    EXPECT_EQ (stored.at ("fromANewerVersion"), "x");
    EXPECT_EQ (stored.at ("sizeRatio"), "1.2");
    EXPECT_EQ (stored.size(), 2u);
}

TEST_F (EditorTest, RatioIsWrittenAfterTheResizingHasSettled)
{
    auto& e = open();
    e.setSize (285, 516);
    EXPECT_TRUE (Access::settings (e).hasUnsavedChanges());
    EXPECT_FALSE (settingsFile().existsAsFile()) << "written " << EditorSettings::saveDelayMs << " ms after the last change";

    pumpUntil ([&] { return ! Access::settings (e).hasUnsavedChanges(); }, 4 * EditorSettings::saveDelayMs);
    EXPECT_FALSE (Access::settings (e).hasUnsavedChanges());
    EXPECT_EQ (storedValues (settingsFile())["sizeRatio"], "0.75");
}

TEST_F (EditorWindowTest, TwoEditorsKeepEachOthersSettings)
{
    // Two instances' editors open at once, each changing a setting: the descriptions switch by a
    // real click on its "i", the size as a host resizes the window. The file ends up holding the
    // last change of each key, whichever editor made it and whenever it was written.
    struct Step { char editor; int width; }; // width 0: a click on the descriptions switch; -1: close it
    const struct { const char* what; std::vector<Step> steps; const char* tooltipsEnabled; const char* sizeRatio; } rows[] {
        { "switched off in one, the other resized and closed", { { 'A', 0 }, { 'B', 456 }, { 'B', -1 }, { 'A', -1 } }, "0", "1.2" },
        { "a size saved by one closing, then the other's switch", { { 'A', 285 }, { 'A', -1 }, { 'B', 0 }, { 'B', -1 } }, "0", "0.75" },
        { "both resized, the earlier change written last", { { 'A', 285 }, { 'B', 456 }, { 'B', -1 }, { 'A', -1 } }, "(none)", "1.2" },
        { "one resized twice around the other", { { 'A', 285 }, { 'B', 456 }, { 'A', 380 }, { 'B', -1 }, { 'A', -1 } }, "(none)", "1.0" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        settingsFile().deleteFile();
        std::map<char, std::unique_ptr<PluginInstance>> instances;
        instances['A'] = std::make_unique<PluginInstance> (juce::Point<int> (20, 20));
        instances['B'] = std::make_unique<PluginInstance> (juce::Point<int> (640, 20));

        for (const auto& step : row.steps)
        {
            auto& instance = instances[step.editor];
            if (step.width < 0)
            {
                instance.reset(); // closed as a host closes it
            }
            else if (step.width == 0)
            {
                auto& info = Access::control (*instance->editor, "infoButton");
                DesktopTest::RealInput::click (info.localPointToGlobal (info.getLocalBounds().getCentre()));
                pumpUntil ([&] { return ! Access::tooltipsEnabled (*instance->editor); }, 2000);
            }
            else
            {
                instance->editor->setSize (step.width, juce::roundToInt (step.width * 688.0 / 380.0));
            }
        }

        const auto stored = storedValues (settingsFile());
        const auto storedValue = [&] (const char* key)
        {
            const auto found = stored.find (key);
            return found != stored.end() ? found->second : juce::String ("(none)");
        };
        EXPECT_EQ (storedValue ("tooltipsEnabled"), row.tooltipsEnabled);
        EXPECT_EQ (storedValue ("sizeRatio"), row.sizeRatio);

        // The next window opens with both.
        auto& next = open();
        EXPECT_EQ (Access::tooltipsEnabled (next), juce::String (row.tooltipsEnabled) != "0");
        EXPECT_EQ (next.getWidth(), juce::roundToInt (380 * std::stod (row.sizeRatio)));
        close();
    }
}

TEST_F (EditorWindowTest, SettingsFilesThatCannotBeReadAreNeverWrittenOver)
{
    // A valid file with a key of another version, made unreadable: the editor opens on the
    // defaults, keeps the user's changes while it is open and writes nothing; so do the
    // Standalone app's settings. Once the file can be read again it is used and written.
    const std::string valid = "<PROPERTIES><VALUE name=\"fromANewerVersion\" val=\"x\"/>"
                              "<VALUE name=\"sizeRatio\" val=\"1.25\"/></PROPERTIES>";
    const auto overLimit = [&valid] (juce::int64 limit)
    {
        return valid.substr (0, valid.size() - 13) + std::string ((size_t) limit, ' ') + "</PROPERTIES>";
    };

    enum class Obstacle { permissions, pipe, size };
    const struct { const char* what; bool editor; Obstacle obstacle; } rows[] {
        { "editor, no permission to read it",     true,  Obstacle::permissions },
        { "editor, a pipe in its place",          true,  Obstacle::pipe },
        { "editor, over the read limit",          true,  Obstacle::size },
        { "Standalone, no permission to read it", false, Obstacle::permissions },
        { "Standalone, a pipe in its place",      false, Obstacle::pipe },
        { "Standalone, over the read limit",      false, Obstacle::size },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto file = row.editor ? settingsFile() : StandaloneSettings::getDefaultFile();
        const auto limit = row.editor ? EditorSettings::maxFileBytes : StandaloneSettings::maxFileBytes;
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

        switch (row.obstacle)
        {
            case Obstacle::permissions:
                PresetTestSupport::writeBytes (file, valid);
                ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);
                break;
            case Obstacle::pipe:
                ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
                break;
            case Obstacle::size:
                PresetTestSupport::writeBytes (file, overLimit (limit));
                break;
        }

        const auto before = PresetTestSupport::entriesOf (file.getParentDirectory());

        // Run twice: with the file as arranged, then readable again.
        for (const bool readable : { false, true })
        {
            SCOPED_TRACE (readable ? "readable again" : "unreadable");
            std::optional<PresetTestSupport::ScopedPermissionChecks> permissions; // root's power to pass them dropped
            if (! readable && row.obstacle == Obstacle::permissions)
            {
                ASSERT_TRUE (permissions.emplace().active);
            }

            if (row.editor)
            {
                auto& e = openInWindow();
                EXPECT_EQ (e.getWidth(), readable ? 475 : 380);
                e.setSize (456, 826);
                clickOn ("infoButton");
                EXPECT_EQ (Access::settings (e).getSizeRatio(), 1.2) << "the user's changes hold while the window is open";
                EXPECT_FALSE (Access::settings (e).getTooltipsEnabled());
                closeWindow();
            }
            else
            {
                StandaloneSettings settings (file);
                EXPECT_EQ (settings.getValue ("sizeRatio"), readable ? "1.25" : "");
                settings.setValue ("windowX", 120);
                EXPECT_EQ (settings.getIntValue ("windowX"), 120);
                EXPECT_EQ (settings.save(), readable);
            }

            if (! readable)
            {
                permissions.reset();
                EXPECT_EQ (PresetTestSupport::entriesOf (file.getParentDirectory()), before) << "bytes, type and mode kept";

                // The user mends it.
                if (row.obstacle == Obstacle::permissions)
                {
                    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
                }
                else
                {
                    ASSERT_TRUE (file.deleteFile());
                    PresetTestSupport::writeBytes (file, valid);
                }
            }
        }

        auto stored = storedValues (file);
        EXPECT_EQ (stored["fromANewerVersion"], "x");
        EXPECT_EQ (stored[row.editor ? "sizeRatio" : "windowX"], row.editor ? "1.2" : "120");
    }
}
