/*
 * Tests the button look-and-feel classes by painting a TextButton with each one into an image
 * (paintToImage) and checking exact pixels, alphas, ink bounds and fonts. Each test attaches a
 * look-and-feel through the Button wrapper, changes the button's state, colours, toggle,
 * enablement or parent, and repaints. Tests that need the pointer over a button put it in a
 * DesktopTest::ScopedWindow and move the mouse, and they skip when there is no display.
 * WithCommonFont swaps in one font so that only text placement differs between classes.
 */
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "lookandfeel/ButtonLookAndFeels.h"

namespace
{
    // The exact fills of the shared dark background when normal, hovered and pressed; tests
    // compare pixels to these with EXPECT_EQ, so any change to those fills must be matched here.
    const juce::Colour normalColour (0xFF2A2A2A), hoverColour (0xFF454545), downColour (0xFF232323);

    /** A text button of a given size using a look-and-feel, detached again before either goes. */
    struct Button
    {
        Button (juce::LookAndFeel& lookAndFeel, const juce::String& text, int width, int height)
        {
            button.setButtonText (text);
            button.setSize (width, height);
            button.setLookAndFeel (&lookAndFeel);
        }

        ~Button() { button.setLookAndFeel (nullptr); }

        // Each call paints a new image from the button's current state, so tests repaint after
        // every state change rather than reuse an earlier image.
        juce::Image paint() { return paintToImage (button); }

        juce::TextButton button;
    };

    /** Text drawn lighter than the dark background. */
    bool isLightInk (juce::Colour c) { return c.getBrightness() > 0.3f; }

    /** A class's own text drawing, but with one font for every class. */
    template <typename LookAndFeelType>
    struct WithCommonFont : LookAndFeelType
    {
        // The height argument is ignored and the same 14 px bold font is returned for every
        // wrapped class, so any shift in ink between two classes comes only from where each class
        // places its text.
        juce::Font getTextButtonFont (juce::TextButton&, int) override { return juce::Font (14.0f, juce::Font::bold); }
    };
}

TEST (ButtonLookAndFeels, DarkBackgroundShowsPressedAndNothingElseOffTheDisplay)
{
    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel compare;
    LargeButtonLookAndFeel large;

    for (juce::LookAndFeel* lookAndFeel : std::initializer_list<juce::LookAndFeel*> { &presetNav, &compare, &large })
    {
        Button b (*lookAndFeel, "<", 22, 22);
        // (2, 11) lies on the left edge, halfway down the 22 px button and clear of the centred
        // glyph, so it reads the background fill alone.
        EXPECT_EQ (b.paint().getPixelAt (2, 11), normalColour);
        EXPECT_EQ (b.paint().getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";

        b.button.setState (juce::Button::buttonDown);
        EXPECT_EQ (b.paint().getPixelAt (2, 11), downColour);
        // Put back to normal before the colour, toggle and enabled changes, so that the next check
        // shows those changes leave the normal fill as it is.
        b.button.setState (juce::Button::buttonNormal);

        // The colours the editor sets, the toggle state and the enabled state change nothing.
        b.button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF4A4A4A));
        b.button.setToggleState (true, juce::dontSendNotification);
        b.button.setEnabled (false);
        EXPECT_EQ (b.paint().getPixelAt (2, 11), normalColour);

        // Neither the colour argument nor the highlighted flag is used; the down flag is.
        juce::Image image (juce::Image::ARGB, 22, 22, true);
        // Drawn straight into a clear image so only the background is tested. The second call
        // paints over the first, and the centre shows the down colour only if the down flag alone
        // picks the fill.
        juce::Graphics g (image);
        lookAndFeel->drawButtonBackground (g, b.button, juce::Colours::red, true, false);
        EXPECT_EQ (image.getPixelAt (11, 11), normalColour);
        lookAndFeel->drawButtonBackground (g, b.button, juce::Colours::red, true, true);
        EXPECT_EQ (image.getPixelAt (11, 11), downColour);
    }
}

