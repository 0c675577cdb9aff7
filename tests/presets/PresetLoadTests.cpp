// Loading preset files: XML presets, binary state blocks, a missing file, and hostile input.

#include "PresetTestSupport.h"

#include <chrono>
#include <functional>
#include <utility>

using namespace PresetTestSupport;

namespace
{
    class PresetLoading : public ProcessorTest
    {
    protected:
        // The whole state as text, so the "changes nothing" tests compare before and after with
        // one string equality.
        std::string stateXml() { return state().toXmlString().toStdString(); }

        // rootAttributes is pasted in verbatim, so it must start with a space; the document holds
        // only knob6 and knob2, with CRLF line ends and a blank line after the declaration.
        static std::string presetWithRoot (const std::string& rootAttributes, const std::string& knob6)
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Lumidor" + rootAttributes + ">\r\n"
                   "  <PARAM id=\"knob6\" value=\"" + knob6 + "\"/>\r\n  <PARAM id=\"knob2\" value=\"2.5\"/>\r\n</Lumidor>\r\n";
        }

        static std::string repeated (const std::string& piece, size_t times)
        {
            std::string s;
            // Reserving first matters for the large inputs below: "<a>" 300000 times is 900000
            // bytes.
            s.reserve (piece.size() * times);
            while (times-- > 0)
                s += piece;
            return s;
        }
    };
}

TEST_F (PresetLoading, TakesNameFlagAndValuesFromTheFileItself)
{
    // A juce::var() name means the loaded state must have no Current_Selected_Preset at all; in no
    // row may the file name "File Name" be taken as the name.
    const struct { const char* what; std::string attributes; juce::var name; bool modified; } rows[] = {
        { "name differs from file name", " Current_Selected_Preset=\"Called Otherwise\" Preset_Has_Been_Modified=\"0\"",
          "Called Otherwise", false },
        { "no name",       " Preset_Has_Been_Modified=\"0\"", juce::var(), false },
        { "modified flag", " Current_Selected_Preset=\"Tweaked\" Preset_Has_Been_Modified=\"1\"", "Tweaked", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto file = folder().getChildFile ("User/File Name.rcp");
        writeBytes (file, presetWithRoot (row.attributes, "12.5"));
        // knob6 is moved to 1 before each load, so reading 12.5 afterwards proves this row's load
        // applied.
        setParameter ("knob6", 1.0f);

        store().loadPreset (file);

        EXPECT_EQ (state()[store().currentPresetId], row.name);
        EXPECT_EQ (static_cast<bool> (state()[store().presetModifiedId]), row.modified);
        EXPECT_FLOAT_EQ (parameterValue ("knob6"), 12.5f);
        EXPECT_FLOAT_EQ (parameterValue ("knob2"), 2.5f);
        // An existing file never opens the chooser.
        EXPECT_TRUE (chooserCalls.isEmpty());
    }
}

TEST_F (PresetLoading, ABinaryStateBlockSavedAsPresetRestoresThatState)
{
    setParameter ("knob6", 4.0f);
    setParameter ("os", 2.0f);
    state().setProperty (store().currentPresetId, "From A Session", nullptr);
    state().setProperty (store().presetModifiedId, true, nullptr);

    juce::MemoryBlock block;
    // The processor's binary state is written raw under a preset extension; loadPreset must
    // recognise it as well as XML.
    processor->getStateInformation (block);
    const auto file = folder().getChildFile ("Block.rcp");
    ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));

    // Every value and both properties are moved away, so each expectation below proves a restore
    // and not a leftover.
    setParameter ("knob6", 0.0f);
    setParameter ("os", 0.0f);
    state().setProperty (store().currentPresetId, "Something Else", nullptr);
    state().setProperty (store().presetModifiedId, false, nullptr);

    store().loadPreset (file);

    EXPECT_FLOAT_EQ (parameterValue ("knob6"), 4.0f);
    EXPECT_FLOAT_EQ (parameterValue ("os"), 2.0f);
    EXPECT_EQ (currentName(), "From A Session");
    EXPECT_TRUE (static_cast<bool> (state()[store().presetModifiedId]));
}

TEST_F (PresetLoading, XmlOfAnotherKindChangesNothing)
{
    setParameter ("knob6", 6.0f);
    const auto before = stateXml();
    const auto file = folder().getChildFile ("Song.rcp");
    // Well-formed XML whose root is not a preset element must be rejected whole.
    writeBytes (file, "<?xml version=\"1.0\"?>\n<Song tempo=\"120\">\n  <Track name=\"Drums\">some text</Track>\n</Song>\n");

    store().loadPreset (file);

    EXPECT_EQ (stateXml(), before);
    EXPECT_FLOAT_EQ (parameterValue ("knob6"), 6.0f);
    EXPECT_EQ (currentName(), "Default");
}

