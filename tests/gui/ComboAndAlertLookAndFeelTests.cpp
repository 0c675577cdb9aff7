/*
 * Checks the look-and-feels for the oversampling combo box and the save-preset alert. It first
 * reads their colour tables and fonts as plain lookups, then builds real components, attaches a
 * look-and-feel, renders them with paintToImage and probes single pixels against the table
 * colours. coloursNear is used where antialiasing blends an edge. Each painting case detaches the
 * look-and-feel again at its end, and the alert tests skip themselves when no display is
 * available.
 */
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "lookandfeel/ButtonLookAndFeels.h"
#include "lookandfeel/ComboAndAlertLookAndFeels.h"

namespace
{
    // Fill colour expected wherever the box is painted with nothing over it; the table's combo
    // background must match it.
    const juce::Colour boxColour (0xFF1A1A1A);
    // Arrow colour of the table (alpha 0xB2) as a Colour, so it can be blended over boxColour
    // below.
    const juce::Colour translucentWhite = juce::Colours::white.withAlpha ((juce::uint8) 0xB2);

    /** The oversampling box as the editor builds it: filled, then given the look-and-feel. */
    struct OversamplingBox
    {
        explicit OversamplingBox (juce::LookAndFeel& lookAndFeel)
        {
            // Ids start at 1, so the items get ids 1 to 4 and id 3 selects "4x".
            box.addItemList ({ "1x", "2x", "4x", "8x" }, 1);
            box.setSelectedId (3, juce::dontSendNotification);
            parent.addAndMakeVisible (box);
            // Set only after the box has a parent, so the tests see the box the same way the
            // editor's order of calls leaves it.
            box.setLookAndFeel (&lookAndFeel);
            box.setBounds (0, 0, 50, 22);
            parent.setSize (50, 22);
        }

        // Clears the box's reference to the look-and-feel, which each test declares first so that
        // it outlives this struct.
        ~OversamplingBox() { box.setLookAndFeel (nullptr); }

        // Relies on the box's first child being its text label; the checks on text, font and
        // colour read this label.
        juce::Label& label() { return *dynamic_cast<juce::Label*> (box.getChildComponent (0)); }

        juce::Component parent;
        juce::ComboBox box;
    };
}

TEST (ComboAndAlertLookAndFeels, ColourTables)
{
    OVXComboLookAndFeel combo;
    DarkAlertLookAndFeel alert;

    // Each row names a look-and-feel, a colour id and the ARGB value its own table must return,
    // with no component involved.
    const struct { juce::LookAndFeel* lookAndFeel; int id; juce::uint32 argb; } cases[] {
        { &combo, juce::ComboBox::backgroundColourId, 0xFF1A1A1A },
        { &combo, juce::ComboBox::textColourId, 0xFFFFFFFF },
        { &combo, juce::ComboBox::outlineColourId, 0xFF444444 },
        { &combo, juce::ComboBox::arrowColourId, 0xB2FFFFFF },
        { &combo, juce::PopupMenu::backgroundColourId, 0xFF1A1A1A },
        { &combo, juce::PopupMenu::textColourId, 0xFFFFFFFF },
        { &combo, juce::PopupMenu::highlightedBackgroundColourId, 0xFF444444 },
        { &combo, juce::PopupMenu::highlightedTextColourId, 0xFFFFFFFF },
        { &alert, juce::AlertWindow::backgroundColourId, 0xFF1A1A1A },
        { &alert, juce::AlertWindow::textColourId, 0xFFFFFFFF },
        { &alert, juce::AlertWindow::outlineColourId, 0xFF444444 },
        { &alert, juce::TextEditor::backgroundColourId, 0xFF2A2A2A },
        { &alert, juce::TextEditor::textColourId, 0xFFFFFFFF },
        { &alert, juce::TextEditor::outlineColourId, 0xFF555555 },
        { &alert, juce::TextEditor::focusedOutlineColourId, 0xFF888888 },
        { &alert, juce::TextButton::buttonColourId, 0xFF3A3A3A },
        { &alert, juce::TextButton::textColourOffId, 0xFFFFFFFF },
        { &alert, juce::TextButton::textColourOnId, 0xFFFFFFFF },
    };

    // The id is printed in hex on failure so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ (c.lookAndFeel->findColour (c.id).getARGB(), c.argb) << std::hex << "colour id 0x" << c.id;
}