TEST (ButtonLookAndFeels, DarkBackgroundFollowsThePointer)
{
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "needs a display";

    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel compare;

    for (juce::LookAndFeel* lookAndFeel : std::initializer_list<juce::LookAndFeel*> { &presetNav, &compare })
    {
        Button b (*lookAndFeel, "A", 22, 22);
        // The button must sit in a real window so that moving the mouse makes isMouseOver true;
        // the window lives until the end of each loop pass.
        DesktopTest::ScopedWindow window (b.button);

        DesktopTest::moveMouse (b.button, { 11.0f, 11.0f });
        ASSERT_TRUE (b.button.isMouseOver());
        EXPECT_EQ (b.paint().getPixelAt (2, 11), hoverColour);

        b.button.setState (juce::Button::buttonDown);
        EXPECT_EQ (b.paint().getPixelAt (2, 11), downColour) << "pressed wins over hovered";

        b.button.setState (juce::Button::buttonOver);
        EXPECT_EQ (b.paint().getPixelAt (2, 11), hoverColour) << "released, pointer still over it";

        // (60, 60) is outside the 22 x 22 bounds, so the pointer has left the button.
        DesktopTest::moveMouse (b.button, { 60.0f, 60.0f });
        ASSERT_FALSE (b.button.isMouseOver());
        EXPECT_EQ (b.paint().getPixelAt (2, 11), normalColour);
    }
}

TEST (ButtonLookAndFeels, PresetButtonTextSitsTwoUnitsAboveCompareButtonText)
{
    // Same font in both, so only the placement differs.
    WithCommonFont<PresetNavButtonLookAndFeel> presetNav;
    WithCommonFont<ABButtonLookAndFeel> compare;

    for (const auto* text : { "A", "B", "<", "+" })
    {
        Button raised (presetNav, text, 22, 22), centred (compare, text, 22, 22);
        const auto raisedInk = inkBounds (raised.paint(), isLightInk);
        const auto centredInk = inkBounds (centred.paint(), isLightInk);

        ASSERT_FALSE (centredInk.isEmpty()) << text;
        // translated (0, -2) moves the compare ink two pixels up, and the two boxes must match
        // exactly, not within a tolerance.
        EXPECT_EQ (raisedInk, centredInk.translated (0, -2)) << text;
        EXPECT_NEAR (centredInk.toFloat().getCentreX(), 11.0f, 1.0f) << text << " is centred across";
    }
}

TEST (ButtonLookAndFeels, EachClassDrawsInItsOwnFont)
{
    LargeButtonLookAndFeel large;
    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel compare;
    BypassButtonLookAndFeel bypass;

    // All four pointers convert implicitly to LargeButtonLookAndFeel*, so each class derives from
    // it, and getTextButtonFont is called through that base.
    const struct { LargeButtonLookAndFeel* lookAndFeel; float height; bool bold; } cases[] {
        { &large, 13.0f, false }, { &presetNav, 20.0f, false }, { &compare, 14.0f, true }, { &bypass, 11.0f, true },
    };

    for (const auto& c : cases)
    {
        Button b (*c.lookAndFeel, "HW", 80, 40);
        // 123 is an arbitrary height; the font's height must still be the class's own.
        const auto font = c.lookAndFeel->getTextButtonFont (b.button, 123);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height) << "the height argument is ignored";
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_FALSE (font.isItalic());

        // The drawn ink has the size of the text in that font (the text colour is white; the
        // bypass look has no fill, so its ink is whatever is opaque enough).
        const auto expected = glyphInkBounds (juce::Font (c.height, c.bold ? juce::Font::bold : juce::Font::plain), "HW");
        const auto ink = inkBounds (b.paint(), [] (juce::Colour p) { return p.getAlpha() > 0x80 && isLightInk (p); });
        EXPECT_NEAR ((float) ink.getWidth(), expected.getWidth(), 1.5f) << c.height;
        EXPECT_NEAR ((float) ink.getHeight(), expected.getHeight(), 1.5f) << c.height;
    }
}

