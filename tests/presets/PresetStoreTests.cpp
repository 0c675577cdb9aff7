// The preset store's start-up and saving: the presets folder, "Default.rcp" and the written file.

#include "PresetTestSupport.h"

#include <functional>

using namespace PresetTestSupport;

namespace
{
    class PresetSaving : public ProcessorTest {};
}

TEST (PresetStore, FirstStartCreatesTheFolderAndWritesTheDefaultPreset)
{
    ScopedTestHome home;
    ASSERT_FALSE (home.root.getChildFile (".local").exists());

    GuipluginAudioProcessor processor;
    const auto& store = *processor.presetManager;
    const auto folder = home.root.getChildFile (".local/share/KV Presets/LumidorV3");

    EXPECT_EQ (store.presetsFolder, folder);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (bytesOf (folder.getChildFile ("Default.rcp")), presetText ("Default", false));

    EXPECT_EQ (processor.apvts->state["Current_Selected_Preset"].toString(), "Default");
    EXPECT_FALSE (static_cast<bool> (processor.apvts->state["Preset_Has_Been_Modified"]));
    EXPECT_TRUE (store.favoritesManager->favorites.isEmpty());
    EXPECT_FALSE (folder.getChildFile ("Favorites.txt").exists());
    EXPECT_EQ (store.extension, ".rcp");
}

TEST (PresetStore, AnExistingDefaultPresetIsNeverOverwritten)
{
    ScopedTestHome home;
    const auto defaultPreset = home.root.getChildFile (".local/share/KV Presets/LumidorV3/Default.rcp");
    writeBytes (defaultPreset, "edited by hand\n");

    for (int instance = 0; instance < 2; ++instance)
    {
        GuipluginAudioProcessor processor;
        EXPECT_EQ (bytesOf (defaultPreset), "edited by hand\n");
        EXPECT_EQ (processor.apvts->state["Current_Selected_Preset"].toString(), "Default");
    }
}

TEST_F (PresetSaving, WritesTheFrameworksLayoutWithCrLfAndTheTwoAttributes)
{
    // The second attribute moves to its own line once the first one's text passes 60 bytes, which
    // a preset name reaches at 34 bytes, counted escaped and in UTF-8.
    // Characters outside ASCII are written as character references ("\xc3\xa9" as "&#233;", 6 bytes).
    const auto a = [] (size_t n) { return std::string (n, 'a'); };
    const auto e = [] (size_t n, const char* form) { std::string s; while (n-- > 0) s += form; return s; };
    const char* eAcute = "\xc3\xa9";

    const struct { std::string name, escaped; bool wrapped; } rows[] = {
        { a (33),                   a (33),                        false },
        { a (34),                   a (34),                        true },
        { a (28) + "&",             a (28) + "&amp;",              false },
        { a (29) + "&",             a (29) + "&amp;",              true },
        { e (5, eAcute) + a (3),    e (5, "&#233;") + a (3),       false },
        { e (5, eAcute) + a (4),    e (5, "&#233;") + a (4),       true },
        { a (240),                  a (240),                       true },  // near the file name limit
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.escaped);
        const auto name = juce::String::fromUTF8 (row.name.c_str());
        const auto file = folder().getChildFile ("User").getChildFile (name + ".rcp");
        file.getParentDirectory().createDirectory();

        store().savePresetInternal (file);

        // Byte for byte: no byte-order mark, header, empty line, CR LF after every line.
        EXPECT_EQ (bytesOf (file), presetText (row.escaped, row.wrapped));
        EXPECT_EQ (currentName(), name);
        EXPECT_FALSE (static_cast<bool> (state()[store().presetModifiedId]));
    }
}

TEST_F (PresetSaving, ReplacesAnExistingPresetWithTheCurrentValuesAndLeavesNoTemporaryFile)
{
    const auto file = folder().getChildFile ("Mine.rcp");

    setParameter ("knob7", 30.0f);
    store().savePresetInternal (file);
    setParameter ("knob7", 75.0f); // saved at once: the framework's timer has not copied it yet
    store().savePresetInternal (file);

    EXPECT_EQ (bytesOf (file), presetText ("Mine", false, "75.0"));
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2); // Default.rcp, Mine.rcp
}

TEST_F (PresetSaving, AFailedSaveLeavesEverythingOnDiskAsItWas)
{
    const auto existing = folder().getChildFile ("Keep.rcp");
    store().savePresetInternal (existing);
    setParameter ("knob6", 9.0f);

    const struct { const char* what; std::function<juce::File()> target; bool limitFileSize; } rows[] = {
        { "disk full while writing", [&] { return existing; }, true },
        { "missing folder", [&] { return folder().getChildFile ("Gone/Keep.rcp"); }, false },
        { "a folder at the file's place", [&]
          {
              const auto f = folder().getChildFile ("Taken.rcp");
              f.createDirectory();
              return f;
          }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto target = row.target();
        const auto before = snapshotOf (home.root);

        {
            std::unique_ptr<ScopedFileSizeLimit> limit;
            if (row.limitFileSize)
            {
                limit = std::make_unique<ScopedFileSizeLimit> (64);
                ASSERT_TRUE (limit->active);
            }

            EXPECT_FALSE (store().savePresetInternal (target));
        }

        EXPECT_EQ (snapshotOf (home.root), before);

        // A preset that was not written does not become the current one.
        EXPECT_EQ (currentName(), "Keep");
    }

    EXPECT_EQ (bytesOf (existing), presetText ("Keep", false));
}