TEST (ComboAndAlertLookAndFeels, Fonts)
{
    OVXComboLookAndFeel combo;
    DarkAlertLookAndFeel alert;
    juce::ComboBox box;

    // Each font comes straight from the look-and-feel call the framework makes while painting.
    const struct { const char* name; juce::Font font; float height; bool bold; } cases[] {
        { "combo box", combo.getComboBoxFont (box), 12.0f, false },
        { "alert title", alert.getAlertWindowTitleFont(), 17.0f, true },
        { "alert message", alert.getAlertWindowMessageFont(), 14.0f, false },
        { "alert window", alert.getAlertWindowFont(), 14.0f, false },
    };

    // A default-constructed Font supplies the expected typeface, so every font must keep the
    // default face and only change height and weight.
    const auto defaultFace = juce::Font().getTypefaceName();
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.name;
        EXPECT_EQ (c.font.isBold(), c.bold) << c.name;
        EXPECT_FALSE (c.font.isItalic()) << c.name;
        EXPECT_EQ (c.font.getTypefaceName(), defaultFace) << c.name;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), 0.0f) << c.name;
    }
}

TEST (ComboAndAlertLookAndFeels, OversamplingBoxDrawsAFilledBoxWithATriangleAndItsText)
{
    OVXComboLookAndFeel lookAndFeel;
    OversamplingBox b (lookAndFeel);

    // The label sits 4 pixels in from the left and is 32 wide, so it ends at x 36, ahead of the
    // arrow that starts at x 34.
    EXPECT_EQ (b.label().getBounds(), juce::Rectangle<int> (4, 0, 32, 22));
    EXPECT_FLOAT_EQ (b.label().getFont().getHeight(), 12.0f);
    EXPECT_FALSE (b.label().getFont().isBold());
    EXPECT_EQ (b.label().findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (b.label().getText(), "4x");

    const auto image = paintToImage (b.box);
    // The corner pixel stays fully transparent only if the fill has rounded corners.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    // A pixel on the top edge and one on the right edge show the fill colour, so no outline is
    // drawn even though the table defines an outline colour.
    EXPECT_EQ (image.getPixelAt (25, 0), boxColour) << "no outline";
    EXPECT_TRUE (coloursNear (image.getPixelAt (49, 11), boxColour)) << "no outline";
    EXPECT_EQ (image.getPixelAt (2, 11), boxColour);

    // Triangle (34, 8), (44, 8), (39, 14): translucent white over the box, point down.
    const auto arrow = boxColour.overlaidWith (translucentWhite);
    // The arrow's pixel is printed on failure because its blended colour is the likeliest to
    // drift.
    EXPECT_TRUE (coloursNear (image.getPixelAt (39, 9), arrow)) << image.getPixelAt (39, 9).toDisplayString (true);
    EXPECT_TRUE (coloursNear (image.getPixelAt (36, 8), arrow));
    EXPECT_TRUE (coloursNear (image.getPixelAt (42, 8), arrow));
    EXPECT_EQ (image.getPixelAt (39, 15), boxColour);
    // At y 12 the triangle spans only about x 37 to 41, so x 35 lies outside its slope.
    EXPECT_EQ (image.getPixelAt (35, 12), boxColour) << "narrows towards the point";
    // The triangle ends at x 44, so x 45 is already fill.
    EXPECT_EQ (image.getPixelAt (45, 11), boxColour) << "6 units from the right edge";

    // The text is white and stays left of the triangle.
    bool sawText = false;
    // Any pixel brighter than 0.9 outside the triangle's bounding box counts as text and must fall
    // in the label's columns 4 to 35.
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 50; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.9f && ! (x >= 34 && x <= 44 && y >= 8 && y <= 14))
            {
                sawText = true;
                EXPECT_TRUE (x >= 4 && x < 36) << x << ", " << y;
            }
    EXPECT_TRUE (sawText);

    // Pressing the box changes nothing.
    juce::Image up (juce::Image::ARGB, 50, 22, true), down (juce::Image::ARGB, 50, 22, true);
    {
        juce::Graphics g (up);
        // Both drawings use the same box and button area; only the isButtonDown flag differs.
        lookAndFeel.drawComboBox (g, 50, 22, false, 30, 0, 20, 22, b.box);
    }
    {
        juce::Graphics g (down);
        lookAndFeel.drawComboBox (g, 50, 22, true, 30, 0, 20, 22, b.box);
    }
    // ASSERT stops at the first mismatch instead of reporting up to 1100 failing pixels.
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ (up.getPixelAt (x, y), down.getPixelAt (x, y));
}