TEST (ButtonLookAndFeels, TextColourComesFromTheButtonAndDimsWhenDisabled)
{
    BypassButtonLookAndFeel bypass; // no fill: the text's own alpha can be read
    PresetNavButtonLookAndFeel presetNav;

    Button reference (bypass, "BYPASS", 70, 20);
    const auto enabled = reference.paint();

    // Disabled itself or through a parent: every pixel of the text at half its alpha (the outline
    // keeps its alpha); the preset look keeps its full background.
    for (const bool disableParent : { false, true })
    {
        juce::Component parent;
        Button b (bypass, "BYPASS", 70, 20);
        parent.addAndMakeVisible (b.button);
        (disableParent ? static_cast<juce::Component&> (parent) : b.button).setEnabled (false);

        const auto dimmed = b.paint();
        // The interior from 2 to 67 and 2 to 17 avoids the outline, whose pixels are checked on
        // their own, and each interior pixel must hold half the enabled alpha within 1.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 68; ++x)
                ASSERT_NEAR (dimmed.getPixelAt (x, y).getAlpha(), enabled.getPixelAt (x, y).getAlpha() * 0.5, 1.0)
                    << "at " << x << ", " << y << (disableParent ? " (parent disabled)" : "");
        EXPECT_EQ (dimmed.getPixelAt (0, 10), enabled.getPixelAt (0, 10)) << "the outline does not dim";

        Button nav (presetNav, "<", 22, 22);
        parent.addAndMakeVisible (nav.button);
        // In the second pass the parent is already disabled, so the nav button is disabled through
        // it and is not disabled again.
        if (! disableParent)
            nav.button.setEnabled (false);
        EXPECT_EQ (nav.paint().getPixelAt (2, 11), normalColour);
        // An empty inkBounds has width 0, so this holds only if no pixel is brighter than 0.7.
        EXPECT_LT (inkBounds (nav.paint(), [] (juce::Colour p) { return p.getBrightness() > 0.7f; }).getWidth(), 1)
            << "dimmed text is no brighter than half white over the background";
    }

    // The button's own off and on colours; a parent's colour is not inherited.
    juce::Component parent;
    // Blue set on the parent only, to show that the button's text colour lookup does not take it
    // from there.
    parent.setColour (juce::TextButton::textColourOffId, juce::Colours::blue);
    Button b (bypass, "BYPASS", 70, 20);
    parent.addAndMakeVisible (b.button);
    const auto textColourOf = [&b]
    {
        const auto image = b.paint();
        // The most opaque interior pixel is taken as the text colour, and its alpha is forced to
        // 0xFF so that anti-aliasing and dimming do not change the comparison.
        juce::Colour strongest;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 68; ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);
        return strongest.withAlpha ((juce::uint8) 0xFF);
    };

    EXPECT_EQ (textColourOf(), juce::Colours::white) << "the framework's default, not the parent's blue";
    b.button.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
    b.button.setColour (juce::TextButton::textColourOnId, juce::Colours::lime);
    EXPECT_EQ (textColourOf(), juce::Colours::red);
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (textColourOf(), juce::Colours::lime);
}

TEST (ButtonLookAndFeels, TextWiderThanTheButtonIsCutWithoutEllipsis)
{
    // Both text drawings: the long text looks exactly like a shorter start of it (one line, cut
    // after the last letter that fits, not shrunk, no dots added).
    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel compare;
    const juce::String text ("ABCDEFGH");

    // Both pointers are cast to one type so the initializer list has a single element type.
    for (LargeButtonLookAndFeel* lookAndFeel : { static_cast<LargeButtonLookAndFeel*> (&presetNav),
                                                 static_cast<LargeButtonLookAndFeel*> (&compare) })
    {
        Button cut (*lookAndFeel, text, 40, 22);
        const auto image = cut.paint();

        int matchingLength = -1;
        // Each shorter start of the text is painted at the same 40 x 22 size, and the last match
        // wins, so matchingLength is the longest start that looks exactly like the cut text, or -1
        // if none does.
        for (int length = 1; length < text.length(); ++length)
        {
            Button shorter (*lookAndFeel, text.substring (0, length), 40, 22);
            if (imagesEqual (shorter.paint(), image))
                matchingLength = length;
        }
        EXPECT_GE (matchingLength, 2) << "the letters that fit, at full size";
    }
}

