/*
 * Tests the audio processor as hosts see it: its thirteen parameters with their IDs, names, ranges
 * and defaults, its self-description, the bus layouts it accepts, and saving and restoring state.
 * ProcessorHarness drives each case. The state tests save and restore, apply hand-built ValueTrees
 * through applyStateTree, and feed setStateInformation damaged or empty blocks. They check that
 * missing values keep the current setting, that unreadable or non-finite values become 0, that NaN
 * properties are removed at every depth, and that the processor still renders finite audio and
 * restores a good state afterwards.
 */
#include <gtest/gtest.h>

#include "ProcessorTestUtils.h"

#include <limits>
#include <random>

namespace
{
    // One row of the parameter contract; start, end, interval and skew describe the normalisable
    // range, and defaultValue is in plain units.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* label;
        float start, end, interval, skew, defaultValue;
    };

    // What hosts, presets and saved projects rely on: order, IDs, names, labels, ranges, defaults.
    const ExpectedParameter expectedParameters[] = {
        { "knob2",        "Sidechain Gain",      "Knob2",               0,   4,   0.01f,  1,    1.5f },
        { "knob3",        "Sidechain Freq (Hz)", "Knob3",               20,  200, 1,      0.5f, 60 },
        { "knob4",        "Sidechain Q",         "Knob4",               0,   1,   0.1f,   1,    0 },
        { "knob5",        "Low Cut Freq (Hz)",   "Knob5",               20,  100, 0.1f,   0.3f, 20 },
        { "knob6",        "Threshold (dB)",      "Knob6",               0,   30,  0.001f, 1,    0 },
        { "knob7",        "Wet/Dry (%)",         "Knob7",               0,   100, 1,      1,    0 },
        { "knob8",        "Knob8",               "Knob8",               0,   100, 1,      1,    100 },
        { "knob9",        "Input Gain (dB)",     "Knob9",               -24, 24,  0.1f,   1,    0 },
        { "knob10",       "Output Gain (dB)",    "Knob10",              0,   24,  0.1f,   1,    0 },
        { "filter power", "Sidechain",           "Filter Power",        0,   1,   1,      1,    0 },
        { "drive power",  "Auto Gain",           "Drive Power",         0,   1,   1,      1,    0 },
        { "comp power",   "Comp/Limit Switch",   "Comp Power",          0,   1,   1,      1,    0 },
        { "os",           "OverSampling",        "Oversampling Factor", 0,   3,   1,      1,    0 },
    };
}

TEST (Processor, ThirteenParametersInHostOrder)
{
    ProcessorHarness h;
    const auto& params = h.processor->getParameters();
    // The table has exactly this many rows, so the loop below may index it.
    ASSERT_EQ (params.size(), 13);

    for (int i = 0; i < 13; ++i)
    {
        const auto& e = expectedParameters[i];
        // Every parameter must be a ranged parameter; the cast fails for any other kind.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), e.label);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_FLOAT_EQ (range.interval, e.interval);
        EXPECT_FLOAT_EQ (range.skew, e.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // The default is stored as 0 to 1, so it is converted back to plain units before
        // comparing.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ (h.get (e.id), e.defaultValue);
    }

    // The last parameter, "os", is a choice whose default selects the first entry.
    auto* os = dynamic_cast<juce::AudioParameterChoice*> (params[12]);
    ASSERT_NE (os, nullptr);
    EXPECT_EQ (os->choices, juce::StringArray ({ "1x", "2x", "4x", "8x" }));
    EXPECT_EQ (os->getCurrentChoiceName(), "1x");
    // Indices 9 to 11 are the three power switches, each a boolean parameter.
    for (int i = 9; i < 12; ++i)
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[i]), nullptr) << i;
}

TEST (Processor, DescribesItselfToHosts)
{
    ProcessorHarness h;
    auto& p = *h.processor;
    EXPECT_EQ (p.getName(), "LumidorV3");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // Counts two input channels with no layout set, so the processor starts stereo.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
}

TEST (Processor, AcceptsEqualMonoOrStereoBusesOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in; Set out; bool accepted; };
    // Only matching mono or stereo pairs are accepted; a one-channel discrete set, surround or a
    // disabled bus is refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::discreteChannels (1), Set::discreteChannels (1), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    ProcessorHarness h;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (h.processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // A layout with an input bus but no output bus must also be refused.
    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add (Set::stereo());
    EXPECT_FALSE (h.processor->checkBusesLayoutSupported (noOutput));
}

