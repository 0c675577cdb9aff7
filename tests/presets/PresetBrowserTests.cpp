// The preset browser driven by real events on the virtual display: the selector opens the
// category menu and the preset list as desktop windows; hovering, clicking, hearts, keys, Escape
// and a click outside; what a click loads; closing everything while it is open.

#include "PresetTestSupport.h"

#include "DesktopTestSupport.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/PresetListing.h"

using namespace PresetTestSupport;

namespace
{
    /** A stand-in for the editor: the wrapper in its preset-bar place, the overlay's parent. */
    class HostComponent : public juce::Component
    {
    public:
        explicit HostComponent (ProcessorPresetManager& store)
            : wrapper (std::make_unique<ModernPresetSelectorWrapper> (&store, nullptr))
        {
            setSize (380, 200);
            addAndMakeVisible (*wrapper);
            wrapper->setBounds (73, 32, 140, 22);
            wrapper->getSelector().overlayParent = this;
        }

        std::unique_ptr<ModernPresetSelectorWrapper> wrapper;
    };

    class PresetBrowser : public ProcessorTest
    {
    protected:
        void SetUp() override
        {
            if (! DesktopTest::hasDisplay())
                GTEST_SKIP() << "needs a display";

            writeBytes (folder().getChildFile ("a.rcp"), presetText ("a", false, "10.0"));
            writeBytes (folder().getChildFile ("User/x.rcp"), presetText ("x", false, "20.0"));
            writeBytes (folder().getChildFile ("Bass/b1.rcp"), presetText ("b1", false, "31.0"));
            writeBytes (folder().getChildFile ("Bass/b2.rcp"), presetText ("b2", false, "32.0"));

            host = std::make_unique<HostComponent> (store());
            window = std::make_unique<DesktopTest::ScopedWindow> (*host, juce::Point<int> (50, 50));
        }

        void TearDown() override
        {
            window.reset();
            host.reset();
            DesktopTest::pumpMessages (20);
        }

        ModernPresetSelectorWrapper& wrapper() { return *host->wrapper; }
        ModernPresetSelector& selector() { return wrapper().getSelector(); }
        ModernPresetMenu& menu() { return *selector().getMenu(); }
        PresetSubMenu& subMenu() { return *menu().subMenu; }

        void openBrowser()
        {
            DesktopTest::click (selector(), { 20.0f, 10.0f });
            DesktopTest::pumpMessages (60);
            ASSERT_TRUE (selector().isMenuOpen());
        }

        /** Opens the browser and clicks a category: its presets show beside it. */
        void openCategory (int row)
        {
            openBrowser();
            DesktopTest::click (menu(), categoryRow (row));
            DesktopTest::pumpMessages (30);
        }

        void clickPreset (int row)
        {
            DesktopTest::click (subMenu(), presetRow (row));
            DesktopTest::pumpMessages (30);
        }

        juce::Point<float> heartOf (int row) { return { (float) (subMenu().getContentWidth() - 47), (float) (7 + row * 32 + 16) }; }

        juce::StringArray categoryNames()
        {
            juce::StringArray names;
            for (const auto& category : menu().categories)
                names.add (category.name);
            return names;
        }

        juce::StringArray shownPresets()
        {
            juce::StringArray names;
            for (const auto& item : subMenu().getItems())
                names.add (item.name);
            return names;
        }

        void sendKey (juce::Component& target, int keyCode)
        {
            // As the window's peer hands on a key: to the component with the keyboard focus.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ (focused, &target);
            if (auto* peer = target.getPeer())
                peer->handleKeyPress (juce::KeyPress (keyCode));
            DesktopTest::pumpMessages (30);
        }

        std::unique_ptr<HostComponent> host;
        std::unique_ptr<DesktopTest::ScopedWindow> window;
    };
}