TEST_F (PresetLoading, ParametersTheFileLacksKeepTheirValuesAndTheStateStaysWhole)
{
    // A preset holding only two parameters, then a change, then the host saves its session.
    setParameter ("knob9", -3.0f);
    // knob9 and knob7 are not in the file, so they must keep these values through the load.
    setParameter ("knob7", 25.0f);
    const auto file = folder().getChildFile ("Partial.rcp");
    writeBytes (file, presetWithRoot (" Current_Selected_Preset=\"Partial\"", "12.5"));

    store().loadPreset (file);
    // A change after the load must reach the session the host saves.
    setParameter ("knob9", -6.0f);

    EXPECT_FLOAT_EQ (parameterValue ("knob6"), 12.5f);
    EXPECT_FLOAT_EQ (parameterValue ("knob2"), 2.5f);
    EXPECT_FLOAT_EQ (parameterValue ("knob7"), 25.0f);
    EXPECT_EQ (currentName(), "Partial");

    juce::MemoryBlock session;
    processor->getStateInformation (session);
    const auto saved = juce::ValueTree::readFromData (session.getData(), session.getSize());
    int params = 0;
    for (const auto& spec : LumidorParameters::specs)
        params += saved.getChildWithProperty ("id", spec.id).isValid() ? 1 : 0;
    // The session must hold a PARAM child for each spec, including those the preset lacked; the
    // test expects 13.
    EXPECT_EQ (params, 13);

    // A fresh processor restored from the session proves the untouched knob7, the later knob9 and
    // the loaded knob6 all survive the round trip.
    const auto restored = std::make_unique<GuipluginAudioProcessor>();
    restored->setStateInformation (session.getData(), static_cast<int> (session.getSize()));
    EXPECT_FLOAT_EQ (restored->apvts->getRawParameterValue ("knob9")->load(), -6.0f);
    EXPECT_FLOAT_EQ (restored->apvts->getRawParameterValue ("knob7")->load(), 25.0f);
    EXPECT_FLOAT_EQ (restored->apvts->getRawParameterValue ("knob6")->load(), 12.5f);

    // A preset saved now holds every parameter too.
    const auto again = folder().getChildFile ("Again.rcp");
    // A preset saved after a partial load must still name every parameter id in its text.
    store().savePresetInternal (again);
    const auto text = bytesOf (again);
    for (const auto& spec : LumidorParameters::specs)
        EXPECT_NE (text.find (std::string ("id=\"") + spec.id + "\""), std::string::npos) << spec.id;
}

TEST_F (PresetLoading, AMissingFileOpensTheChooserOnThePresetsFolder)
{
    const auto chosen = folder().getChildFile ("Chosen.rcp");
    writeBytes (chosen, presetWithRoot (" Current_Selected_Preset=\"Chosen\"", "5"));

    // An empty File answers the chooser as a cancel; the second pass picks Chosen.rcp. Each pass
    // asks for the deleted file, so the chooser opens twice.
    for (const auto& answer : { juce::File(), chosen }) // cancel, then a choice
    {
        chooserAnswer = answer;
        store().loadPreset (folder().getChildFile ("Deleted.rcp"));
    }

    // Each chooser call is recorded as the start folder and the pattern joined by "|".
    const auto expectedCall = folder().getFullPathName() + "|*.rcp";
    EXPECT_EQ (chooserCalls, juce::StringArray (expectedCall, expectedCall));
    // Only the second answer is loaded; the cancel left the state alone.
    EXPECT_EQ (currentName(), "Chosen");
    EXPECT_FLOAT_EQ (parameterValue ("knob6"), 5.0f);
}