// The first block sets colours on the parent, and one outline colour on the box, and expects the
// table's values; the second sets them on the box itself and expects those to be painted.
TEST (ComboAndAlertLookAndFeels, ColoursOnTheBoxWinOverTheTableAndTheParentsDoNotCount)
{
    OVXComboLookAndFeel lookAndFeel;

    {
        // Each block builds its own box, so colours set in the first cannot leak into the second.
        OversamplingBox b (lookAndFeel);
        b.parent.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red);
        b.parent.setColour (juce::ComboBox::arrowColourId, juce::Colours::red);
        b.parent.setColour (juce::ComboBox::textColourId, juce::Colours::red);
        b.box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
        b.box.resized(); // the text colour is taken when the text is placed
        const auto image = paintToImage (b.box);
        EXPECT_EQ (image.getPixelAt (2, 11), boxColour);
        EXPECT_EQ (image.getPixelAt (25, 0), boxColour) << "no outline, whatever its colour";
        EXPECT_TRUE (coloursNear (image.getPixelAt (39, 9), boxColour.overlaidWith (translucentWhite)));
        EXPECT_EQ (b.label().findColour (juce::Label::textColourId), juce::Colours::white);
    }
    {
        OversamplingBox b (lookAndFeel);
        b.box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::blue);
        b.box.setColour (juce::ComboBox::arrowColourId, juce::Colours::lime);
        b.box.setColour (juce::ComboBox::textColourId, juce::Colours::yellow);
        b.box.resized();
        const auto image = paintToImage (b.box);
        // Exact equality works here because opaque lime drawn over the blue fill leaves no blend.
        EXPECT_EQ (image.getPixelAt (2, 11), juce::Colours::blue);
        EXPECT_EQ (image.getPixelAt (39, 9), juce::Colours::lime);
        EXPECT_EQ (b.label().findColour (juce::Label::textColourId), juce::Colours::yellow);
    }
}