TEST (ProcessorState, RoundTripRestoresParametersAndPresetProperties)
{
    ProcessorHarness a;
    const std::pair<const char*, float> values[] = {
        { "knob2", 2.5f }, { "knob3", 120.0f }, { "knob4", 0.7f }, { "knob5", 55.5f }, { "knob6", 12.345f },
        { "knob7", 42.0f }, { "knob8", 17.0f }, { "knob9", -6.5f }, { "knob10", 3.2f },
        { "filter power", 1.0f }, { "drive power", 1.0f }, { "comp power", 1.0f }, { "os", 2.0f },
    };
    // Each value is set through the host path and lies within its parameter's range and interval,
    // so it survives the round trip.
    for (auto [id, v] : values)
        a.set (id, v);
    // Preset name and modified flag are stored as properties on the state tree root and must come
    // back with it.
    a.processor->apvts->state.setProperty ("Current_Selected_Preset", "Warm Bus", nullptr);
    a.processor->apvts->state.setProperty ("Preset_Has_Been_Modified", true, nullptr);

    // Taken at once, before the framework's timer has copied the values into the tree.
    const auto block = a.state();

    ProcessorHarness b;
    // A second processor with its own home restores from the saved bytes.
    b.processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    for (auto [id, v] : values)
        EXPECT_NEAR (b.get (id), v, 1e-4f) << id;
    EXPECT_EQ (b.processor->apvts->state["Current_Selected_Preset"].toString(), "Warm Bus");
    EXPECT_TRUE (static_cast<bool> (b.processor->apvts->state["Preset_Has_Been_Modified"]));

    // Saving again straight after a restore must give back exactly the same bytes.
    EXPECT_EQ (b.state(), block) << "a restored state reads back byte for byte";
}

TEST (ProcessorState, WritesOnlyTheNewStateIntoAUsedBlock)
{
    ProcessorHarness h;
    const auto fresh = h.state();

    // A 100000-byte zeroed block stands in for one a host reuses; after saving it must equal a
    // fresh save, so old contents are replaced, not appended to.
    juce::MemoryBlock used (100000, true);
    h.processor->getStateInformation (used);
    EXPECT_EQ (used, fresh);
}

TEST (ProcessorState, FreshStateHoldsEveryDefault)
{
    ProcessorHarness h;
    const auto block = h.state();
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    // The saved bytes read back as a binary ValueTree whose root has the processor's type.
    ASSERT_TRUE (tree.hasType ("Lumidor"));

    for (const auto& e : expectedParameters)
    {
        // Each parameter is a child found by its "id" property, holding its value in plain units.
        const auto child = tree.getChildWithProperty ("id", e.id);
        ASSERT_TRUE (child.isValid()) << e.id;
        EXPECT_FLOAT_EQ (static_cast<float> (child["value"]), e.defaultValue) << e.id;
    }
}

TEST (ProcessorState, MissingParameterKeepsItsValueAndOthersAreSet)
{
    ProcessorHarness source;
    source.set ("knob6", 20.0f);
    source.set ("knob7", 30.0f);
    auto tree = source.processor->apvts->copyState();
    // The saved tree loses its knob7 child, so restoring it should change only knob6.
    tree.removeChild (tree.getChildWithProperty ("id", "knob7"), nullptr);
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);

    ProcessorHarness target;
    target.set ("knob7", 80.0f);
    target.processor->setStateInformation (stream.getData(), static_cast<int> (stream.getDataSize()));

    EXPECT_FLOAT_EQ (target.get ("knob6"), 20.0f);
    // knob7 keeps the 80 it had before the restore, not the source's 30.
    EXPECT_FLOAT_EQ (target.get ("knob7"), 80.0f);
}