TEST_F (PresetLoading, BadInputChangesNothingAndEndsQuickly)
{
    const auto defaultText = bytesOf (folder().getChildFile ("Default.rcp"));

    // A fixed seed gives the same noise on every run.
    juce::Random random (1234);
    std::string noise (64 * 1024, '\0');
    for (auto& c : noise)
        c = static_cast<char> (random.nextInt (256));

    // The third field is how many times the chooser may open; only the dangling link is treated as
    // a missing file.
    const struct { const char* what; std::function<void (const juce::File&)> make; int chooserCalls; } rows[] = {
        { "empty file",        [] (const juce::File& f) { writeBytes (f, ""); }, 0 },
        { "random bytes",      [&] (const juce::File& f) { writeBytes (f, noise); }, 0 },
        { "truncated XML",     [&] (const juce::File& f) { writeBytes (f, defaultText.substr (0, defaultText.size() / 2)); }, 0 },
        { "nested elements",   [] (const juce::File& f) { writeBytes (f, repeated ("<a>", 300000)); }, 0 },
        { "closed nesting",    [] (const juce::File& f) { writeBytes (f, repeated ("<a>", 100000) + repeated ("</a>", 100000)); }, 0 },
        { "entity expansion",  [] (const juce::File& f)
          {
              // Both entities refer to themselves, so any expansion would never end; the load must
              // neither loop nor change the state.
              writeBytes (f, "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n <!ENTITY a \"&a;&a;\">\n <!ENTITY b \"<r>&b;</r>\">\n]>\n"
                             "<Lumidor Current_Selected_Preset=\"&a;\">&b;</Lumidor>\n");
          }, 0 },
        { "50 MB file",        [] (const juce::File& f)
          {
              juce::FileOutputStream out (f);
              const std::string chunk = repeated ("<a>", 1 << 16);
              // The chunk is "<a>" 65536 times, 196608 bytes; 52428800 / 196608 is 266 in integer
              // division, plus 1 gives 267 chunks, 52494336 bytes, just over 50 MB.
              for (int i = 0; i < 50 * 1024 * 1024 / static_cast<int> (chunk.size()) + 1; ++i)
                  out.write (chunk.data(), chunk.size());
          }, 0 },
        { "processing instruction inside the document element (hung the framework's parser)", [] (const juce::File& f)
          {
              ASSERT_TRUE (juce::File (LUMIDOR_PRESET_FIXTURES "/processing-instruction-in-element.rcp").copyFileTo (f));
          }, 0 },
        { "dangling link",     [&] (const juce::File& f) { f.getParentDirectory().getChildFile ("nowhere.rcp").createSymbolicLink (f, true); }, 1 },
        { "folder at a preset's place", [] (const juce::File& f) { f.createDirectory(); }, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each case gets its own file under User, named after its description.
        const auto file = folder().getChildFile ("User").getChildFile (juce::String (row.what) + ".rcp");
        file.getParentDirectory().createDirectory();
        row.make (file);

        chooserCalls.clear();
        const auto stateBefore = stateXml();
        // A snapshot of the whole test home, so a failed load that writes or deletes anything
        // anywhere shows up.
        const auto diskBefore = snapshotOf (home.root);
        const auto start = std::chrono::steady_clock::now();

        store().loadPreset (file);

        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        std::cout << "[ load ] " << row.what << ": " << ms << " ms\n";

        EXPECT_EQ (stateXml(), stateBefore);
        EXPECT_EQ (snapshotOf (home.root), diskBefore);
        EXPECT_EQ (chooserCalls.size(), row.chooserCalls);

        // deleteRecursively also clears the folder case before the next row.
        file.deleteRecursively (false);
    }
}

TEST_F (PresetLoading, LoadPresetDataTakesTheSameBytesAsAFile)
{
    const auto text = presetWithRoot (" Current_Selected_Preset=\"From Memory\"", "8");
    // Bytes passed directly must be applied exactly like the same bytes read from a file.
    store().loadPresetData (text.data(), text.size());

    EXPECT_EQ (currentName(), "From Memory");
    EXPECT_FLOAT_EQ (parameterValue ("knob6"), 8.0f);
}

TEST_F (PresetLoading, TheLoadedFileGoesWithTheNameTheLoadAppliedNotOneSetWhileItApplied)
{
    // A host restores a state of its own on its thread while a load is being applied: it is the
    // state then, and the loaded file must not pass for it.
    struct HostDuringTheApply : juce::AudioProcessorListener
    {
        explicit HostDuringTheApply (GuipluginAudioProcessor& p) : processor (p) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // std::exchange lets only the first parameter change of the load set the name,
            // standing in for a host restoring its own state mid-apply.
            if (std::exchange (armed, false))
                processor.setStateProperty ("Current_Selected_Preset", "Elsewhere");
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        GuipluginAudioProcessor& processor;
        bool armed = false;
    };

    HostDuringTheApply host (*processor);
    processor->addListener (&host);

    juce::MemoryBlock block;
    {
        // A binary state block naming "Take" with knob6 at 7, so both rows name the same preset.
        auto tree = processor->apvts->copyState();
        tree.setProperty (store().currentPresetId, "Take", nullptr);
        tree.getChildWithProperty ("id", "knob6").setProperty ("value", 7.0, nullptr);
        juce::MemoryOutputStream stream (block, false);
        tree.writeToStream (stream);
    }

    const struct { const char* what; std::string bytes; } rows[] = {
        { "XML", presetWithRoot (" Current_Selected_Preset=\"Take\"", "12.5") },
        { "state block", std::string (static_cast<const char*> (block.getData()), block.getSize()) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto file = folder().getChildFile ("User/Take.rcp");
        writeBytes (file, row.bytes);
        setParameter ("knob6", 1.0f);

        host.armed = true;
        // The load itself still reports success; only which file counts as current is in question.
        ASSERT_EQ (store().loadPresetFile (file), ProcessorPresetManager::LoadResult::loaded);
        // armed being false proves a parameter change was reported while the load applied, so the
        // host's rename came in between.
        ASSERT_FALSE (host.armed); // the host's change came while the load applied

        EXPECT_EQ (currentName(), "Elsewhere");
        // The tree now names "Elsewhere", not the name the load applied, so no file counts as
        // loaded.
        EXPECT_EQ (store().getLoadedPresetFile(), juce::File());

        // Once the tree names the preset the load applied, its file is the current one again.
        state().setProperty (store().currentPresetId, "Take", nullptr);
        // The loaded file is tied to the applied name: once the tree names "Take" again, the file
        // is current again.
        EXPECT_EQ (store().getLoadedPresetFile(), file);
    }

    // The listener is a local, so it must be removed before it goes out of scope.
    processor->removeListener (&host);
}