// The alert must look the same for every icon type, so the same checks run for three icons.
TEST (ComboAndAlertLookAndFeels, AlertIsADarkRoundedBoxWithAGreyEdgeAndNoIcon)
{
    // Skipping rather than failing keeps headless runs green.
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "the framework's alert window lays itself out on a display";

    DarkAlertLookAndFeel lookAndFeel;

    for (const auto icon : { juce::MessageBoxIconType::NoIcon, juce::MessageBoxIconType::WarningIcon,
                             juce::MessageBoxIconType::QuestionIcon })
    {
        // As the save dialog builds it: look-and-feel set right after construction.
        juce::AlertWindow alert ("Save Preset", "Enter a name for the preset:", icon);
        // Set before any controls are added, so the editor and buttons are created under this
        // look-and-feel.
        alert.setLookAndFeel (&lookAndFeel);
        alert.addTextEditor ("name", "My preset");
        alert.addButton ("Save", 1);
        alert.addButton ("Cancel", 0);

        const auto image = paintToImage (alert);
        const int w = image.getWidth(), h = image.getHeight();
        ASSERT_GT (w, 100);

        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner left unpainted";
        // Mid-points of the top, left and right edges must carry the outline colour; the right
        // edge goes through coloursNear because it is antialiased.
        EXPECT_EQ (image.getPixelAt (w / 2, 0), juce::Colour (0xFF444444)) << "edge";
        EXPECT_EQ (image.getPixelAt (0, h / 2), juce::Colour (0xFF444444)) << "edge";
        EXPECT_TRUE (coloursNear (image.getPixelAt (w - 1, h / 2), juce::Colour (0xFF444444))) << "edge";
        // Two pixels inside the edge is already the dark fill.
        EXPECT_EQ (image.getPixelAt (2, h / 2), boxColour);

        // No icon: the framework's icons are coloured and cover the top left; above the text
        // field everything is a grey (the box, its edge, white text).
        auto* field = alert.getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        // Every pixel from the top down to 14 rows above the text field must have equal red, green
        // and blue; transparent corners pass as 0, 0, 0.
        for (int y = 0; y < field->getY() - 14; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                ASSERT_TRUE (p.getRed() == p.getGreen() && p.getGreen() == p.getBlue()) << "icon at " << x << ", " << y;
            }

        // More than 20 pure white pixels in the same band show that the title or message text was
        // drawn in white.
        int whitePixels = 0;
        for (int y = 0; y < field->getY() - 14; ++y)
            for (int x = 0; x < w; ++x)
                whitePixels += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
        EXPECT_GT (whitePixels, 20);

        // The text field and the buttons in the table's colours.
        EXPECT_EQ (image.getPixelAt (field->getRight() - 4, field->getBounds().getCentreY()), juce::Colour (0xFF2A2A2A));
        EXPECT_FLOAT_EQ (field->getFont().getHeight(), 14.0f);
        juce::TextButton* save = nullptr;
        // The Save button is found among the alert's children by its text.
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Save")
                save = button;
        ASSERT_NE (save, nullptr);
        // Alpha is forced to 255 so only the button's red, green and blue are compared.
        EXPECT_EQ (image.getPixelAt (save->getX() + 4, save->getBounds().getCentreY()).withAlpha ((juce::uint8) 0xFF),
                   juce::Colour (0xFF3A3A3A));

        // Not reached when an ASSERT above fails, since that returns from the test early.
        alert.setLookAndFeel (nullptr);
    }
}

TEST (ComboAndAlertLookAndFeels, FocusedTextFieldShowsALightOutline)
{
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "keyboard focus needs a display";

    DarkAlertLookAndFeel lookAndFeel;
    juce::AlertWindow alert ("Save Preset", "Enter a name for the preset:", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (&lookAndFeel);
    alert.addTextEditor ("name", "My preset");
    alert.addButton ("Save", 1);
    // Puts the alert on the desktop, since keyboard focus can only be taken by a component that is
    // on screen.
    DesktopTest::ScopedWindow window (alert);

    auto* field = alert.getTextEditor ("name");
    field->grabKeyboardFocus();
    // Lets the focus change be delivered before it is checked.
    DesktopTest::pumpMessages (50);
    // Passing true also counts focus held by a child of the field.
    ASSERT_TRUE (field->hasKeyboardFocus (true));

    const auto image = paintToImage (*field);
    // The leftmost pixel shows the focused outline colour from the table; 4 pixels in from the
    // right is still the field background.
    EXPECT_EQ (image.getPixelAt (0, field->getHeight() / 2), juce::Colour (0xFF888888));
    EXPECT_EQ (image.getPixelAt (field->getWidth() - 4, field->getHeight() / 2), juce::Colour (0xFF2A2A2A));
    alert.setLookAndFeel (nullptr);
}