TEST_F (PresetBrowser, OpensOnTheCurrentCategoryAndLoadsThePresetClicked)
{
    openBrowser();

    // Dimmed editor, the menu under the selector, the current preset's category open beside it.
    ASSERT_NE (selector().getOverlay(), nullptr);
    EXPECT_EQ (selector().getOverlay()->getParentComponent(), host.get());
    EXPECT_EQ (categoryNames(), juce::StringArray ({ "a", "Default", "User", "Bass" }));
    EXPECT_EQ (menu().getScreenPosition(), selector().getScreenPosition() + juce::Point<int> (0, 22 + 5));
    EXPECT_EQ (menu().selectedIndex, 1);
    EXPECT_EQ (menu().expandedIndex, 1);
    ASSERT_TRUE (subMenu().isOnDesktop() && subMenu().isVisible());
    EXPECT_EQ (shownPresets(), juce::StringArray ("Default"));
    EXPECT_TRUE (subMenu().getItems()[0].isCurrent);
    EXPECT_TRUE (menu().hasKeyboardFocus (true));

    // Hover a category, click it: its presets beside its row.
    DesktopTest::moveMouse (menu(), categoryRow (3));
    EXPECT_EQ (menu().hoveredIndex, 3);
    DesktopTest::click (menu(), categoryRow (3));
    DesktopTest::pumpMessages (30);
    EXPECT_EQ (menu().expandedIndex, 3);
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "b1", "b2" }));
    EXPECT_EQ (subMenu().getScreenPosition(),
               menu().localPointToGlobal (juce::Point<int> (menu().getWidth() + 5, 36 + 3 * 38 - 7)));

    // Click the second preset: exactly that file loads and everything closes.
    DesktopTest::moveMouse (subMenu(), presetRow (1));
    EXPECT_EQ (subMenu().hoveredIndex, 1);
    clickPreset (1);

    EXPECT_EQ (currentName(), "b2");
    EXPECT_FLOAT_EQ (parameterValue ("knob7"), 32.0f);
    EXPECT_FALSE (selector().isMenuOpen());
    EXPECT_FALSE (subMenu().isOnDesktop());
    EXPECT_EQ (selector().getOverlay(), nullptr);
    EXPECT_EQ (selector().displayName, "b2");
}

TEST_F (PresetBrowser, ARowLoadsItsOwnFileWhateverAnotherInstanceSavedMeanwhile)
{
    openCategory (3);
    ASSERT_EQ (shownPresets(), juce::StringArray ({ "b1", "b2" }));

    // Another instance saves presets that sort before everything shown: every number moves.
    writeBytes (folder().getChildFile ("0 first.rcp"), presetText ("0 first", false, "1.0"));
    writeBytes (folder().getChildFile ("Bass/a0.rcp"), presetText ("a0", false, "2.0"));

    clickPreset (0);
    EXPECT_EQ (currentName(), "b1");
    EXPECT_FLOAT_EQ (parameterValue ("knob7"), 31.0f);

    // Next time the menu opens it shows the new presets.
    openBrowser();
    EXPECT_EQ (categoryNames(), juce::StringArray ({ "0 first", "a", "Default", "User", "Bass" }));
}

TEST_F (PresetBrowser, ARowWhoseFileIsGoneAsksForAnotherWithoutBlocking)
{
    juce::StringArray asked;
    std::function<void (const juce::File&)> answer;
    wrapper().choosePresetFileAsync = [&] (const juce::File& folder, const juce::String& wildcard,
                                           std::function<void (const juce::File&)> done)
    {
        asked.add (folder.getFullPathName() + "|" + wildcard);
        answer = std::move (done);
    };

    openCategory (3);
    folder().getChildFile ("Bass/b2.rcp").deleteFile();

    clickPreset (1);
    EXPECT_EQ (asked, juce::StringArray (folder().getFullPathName() + "|*.rcp"));
    EXPECT_EQ (currentName(), "Default"); // nothing loaded while the chooser is open

    ASSERT_TRUE (answer != nullptr);
    answer (folder().getChildFile ("a.rcp"));
    EXPECT_EQ (currentName(), "a");

    // A chooser that answers after the editor closed changes nothing and touches nothing gone.
    openCategory (3);
    folder().getChildFile ("Bass/b1.rcp").deleteFile();
    clickPreset (0);
    host->wrapper.reset();
    answer (folder().getChildFile ("User/x.rcp"));
    EXPECT_EQ (currentName(), "a");
}

TEST_F (PresetBrowser, TheFrameworksChooserOpenWhenTheEditorClosesGoesWithIt)
{
    openCategory (3);
    folder().getChildFile ("Bass/b2.rcp").deleteFile();

    DesktopTest::click (subMenu(), presetRow (1));
    DesktopTest::pumpMessages (100);
    EXPECT_NE (juce::Component::getCurrentlyModalComponent(), nullptr); // the chooser, waiting

    host->wrapper.reset();
    DesktopTest::pumpMessages (100);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (currentName(), "Default");
}