TEST (ProcessorState, AppliedTreeGivesEveryParameterAFiniteValue)
{
    // Text is parsed only when the whole of it is a number, with spaces and a sign allowed; NaN,
    // infinity, overflow, trailing text, empty text and a missing value all come out as 0.
    const struct { const char* what; juce::var value; bool hasValue; float expected; } rows[] = {
        { "number",                  12.5,                                      true,  12.5f },
        { "text of a number",        "12.5",                                    true,  12.5f },
        { "text with spaces, sign",  " +12.5 ",                                 true,  12.5f },
        { "not a number",            std::nan (""),                             true,  0.0f },
        { "infinite",                -std::numeric_limits<double>::infinity(),  true,  0.0f },
        { "text",                    "twelve",                                  true,  0.0f },
        { "text after a number",     "12.5dB",                                  true,  0.0f },
        { "empty text",              "",                                        true,  0.0f },
        { "text too large",          "1e999",                                   true,  0.0f },
        { "beyond a float",          1.0e300,                                   true,  0.0f },
        { "text nan",                "nan",                                     true,  0.0f },
        { "no value at all",         juce::var(),                               false, 0.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ProcessorHarness h;
        h.set ("knob6", 7.0f);
        h.set ("knob7", 30.0f);

        // A hand-built tree holding one parameter child and a preset name, without the modified
        // flag.
        juce::ValueTree tree ("Lumidor", { { "Current_Selected_Preset", "Applied" } });
        juce::ValueTree param ("PARAM", { { "id", "knob6" } });
        if (row.hasValue)
            param.setProperty ("value", row.value, nullptr);
        tree.appendChild (param, nullptr);

        // applyStateTree returns true for a tree of the processor's own type.
        ASSERT_TRUE (h.processor->applyStateTree (tree));

        EXPECT_FLOAT_EQ (h.get ("knob6"), row.expected);
        EXPECT_FLOAT_EQ (h.get ("knob7"), 30.0f) << "a parameter the tree lacks keeps its value";
        EXPECT_EQ (h.processor->apvts->state["Current_Selected_Preset"].toString(), "Applied");
        // Root properties are replaced by those of the applied tree, so a property missing from it
        // is gone afterwards.
        EXPECT_FALSE (h.processor->apvts->state.hasProperty ("Preset_Has_Been_Modified")) << "properties come with the tree";

        // Whatever the applied value was, every parameter must still save a finite value.
        const auto saved = juce::ValueTree::readFromData (h.state().getData(), h.state().getSize());
        for (const auto& e : expectedParameters)
        {
            const auto child = saved.getChildWithProperty ("id", e.id);
            ASSERT_TRUE (child.isValid()) << e.id;
            EXPECT_TRUE (std::isfinite (static_cast<double> (child["value"]))) << e.id;
        }
    }
}

TEST (ProcessorState, PropertiesThatAreNotANumberAreLeftOut)
{
    // Found by fuzzing: a NaN as a parameter's "id" made the framework's text conversion do
    // undefined behaviour while matching children to parameters.
    ProcessorHarness h;
    h.set ("knob7", 30.0f);
    const auto nan = std::nan ("");

    // NaN appears as a root property, as a parameter "id", and two levels down in an unrelated
    // child.
    juce::ValueTree tree ("Lumidor", { { "Current_Selected_Preset", nan }, { "Preset_Has_Been_Modified", false } });
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", nan }, { "value", 5.0 } }), nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "knob6" }, { "value", 12.0 } }), nullptr);
    juce::ValueTree other ("Other", { { "x", nan }, { "y", 1 } });
    other.appendChild (juce::ValueTree ("Deeper", { { "z", nan } }), nullptr);
    tree.appendChild (other, nullptr);

    ASSERT_TRUE (h.processor->applyStateTree (tree));

    EXPECT_FLOAT_EQ (h.get ("knob6"), 12.0f);
    EXPECT_FLOAT_EQ (h.get ("knob7"), 30.0f);

    const auto state = h.processor->apvts->copyState();
    // NaN properties are removed while the others stay: the root keeps its modified flag, the
    // first child loses its id, Other keeps only y, and Deeper keeps nothing.
    EXPECT_FALSE (state.hasProperty ("Current_Selected_Preset"));
    EXPECT_TRUE (state.hasProperty ("Preset_Has_Been_Modified"));
    EXPECT_FALSE (state.getChild (0).hasProperty ("id"));
    EXPECT_EQ (state.getChildWithName ("Other").getNumProperties(), 1);
    EXPECT_EQ (state.getChildWithName ("Other").getChild (0).getNumProperties(), 0);
    // Removing the NaN child's id must not stop every parameter from having its own child.
    for (const auto& e : expectedParameters)
        EXPECT_TRUE (state.getChildWithProperty ("id", e.id).isValid()) << e.id;
}

TEST (ProcessorState, TreesOfAnotherKindChangeNothing)
{
    ProcessorHarness h;
    h.set ("knob6", 7.0f);
    const auto before = h.state();

    juce::ValueTree other ("Song", { { "tempo", 120 } });
    other.appendChild (juce::ValueTree ("PARAM", { { "id", "knob6" }, { "value", 20.0f } }), nullptr);
    juce::MemoryOutputStream otherBlock;
    other.writeToStream (otherBlock);

    // A tree of another type and an empty tree are both refused.
    EXPECT_FALSE (h.processor->applyStateTree (other));
    EXPECT_FALSE (h.processor->applyStateTree ({}));
    // Passing such a tree as saved bytes must leave the state unchanged as well.
    h.processor->setStateInformation (otherBlock.getData(), static_cast<int> (otherBlock.getDataSize()));

    // The saved bytes match those from before, so no part of the foreign tree was applied.
    EXPECT_EQ (h.state(), before);
    EXPECT_FLOAT_EQ (h.get ("knob6"), 7.0f);
}

namespace
{
    // Serialises a tree in the binary form setStateInformation reads.
    juce::MemoryBlock treeBlock (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        return stream.getMemoryBlock();
    }

    // Builds a minimal state with one parameter child whose value can be any var, including text
    // or non-finite numbers.
    juce::MemoryBlock stateWithValue (const char* id, const juce::var& value)
    {
        juce::ValueTree tree ("Lumidor");
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
        return treeBlock (tree);
    }
}

TEST (ProcessorState, DamagedOrHostileBlocksLeaveAWorkingProcessor)
{
    ProcessorHarness reference;
    reference.set ("knob6", 12.0f);
    const auto good = reference.state();

    std::mt19937 random (1234);
    // Fixed-seed random bytes, so the case is the same on every run; the first byte is replaced by
    // 'X' when asked for.
    auto randomBytes = [&random] (size_t n, bool startWithText)
    {
        juce::MemoryBlock b (n);
        for (size_t i = 0; i < n; ++i)
            b[i] = static_cast<char> (random() & 0xff);
        if (startWithText && n > 0)
            b[0] = 'X';
        return b;
    };

    // Written through a stream, which grows its block geometrically: appending to a block copies
    // it every time, which takes minutes under the sanitizers.
    juce::MemoryOutputStream deepStream;
    // 100000 copies of a 5-byte pattern, 500000 bytes in all.
    for (int i = 0; i < 100000; ++i)
        deepStream.write ("a\0\0\1\1", 5);
    const auto deep = deepStream.getMemoryBlock();

    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Each case is given to a fresh processor as its saved state.
    std::vector<Case> cases {
        { "empty", {} },
        { "one zero byte", juce::MemoryBlock (1, true) },
        { "truncated to 1 byte", juce::MemoryBlock (good.getData(), 1) },
        { "truncated to half", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "truncated by one byte", juce::MemoryBlock (good.getData(), good.getSize() - 1) },
        { "random bytes", randomBytes (4096, true) },
        { "random bytes, small", randomBytes (7, true) },
        { "trees nested 100000 deep", deep },
        { "two billion children", juce::MemoryBlock ("Lumidor\0\0\4\xff\xff\xff\x7f", 13) },
        { "value not a number", stateWithValue ("knob6", std::nan ("")) },
        { "value infinite", stateWithValue ("knob9", std::numeric_limits<double>::infinity()) },
        { "value far out of range", stateWithValue ("knob10", 1.0e30) },
        { "value as text", stateWithValue ("os", "eight") },
        { "os index out of range", stateWithValue ("os", 99) },
        { "XML instead of binary", juce::MemoryBlock ("<Lumidor/>", 10) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        // Prepared before the restore, so the run below renders with whatever state the block
        // left.
        h.prepare (48000.0, 256);
        h.processor->setStateInformation (c.bytes.getData(), static_cast<int> (c.bytes.getSize()));

        // Sixteen 256-sample blocks of a sine; every output sample must be finite.
        const auto out = h.run (4096, 256, [] (int, int i) { return 0.5f * std::sin (0.05f * i); });
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "channel " << ch << " sample " << i;

        // Every parameter's normalised value must be finite too, whatever the block held.
        for (auto* parameter : h.processor->getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (100);

        // Still working: a good state afterwards restores as usual.
        h.processor->setStateInformation (good.getData(), static_cast<int> (good.getSize()));
        // Restoring the good state afterwards must still set knob6 to 12.
        EXPECT_FLOAT_EQ (h.get ("knob6"), 12.0f);
    }
}

TEST (ProcessorState, ZeroBytesChangeNothing)
{
    ProcessorHarness h;
    h.set ("knob6", 7.0f);
    const auto before = h.state();
    // A null pointer with zero size and a valid pointer with zero size must both leave the state
    // as it was.
    h.processor->setStateInformation (nullptr, 0);
    h.processor->setStateInformation (before.getData(), 0);
    EXPECT_EQ (h.state(), before);
}