TEST (ButtonLookAndFeels, BypassDrawsOnlyItsOutlineWhateverTheState)
{
    BypassButtonLookAndFeel bypass;
    Button b (bypass, {}, 70, 20);
    const auto normal = b.paint();

    const juce::Colour outline = juce::Colours::white.withAlpha ((juce::uint8) 0x80);
    EXPECT_TRUE (coloursNear (normal.getPixelAt (0, 10), outline));
    EXPECT_TRUE (coloursNear (normal.getPixelAt (35, 0), outline));
    EXPECT_TRUE (coloursNear (normal.getPixelAt (69, 10), outline));
    EXPECT_TRUE (coloursNear (normal.getPixelAt (35, 19), outline));
    EXPECT_EQ (normal.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    for (int y = 1; y < 19; ++y)
    {
        for (int x = 1; x < 69; ++x)
        {
            // Skips the 4 x 4 corner squares, where the rounded outline curves inward, and tests
            // every other inner pixel for full transparency.
            if ((x >= 5 && x < 65) || (y >= 5 && y < 15)) // away from the rounded corners
            {
                ASSERT_EQ (normal.getPixelAt (x, y).getAlpha(), 0) << "inside is not filled, at " << x << ", " << y;
            }
        }
    }

    // A red buttonColourId, pressing, toggling and disabling are each applied on top of the
    // previous ones, and each must still give the normal image.
    b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    b.button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (imagesEqual (b.paint(), normal)) << "pressed";
    b.button.setState (juce::Button::buttonNormal);
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (imagesEqual (b.paint(), normal)) << "toggled";
    b.button.setEnabled (false);
    EXPECT_TRUE (imagesEqual (b.paint(), normal)) << "disabled";

    // Sizes under one unit: nothing drawn outside, nothing negative.
    for (const auto size : { juce::Point<int> (1, 1), juce::Point<int> (0, 20), juce::Point<int> (70, 0) })
    {
        Button tiny (bypass, "BYPASS", size.x, size.y);
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        bypass.drawButtonBackground (g, tiny.button, {}, false, false);
        // Drawn into an 8 x 8 image; the rightmost ink may not pass the button's width, with 1
        // allowed when that width is 0.
        EXPECT_LE (inkBounds (image, [] (juce::Colour p) { return p.getAlpha() > 0; }).getRight(), std::max (size.x, 1));
    }
}

TEST (ButtonLookAndFeels, InfoSwitchShowsFourOpacitiesAndIgnoresItsText)
{
    InfoButtonLookAndFeel info;
    // Large enough for the "i" to cover whole pixels, so the strongest pixel shows the colour.
    Button b (info, {}, 100, 100);

    const struct { bool on, hovered; int alpha; } cases[] {
        { false, false, 0x59 }, { true, false, 0xCC }, { false, true, 0x8C }, { true, true, 0xFF },
    };

    // Created at the first hovered case and kept for the rest. The two unhovered cases come first,
    // so they are checked even when the skip below happens.
    std::unique_ptr<DesktopTest::ScopedWindow> window;
    for (const auto& c : cases)
    {
        if (c.hovered && window == nullptr)
        {
            if (! DesktopTest::hasDisplay())
                GTEST_SKIP() << "hovered looks need a display";
            window = std::make_unique<DesktopTest::ScopedWindow> (b.button);
            DesktopTest::moveMouse (b.button, { 50.0f, 50.0f });
            ASSERT_TRUE (b.button.isMouseOver());
        }

        b.button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = b.paint();
        // maxAlpha is the strongest alpha in the image: 0x59 off, 0xCC on, 0x8C off and hovered,
        // 0xFF on and hovered.
        EXPECT_EQ (maxAlpha (image), c.alpha) << "on " << c.on << ", hovered " << c.hovered;

        // Only white is drawn; the button's own text never is; down and disabled change nothing.
        EXPECT_TRUE (coloursNear (image.getPixelAt (50, 97).withAlpha ((juce::uint8) 0xFF), juce::Colours::white)) << "circle at the bottom";
        b.button.setButtonText ("XYZ");
        b.button.setEnabled (false);
        b.button.setState (juce::Button::buttonDown);
        EXPECT_TRUE (imagesEqual (b.paint(), image));
        b.button.setButtonText ({});
        b.button.setEnabled (true);
        // Undoes the text, enabled and down changes before the next case, and keeps the hover
        // state that this case set up.
        b.button.setState (c.hovered ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }
}

TEST (ButtonLookAndFeels, InfoSwitchUnderFourUnitsDrawsNothing)
{
    InfoButtonLookAndFeel info;
    // Each size has a side of at most four units, and even the on state, the most opaque look,
    // must leave every pixel fully transparent.
    for (const auto size : { juce::Point<int> (4, 20), juce::Point<int> (20, 4), juce::Point<int> (3, 3) })
    {
        Button b (info, "i", size.x, size.y);
        b.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (maxAlpha (b.paint()), 0) << size.toString();
    }
}