TEST_F (PresetBrowser, TheHeartKeepsTheSameCategoryOpenWhereItIs)
{
    openBrowser();
    DesktopTest::click (menu(), categoryRow (2)); // User
    DesktopTest::pumpMessages (30);
    ASSERT_EQ (shownPresets(), juce::StringArray ("x"));

    // Another instance adds a favourite meanwhile: it is kept.
    writeBytes (folder().getChildFile ("Favorites.txt"), "Bass/b1.rcp\r\n");

    DesktopTest::moveMouse (subMenu(), heartOf (0));
    EXPECT_EQ (subMenu().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    const auto listBefore = subMenu().getScreenBounds();
    DesktopTest::click (subMenu(), heartOf (0));
    DesktopTest::pumpMessages (30);

    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "Bass/b1.rcp\r\nUser/x.rcp\r\n");
    EXPECT_EQ (currentName(), "Default"); // a heart never loads
    EXPECT_EQ (categoryNames(), juce::StringArray ({ "Favorites", "a", "Default", "User", "Bass" }));
    EXPECT_EQ (menu().expandedIndex, 3); // "User", one further down now
    EXPECT_EQ (shownPresets(), juce::StringArray ("x"));
    EXPECT_TRUE (subMenu().getItems()[0].isFavorite);
    EXPECT_EQ (subMenu().getScreenBounds(), listBefore); // nothing moved under the pointer

    // Un-hearting the last favourites from inside "Favorites" closes that list: it is gone.
    DesktopTest::click (menu(), categoryRow (0));
    DesktopTest::pumpMessages (30);
    ASSERT_EQ (shownPresets(), juce::StringArray ({ "b1", "x" }));
    DesktopTest::click (subMenu(), heartOf (1));
    DesktopTest::pumpMessages (30);
    EXPECT_EQ (shownPresets(), juce::StringArray ("b1"));
    DesktopTest::click (subMenu(), heartOf (0));
    DesktopTest::pumpMessages (30);
    EXPECT_EQ (categoryNames(), juce::StringArray ({ "a", "Default", "User", "Bass" }));
    EXPECT_EQ (menu().expandedIndex, -1);
    EXPECT_FALSE (subMenu().isVisible());
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "");
}

TEST_F (PresetBrowser, AHeartInAScrolledLongListLeavesTheListWhereItWas)
{
    // 2,000 presets in one folder, the current one far down.
    const auto many = folder().getChildFile ("Many");
    for (int i = 0; i < 2000; ++i)
        writeBytes (many.getChildFile (juce::String::formatted ("Preset %04d.rcp", i)), presetWithKnob7 ("", i % 100));

    const auto current = many.getChildFile ("Preset 1500.rcp");
    writeBytes (current, presetWithKnob7 (" Current_Selected_Preset=\"Preset 1500\"", 15));
    ASSERT_EQ (store().loadPresetFile (current), ProcessorPresetManager::LoadResult::loaded);

    openBrowser();
    for (int waited = 0; waited < 5000 && subMenu().selectedIndex != 1500; waited += 20)
        DesktopTest::pumpMessages (20);
    DesktopTest::pumpMessages (100); // the display's own events for the pointer's moves so far
    ASSERT_EQ (subMenu().getItems().size(), 2000u);
    ASSERT_EQ (subMenu().selectedIndex, 1500);

    // The wheel takes the list up to row 60, the pointer goes onto its heart.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = (float) (subMenu().getScrollOffset() - 60 * 32) / 50.0f;
    subMenu().getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, { 100.0f, 100.0f },
                                           juce::Time::currentTimeMillis(), wheel);
    DesktopTest::pumpMessages (30);
    ASSERT_NEAR (subMenu().getScrollOffset(), 60 * 32, 1);

    const auto offset = subMenu().getScrollOffset();
    const juce::Point<float> pointer ((float) (subMenu().getContentWidth() - 47), (float) (7 + 60 * 32 + 16 - offset));
    const auto rowUnderPointer = [&] { return subMenu().getItems()[(size_t) ((int) pointer.y + subMenu().getScrollOffset() - 7) / 32]; };
    ASSERT_EQ (rowUnderPointer().name, "Preset 0060");

    DesktopTest::moveMouse (subMenu(), pointer);
    const auto before = subMenu().getScreenBounds();
    const auto selected = subMenu().selectedIndex;

    // A click marks the preset under the pointer, and the list stays as it was: the same row
    // under the pointer, shown as a favourite now ("Favorites" appeared above).
    DesktopTest::click (subMenu(), pointer);
    DesktopTest::pumpMessages (400); // longer than the list follows a still pointer after a filling
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "Many/Preset 0060.rcp\r\n");
    EXPECT_EQ (categoryNames()[0], "Favorites");
    EXPECT_EQ (subMenu().getScrollOffset(), offset);
    EXPECT_EQ (subMenu().getScreenBounds(), before);
    EXPECT_EQ (subMenu().selectedIndex, selected);
    EXPECT_EQ (rowUnderPointer().name, "Preset 0060");
    EXPECT_TRUE (rowUnderPointer().isFavorite);

    // So a second click there takes back exactly that one.
    DesktopTest::click (subMenu(), pointer);
    DesktopTest::pumpMessages (30);
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "");
    EXPECT_EQ (subMenu().getScrollOffset(), offset);
    EXPECT_FALSE (rowUnderPointer().isFavorite);
}

