// The Standalone app's settings: read safely whatever the file holds, in the framework's format,
// written at every change.

#include <gtest/gtest.h>

#include "TestHome.h"
#include "plugin/StandaloneSettings.h"
#include "presets/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <functional>

namespace
{
    // Creates the folder first, then writes the bytes exactly as given. ASSERT_TRUE here leaves
    // only this helper, not the calling test.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    // The attribute text holds <, >, & and quotes, which must survive being stored inside a value
    // and read back. Each call makes a fresh element, so results are compared with isEquivalentTo.
    std::unique_ptr<juce::XmlElement> audioSetup()
    {
        auto xml = std::make_unique<juce::XmlElement> ("DEVICESETUP");
        xml->setAttribute ("deviceType", "ALSA");
        xml->setAttribute ("audioOutputDeviceName", "Out <1> & \"2\"");
        xml->setAttribute ("audioDeviceRate", 48000.0);
        return xml;
    }

    class StandaloneSettingsTest : public ::testing::Test
    {
    protected:
        ScopedTestHome home;
        // Each test writes and reads this path under its own test home.
        const juce::File file = home.root.getChildFile ("config/LumidorV3/Standalone.settings");
    };
}

TEST_F (StandaloneSettingsTest, ReadsWhatTheFrameworksPropertiesFileWrote)
{
    {
        juce::PropertiesFile::Options options;
        // Below zero, juce::PropertiesFile saves only on an explicit save() call, so the file is
        // written once, just below.
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile written (file, options);
        written.setValue ("audioSetup", audioSetup().get());
        written.setValue ("filterState", "TWVtb3J5QmxvY2s=");
        written.setValue ("windowX", 120);
        ASSERT_TRUE (written.save());
    }

    // Reads the file the framework itself wrote: an XML value, a plain string and an integer must
    // all come back.
    StandaloneSettings settings (file);

    const auto setup = settings.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_TRUE (setup->isEquivalentTo (audioSetup().get(), false));
    EXPECT_EQ (settings.getValue ("filterState"), "TWVtb3J5QmxvY2s=");
    EXPECT_EQ (settings.getIntValue ("windowX"), 120);
}

TEST_F (StandaloneSettingsTest, EveryChangeIsWrittenAtOnceAndReadsBack)
{
    {
        // The settings object is destroyed at the end of this scope; the file is read only after
        // that, so each setValue must already have been written.
        StandaloneSettings settings (file);
        settings.setValue ("audioSetup", audioSetup().get());
        settings.setValue ("shouldMuteInput", true);
        settings.setValue ("filterState", "AAEC");
    }

    const auto xml = SafeXml::parse (file.loadFileAsString());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // One VALUE element per key that was set, three in all.
    EXPECT_EQ (xml->getNumChildElements(), 3);

    // A second reader sees all three values with their types.
    StandaloneSettings again (file);
    const auto setup = again.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_TRUE (setup->isEquivalentTo (audioSetup().get(), false));
    EXPECT_TRUE (again.getBoolValue ("shouldMuteInput"));
    EXPECT_EQ (again.getValue ("filterState"), "AAEC");
}

TEST_F (StandaloneSettingsTest, DamagedFilesGiveNoSettingsAndEndQuickly)
{
    const auto hangingText = juce::File (LUMIDOR_PLUGIN_FIXTURES "/processing-instruction-in-element.settings")
                                 .loadFileAsString().toStdString();

    // Each row damages the file in one way, and reading it must give neither the audioSetup XML
    // nor any property. The "another root" and "over 1 MiB" rows hold a well-formed windowX that
    // must still not be read; in the latter, 1,100,000 spaces take the file past 1 MiB.
    const struct { const char* what; std::function<void (const juce::File&)> make; } rows[] = {
        { "processing instruction inside the document element (hangs the framework's parser)",
          [&] (const juce::File& f) { writeBytes (f, hangingText); } },
        { "cut short",      [] (const juce::File& f) { writeBytes (f, "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP dev"); } },
        { "a DTD",          [] (const juce::File& f)
          { writeBytes (f, "<!DOCTYPE p [<!ENTITY a \"&a;&a;\">]><PROPERTIES><VALUE name=\"windowX\" val=\"&a;\"/></PROPERTIES>"); } },
        { "random bytes",   [] (const juce::File& f)
          {
              juce::Random random (99);
              // 4096 bytes from a fixed seed, so every run writes the same file.
              std::string noise (4096, '\0');
              for (auto& c : noise)
                  c = static_cast<char> (random.nextInt (256));
              writeBytes (f, noise);
          } },
        { "another root",   [] (const juce::File& f) { writeBytes (f, "<SETTINGS><VALUE name=\"windowX\" val=\"5\"/></SETTINGS>"); } },
        { "over 1 MiB",     [] (const juce::File& f)
          { writeBytes (f, "<PROPERTIES><VALUE name=\"windowX\" val=\"5\"/>" + std::string (1100000, ' ') + "</PROPERTIES>"); } },
        { "folder in its place", [] (const juce::File& f) { f.createDirectory(); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // deleteRecursively also removes the folder the last row leaves behind, so each row starts
        // with nothing at the path.
        file.deleteRecursively();
        row.make (file);

        const auto start = std::chrono::steady_clock::now();
        StandaloneSettings settings (file);
        EXPECT_EQ (settings.getXmlValue ("audioSetup"), nullptr);
        // The reading time is printed for each row, not checked.
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        std::cout << "[ read ] " << row.what << ": " << ms << " ms\n";

        // A rejected file leaves no property behind.
        EXPECT_EQ (settings.getAllProperties().size(), 0);
    }
}

TEST_F (StandaloneSettingsTest, XmlInAValueIsKeptOnlyAsTheFrameworkWritesIt)
{
    // The window reads "audioSetup" with the framework's parser: a value that would hang it never
    // gets there, and XML that is fine comes back in the framework's own form.
    writeBytes (file, "<PROPERTIES>"
                      "<VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?xml versio&quot;UTF-8&quot;?k&gt;&lt;/DEVICESETUP&gt;\"/>"
                      "<VALUE name=\"lastSetup\" val=\"  &lt;DEVICESETUP   deviceType = 'ALSA'&gt;&lt;!-- note --&gt;&lt;/DEVICESETUP&gt;\"/>"
                      "<VALUE name=\"windowY\" val=\"40\"/>"
                      "</PROPERTIES>");

    StandaloneSettings settings (file);

    // A value the framework's parser could hang on is dropped together with its key.
    EXPECT_FALSE (settings.containsKey ("audioSetup"));
    // Well-formed XML comes back re-serialised in the framework's form: spacing collapsed, single
    // quotes turned into double quotes and the comment gone.
    EXPECT_EQ (settings.getValue ("lastSetup"), "<DEVICESETUP deviceType=\"ALSA\"/>");
    // A plain value next to the dropped one is still read.
    EXPECT_EQ (settings.getIntValue ("windowY"), 40);
}