TEST_F (PresetBrowser, AHeartInTheListThatCannotBeSavedSaysSo)
{
    juce::StringArray told;
    wrapper().onProblem = [&told] (const juce::String& title, const juce::String& message) { told.add (title + ": " + message); };
    ASSERT_TRUE (folder().getChildFile ("Favorites.txt").createDirectory().wasOk());

    openCategory (3);
    ASSERT_EQ (shownPresets(), juce::StringArray ({ "b1", "b2" }));
    DesktopTest::click (subMenu(), heartOf (0));
    DesktopTest::pumpMessages (30);

    // The browser steps aside for the message; nothing shows as a favourite.
    ASSERT_EQ (told.size(), 1);
    EXPECT_TRUE (told[0].startsWith ("Favorites: The favorites could not be saved")) << told[0];
    EXPECT_FALSE (selector().isMenuOpen());
    openCategory (3);
    EXPECT_FALSE (subMenu().getItems()[0].isFavorite);
    EXPECT_EQ (categoryNames(), juce::StringArray ({ "a", "Default", "User", "Bass" }));
}

TEST_F (PresetBrowser, AFolderNamedFavoritesIsAFolder)
{
    writeBytes (folder().getChildFile ("Favorites/f1.rcp"), presetText ("f1", false, "41.0"));
    writeBytes (folder().getChildFile ("Favorites/f2.rcp"), presetText ("f2", false, "42.0"));

    // Whether a category row shows the red heart (the favourites) rather than a folder.
    const auto showsHeart = [this] (int row)
    {
        const auto image = menu().createComponentSnapshot (menu().getLocalBounds(), true, 1.0f);
        const auto middle = 36 + row * 38 + 19;
        int red = 0;

        for (int y = middle - 8; y <= middle + 10; ++y)
            for (int x = 15; x <= 35; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > c.getGreen() + 80)
                    ++red;

        return red > 10;
    };

    openBrowser();
    ASSERT_EQ (categoryNames(), juce::StringArray ({ "a", "Default", "User", "Bass", "Favorites" }));
    EXPECT_FALSE (showsHeart (4));

    DesktopTest::click (menu(), categoryRow (4));
    DesktopTest::pumpMessages (30);
    ASSERT_EQ (shownPresets(), juce::StringArray ({ "f1", "f2" }));

    // A heart there: the favourites appear, and the folder the user works in stays open.
    DesktopTest::click (subMenu(), heartOf (0));
    DesktopTest::pumpMessages (30);
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "Favorites/f1.rcp\r\n");
    ASSERT_EQ (categoryNames(), juce::StringArray ({ "Favorites", "a", "Default", "User", "Bass", "Favorites" }));
    EXPECT_EQ (menu().expandedIndex, 5);
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "f1", "f2" }));
    EXPECT_TRUE (showsHeart (0));
    EXPECT_FALSE (showsHeart (5));
}

TEST_F (PresetBrowser, KeysMoveChooseGoBackAndClose)
{
    openBrowser();
    ASSERT_TRUE (menu().hasKeyboardFocus (true));

    // Down from "Default" to "User", Right opens it and hands it the keys.
    sendKey (menu(), juce::KeyPress::downKey);
    EXPECT_EQ (menu().selectedIndex, 2);
    sendKey (menu(), juce::KeyPress::rightKey);
    EXPECT_EQ (menu().expandedIndex, 2);
    EXPECT_TRUE (subMenu().hasKeyboardFocus (true));

    // Left goes back to the category list, which keeps "User" selected.
    sendKey (subMenu(), juce::KeyPress::leftKey);
    EXPECT_FALSE (subMenu().isVisible());
    EXPECT_TRUE (menu().hasKeyboardFocus (true));
    EXPECT_EQ (menu().selectedIndex, 2);

    // Down to "Bass", Right, Down to b2, Return chooses it.
    sendKey (menu(), juce::KeyPress::downKey);
    sendKey (menu(), juce::KeyPress::rightKey);
    ASSERT_EQ (shownPresets(), juce::StringArray ({ "b1", "b2" }));
    sendKey (subMenu(), juce::KeyPress::downKey);
    sendKey (subMenu(), juce::KeyPress::downKey);
    EXPECT_EQ (subMenu().selectedIndex, 1);
    sendKey (subMenu(), juce::KeyPress::returnKey);
    EXPECT_EQ (currentName(), "b2");
    EXPECT_FALSE (selector().isMenuOpen());

    // Escape closes, from either list.
    openBrowser();
    sendKey (menu(), juce::KeyPress::escapeKey);
    EXPECT_FALSE (selector().isMenuOpen());
    EXPECT_EQ (selector().getOverlay(), nullptr);

    openBrowser();
    DesktopTest::pumpMessages (30);
    subMenu().grabKeyboardFocus();
    sendKey (subMenu(), juce::KeyPress::escapeKey);
    EXPECT_FALSE (selector().isMenuOpen());
    EXPECT_EQ (currentName(), "b2");
}

TEST_F (PresetBrowser, APressOutsideOrAHiddenEditorCloses)
{
    // On the dimmed editor.
    openBrowser();
    DesktopTest::click (*host, { 20.0f, 150.0f }); // beside the menu
    DesktopTest::pumpMessages (30);
    EXPECT_FALSE (selector().isMenuOpen());

    // Anywhere else (here another window, with no overlay at all): the close timer sees the press.
    selector().overlayParent = nullptr;
    openBrowser();
    EXPECT_EQ (selector().getOverlay(), nullptr);

    juce::Component elsewhere;
    elsewhere.setSize (100, 100);
    DesktopTest::ScopedWindow elsewhereWindow (elsewhere, { 700, 500 });
    const auto press = [&elsewhere] (juce::ModifierKeys buttons)
    {
        elsewhere.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 50.0f, 50.0f }, buttons,
                                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                               juce::Time::currentTimeMillis());
    };

    // The pointer goes there first and the display's own events for that move are handled, so
    // none of them comes after the press (and lets the button go).
    DesktopTest::moveMouse (elsewhere, { 50.0f, 50.0f });
    DesktopTest::pumpMessages (60);
    ASSERT_TRUE (selector().isMenuOpen());
    press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); // held down
    DesktopTest::pumpMessages (150);
    EXPECT_FALSE (selector().isMenuOpen());
    press ({});

    // The host hides the editor's window: the menu closes too.
    openBrowser();
    host->setVisible (false);
    DesktopTest::pumpMessages (150);
    EXPECT_FALSE (selector().isMenuOpen());
    host->setVisible (true);

    // A press inside the menu keeps it open.
    openBrowser();
    DesktopTest::pressAndRelease (menu(), categoryRow (3), categoryRow (3));
    DesktopTest::pumpMessages (150);
    EXPECT_TRUE (selector().isMenuOpen());
}

TEST_F (PresetBrowser, ClosingTheEditorWithTheMenuOpenIsSafe)
{
    // Open, with the asynchronous focus, expansion and settling steps still queued, then gone.
    DesktopTest::click (selector(), { 20.0f, 10.0f });
    window.reset();
    host.reset();
    DesktopTest::pumpMessages (100);

    // And with everything settled and the preset list open.
    host = std::make_unique<HostComponent> (store());
    window = std::make_unique<DesktopTest::ScopedWindow> (*host, juce::Point<int> (50, 50));
    openBrowser();
    DesktopTest::click (menu(), categoryRow (3));
    DesktopTest::moveMouse (subMenu(), presetRow (1));
    host->wrapper.reset();
    DesktopTest::pumpMessages (100);
    SUCCEED();
}

TEST_F (PresetBrowser, PollingTouchesNoFileAndAnActionWalksAtMostOnce)
{
    DesktopTest::pumpMessages (600); // the first tick tells the name
    const auto walks = PresetListing::getNumWalks();

    // Ticks with nothing changed, and a name changed by a host's restore: no walk.
    DesktopTest::pumpMessages (1100);
    state().setProperty (store().currentPresetId, "a", nullptr);
    DesktopTest::pumpMessages (600);
    EXPECT_EQ (selector().displayName, "a");
    EXPECT_EQ (PresetListing::getNumWalks(), walks);

    // Opening the menu: at most one walk (none once the folder has settled and is unchanged).
    openBrowser();
    EXPECT_LE (PresetListing::getNumWalks(), walks + 1);
}
