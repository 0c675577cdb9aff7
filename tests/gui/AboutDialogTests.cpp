/*
 * Tests the about panel of the editor: where it is placed and how far it is scaled in any editor
 * size, the pixels it paints, the rows it takes from build definitions, the ways it is dismissed
 * (close mark, Escape, a click on the dimming overlay), and the website link, which accepts only a
 * plain https address and launches it on a release inside its bounds. Most tests call the
 * components' handlers directly with built mouse events and paint them into images off screen. The
 * tests that need a real window and pointer skip when there is no display. The Editor helper wires
 * overlay and panel so that dismissing either hides both.
 */
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "editor/AboutDialog.h"

#include <sys/utsname.h>

namespace
{
    // Compared exactly against painted pixels: the panel fill, the accent of the outline (also the
    // base of the glow hue), and the resting grey of the close mark.
    const juce::Colour panelColour (0xFF1A1A1A), accent (0xFF7ABEC1), closeGrey (0xFF888888);

    // A single left-click event at a position in the component's own coordinates, with that
    // component as both event and origin component, so handlers can be called without a window or
    // real pointer.
    juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
    }

    /** An editor-sized parent with the overlay and the panel wired as the editor wires them. */
    struct Editor
    {
        // The overlay is added before the dialog so the dialog lies above it. placeWithin runs
        // after the editor has its size, since it is given that width and height.
        Editor (int width, int height)
        {
            editor.setSize (width, height);
            editor.setVisible (true);
            overlay.setBounds (editor.getLocalBounds());
            editor.addAndMakeVisible (overlay);
            editor.addAndMakeVisible (dialog);
            dialog.placeWithin (width, height);
            // toFront (true) also asks for keyboard focus, which the Escape test through the
            // window relies on.
            dialog.toFront (true);
            // Both callbacks together mean either route, the panel's own dismissal or a click on
            // the overlay, ends with both hidden and dismissed counted once.
            dialog.onDismiss = [this] { ++dismissed; overlay.setVisible (false); };
            overlay.onClick = [this] { dialog.dismiss(); };
        }

        /** A point of the panel in the editor's coordinates (through its placement). */
        juce::Point<float> inEditor (juce::Point<float> panelPoint) { return editor.getLocalPoint (&dialog, panelPoint); }

        juce::Component editor;
        DimmingOverlay overlay;
        AboutDialog dialog;
        // Counts onDismiss calls, so a test can catch a dismissal that fires twice or not at all.
        int dismissed = 0;
    };

    /** The brightest channel value of an area of an image. */
    int brightest (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Only the red channel is read. For the grey and white text checked below it follows
        // brightness, while the bluish background glow adds less red than blue.
        int result = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                result = std::max (result, (int) image.getPixelAt (x, y).getRed());
        return result;
    }
}

TEST (AboutDialog, PlacementKeepsTheWholePanelInsideEveryEditorSize)
{
    // The expected values fit scale = min (1, (width - 20) / 340, (height - 20) / 290), with the
    // scaled 340 x 290 panel centred and its offset truncated. Example: 190 x 344 gives min (170 /
    // 340, 324 / 290) = 0.5, a 170 x 145 panel, x = 10, and y = (344 - 145) / 2 = 99.5, truncated
    // to 99.
    const struct { int width, height, x, y; float scale; } cases[] {
        { 190, 344, 10, 99, 0.5f },           // the smallest editor: half size, 10 pixels free each side
        { 285, 516, 10, 144, 265.0f / 340 },  // 0.75
        { 359, 650, 10, 180, 339.0f / 340 },  // just too narrow
        { 360, 310, 10, 10, 1.0f },           // just fits
        { 380, 688, 20, 199, 1.0f },          // the design size: centred at its pixel size
        { 381, 689, 20, 199, 1.0f },          // halves in integer division
        { 570, 1032, 115, 371, 1.0f },        // 1.5: still its pixel size
        { 1000, 200, 394, 10, 180.0f / 290 }, // a host's odd size: the height decides
    };

    for (const auto& c : cases)
    {
        const auto placement = AboutDialog::placementFor (c.width, c.height);
        EXPECT_EQ (placement.topLeft, juce::Point<int> (c.x, c.y)) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ (placement.scale, c.scale) << c.width << " x " << c.height;

        // The panel is checked in a wired editor as well as by the pure placement: its integer
        // bounds are the smallest container of the float area, and that area lies inside the
        // editor.
        Editor e (c.width, c.height);
        EXPECT_EQ (e.dialog.getBoundsInParent(), placement.area().getSmallestIntegerContainer()) << c.width << " x " << c.height;
        EXPECT_TRUE (e.editor.getLocalBounds().toFloat().contains (placement.area())) << c.width << " x " << c.height;
        // Hit-testing at the close mark's centre, mapped through the panel's transform, must find
        // the panel itself, so the overlay never covers the mark.
        EXPECT_EQ (e.editor.getComponentAt (e.inEditor (e.dialog.getCloseBox().getCentre()).roundToInt()), &e.dialog)
            << "close mark reachable at " << c.width << " x " << c.height;
    }

    // Absurd sizes still give a positive scale and no crash.
    EXPECT_GT (AboutDialog::placementFor (0, 0).scale, 0.0f);
    // A negative width must still yield a usable positive scale.
    EXPECT_GT (AboutDialog::placementFor (-50, 10).scale, 0.0f);
}

TEST (AboutDialog, PanelIsPaintedAsDesigned)
{
    AboutDialog dialog;
    // At construction the panel has its design size at the origin, before any placement.
    ASSERT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 340, 290));
    ASSERT_TRUE (dialog.logo.isValid());
    EXPECT_EQ (dialog.websiteLink.getBounds(), juce::Rectangle<int> (20, 258, 300, 24));
    EXPECT_EQ (dialog.getCloseBox(), juce::Rectangle<float> (307.0f, 12.0f, 21.0f, 21.0f));

    const auto image = paintToImage (dialog);
    // Panel colour at the very corners means the fill covers the whole rectangle, with no
    // transparent corners.
    EXPECT_EQ (image.getPixelAt (0, 0), panelColour) << "corners filled too";
    EXPECT_EQ (image.getPixelAt (339, 289), panelColour);
    EXPECT_EQ (image.getPixelAt (1, 145), accent) << "outline";
    EXPECT_EQ (image.getPixelAt (170, 1), accent);
    // The centre of the 307..328 box and two points five pixels up and to each side, on the arms
    // of the mark.
    EXPECT_EQ (image.getPixelAt (317, 22), closeGrey) << "close mark";
    EXPECT_EQ (image.getPixelAt (312, 17), closeGrey);
    EXPECT_EQ (image.getPixelAt (322, 17), closeGrey);

    // The glows lighten the panel towards their centres, in the accent's desaturated hue.
    const auto glowCentre = image.getPixelAt (68, 43), farCorner = image.getPixelAt (330, 250);
    EXPECT_GT (glowCentre.getBrightness(), farCorner.getBrightness());
    EXPECT_LT (glowCentre.getRed(), glowCentre.getBlue()) << "bluish";
    // Only the glow's base colour is checked here: the accent's hue at 40 % of its saturation and
    // half brightness, computed with the same library call.
    EXPECT_EQ (juce::Colour::fromHSV (accent.getHue(), accent.getSaturation() * 0.4f, 0.5f, 1.0f), juce::Colour (0xFF6D7F80));

    // The logo, 34 x 32 at (152, 22): the only difference a missing logo makes.
    AboutDialog noLogo;
    // With the logo cleared, every pixel that differs is gathered into one bounding rectangle. It
    // must lie inside the logo box and be more than 20 pixels wide, so the logo is drawn there and
    // nothing else depends on it.
    noLogo.logo = {};
    const auto withoutLogo = paintToImage (noLogo);
    juce::Rectangle<int> changed;
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 340; ++x)
            if (image.getPixelAt (x, y) != withoutLogo.getPixelAt (x, y))
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (152, 22, 34, 32).contains (changed)) << changed.toString();
    EXPECT_GT (changed.getWidth(), 20);

    // Separator in the accent at alpha 0x33, from x 25 to 315 at y 64.
    EXPECT_GT (image.getPixelAt (170, 64).getBlue(), image.getPixelAt (170, 66).getBlue());
    // At x 20 the separator row equals the row two below it, so the line has not begun there.
    EXPECT_EQ (image.getPixelAt (20, 64), image.getPixelAt (20, 66)) << "starts at x 25";

    // Rows from y 78, 26 apart: grey labels in (30, y, 100, 22), white values in (135, y, 200, 22);
    // the build line in a darker grey at y 186.
    for (int row = 0; row < 4; ++row)
    {
        // Example: row 2 sits at y = 78 + 52 = 130. Its label is checked near grey 0x88, its value
        // brighter than 0xE8, and the 4-pixel gap at x 131 dark.
        const int y = 78 + 26 * row;
        EXPECT_NEAR (brightest (image, { 30, y, 100, 22 }), 0x88, 8) << "label " << row;
        EXPECT_GT (brightest (image, { 135, y, 200, 22 }), 0xE8) << "value " << row;
        EXPECT_LT (brightest (image, { 131, y, 4, 22 }), 0x50) << "nothing between label and value, row " << row;
    }
    EXPECT_NEAR (brightest (image, { 30, 186, 250, 22 }), 0x66, 8) << "build line";
    EXPECT_LT (brightest (image, { 30, 210, 280, 44 }), 0x50) << "nothing between the build line and the link";
}

TEST (AboutDialog, RowsAndBuildLineComeFromTheBuild)
{
    // Each label is fixed text. Each value comes from a build definition, decoded as UTF-8 so that
    // non-ASCII credits compare equal.
    const auto rows = AboutDialog::rows();
    const AboutDialog::Row expected[] {
        { "Plugin", "LumidorV3" },
        { "Version", LUMIDOR_PROJECT_VERSION },
        { "DSP & Code", juce::CharPointer_UTF8 (LUMIDOR_EXPECTED_CREDIT_DSP_CODE) },
        { "GUI", juce::CharPointer_UTF8 (LUMIDOR_EXPECTED_CREDIT_GUI) },
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].label, expected[i].label);
        EXPECT_EQ (rows[i].value, expected[i].value);
    }

    // The architecture the binary runs on, as the system names it, not a fixed word.
    utsname system {};
    // uname reports the machine the tests run on. Only known machine names are checked against
    // their display names. Any other name skips that check but still requires the panel's field to
    // match compiledArchitecture.
    ASSERT_EQ (uname (&system), 0);
    const std::map<juce::String, juce::String> machineNames {
        { "x86_64", "x86-64" }, { "aarch64", "ARM64" }, { "arm64", "ARM64" }, { "i686", "x86" }, { "riscv64", "RISC-V 64" },
    };
    const auto machine = machineNames.find (system.machine);
    if (machine != machineNames.end())
    {
        EXPECT_EQ (AboutDialog::compiledArchitecture(), machine->second);
    }
    EXPECT_EQ (AboutDialog().buildArchitecture, AboutDialog::compiledArchitecture());

    // The link is active exactly when the build supplies a non-empty address.
    EXPECT_EQ (AboutDialog().websiteLink.isActive(), juce::String (LUMIDOR_EXPECTED_WEBSITE_URL).isNotEmpty());
}

TEST (AboutDialog, CloseMarkLightsUpUnderThePointerAndClosesOnPress)
{
    AboutDialog dialog;
    int dismissed = 0;
    // The callback checks that the panel is already hidden when it runs: hiding comes before
    // notifying.
    dialog.onDismiss = [&] { ++dismissed; EXPECT_FALSE (dialog.isVisible()) << "hidden first"; };
    dialog.setVisible (true);

    // Left and top edges inside, right and bottom edges outside.
    const struct { float x, y; bool inside; } points[] {
        { 317.5f, 22.5f, true }, { 307.0f, 12.0f, true }, { 327.9f, 32.9f, true }, { 328.0f, 20.0f, false },
        { 320.0f, 33.0f, false }, { 306.9f, 20.0f, false }, { 320.0f, 11.9f, false }, { 100.0f, 100.0f, false },
    };

    // The box is half-open, 307 to 328 on x and 12 to 33 on y. So 327.9 and 32.9 are inside, while
    // 328.0 and 33.0, like 306.9 and 11.9 on the other sides, are outside.
    for (const auto& p : points)
    {
        dialog.mouseMove (eventAt (dialog, { p.x, p.y }));
        EXPECT_EQ (dialog.closeHovered, p.inside) << p.x << ", " << p.y;
        // Hover state and paint agree: the mark's centre pixel turns white only while hovered and
        // returns to grey as soon as it is not.
        EXPECT_EQ (paintToImage (dialog).getPixelAt (317, 22), p.inside ? juce::Colours::white : closeGrey);
    }

    dialog.mouseMove (eventAt (dialog, { 317.0f, 22.0f }));
    // Leaving the panel clears the hover even though the last move was inside the mark.
    dialog.mouseExit (eventAt (dialog, { 400.0f, 22.0f }));
    EXPECT_FALSE (dialog.closeHovered) << "leaving the panel from the close mark";

    dialog.mouseDown (eventAt (dialog, { 200.0f, 100.0f }));
    EXPECT_TRUE (dialog.isVisible()) << "presses elsewhere do nothing";
    // A press at (308, 13), just inside the mark's top-left corner, dismisses exactly once.
    dialog.mouseDown (eventAt (dialog, { 308.0f, 13.0f }));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dismissed, 1);
}

TEST (AboutDialog, EscapeClosesOtherKeysPassOn)
{
    AboutDialog dialog;
    int dismissed = 0;
    dialog.onDismiss = [&] { ++dismissed; };
    dialog.setVisible (true);

    // Keys other than Escape return false, so they pass on to the parent. Escape is consumed,
    // hides the panel and dismisses once.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dismissed, 1);

    // Without an onDismiss nothing breaks.
    AboutDialog bare;
    bare.setVisible (true);
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (bare.isVisible());
}

TEST (AboutDialog, OverlayDimsAndAClickOnItClosesTheBoxToo)
{
    Editor e (380, 688);
    const auto image = paintToImage (e.overlay);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0x80000000));
    EXPECT_EQ (image.getPixelAt (379, 687), juce::Colour (0x80000000));

    // The press runs the overlay's onClick, which dismisses the dialog. The dialog's onDismiss
    // then hides the overlay, so the count is one.
    e.overlay.mouseDown (eventAt (e.overlay, { 5.0f, 5.0f }));
    EXPECT_FALSE (e.overlay.isVisible());
    EXPECT_FALSE (e.dialog.isVisible());
    EXPECT_EQ (e.dismissed, 1);

    // Without an onClick the overlay still hides itself.
    DimmingOverlay bare;
    bare.setVisible (true);
    bare.mouseDown (eventAt (bare, {}));
    EXPECT_FALSE (bare.isVisible());
}

TEST (AboutDialog, ClosableWithThePointerAtEveryEditorSize)
{
    // Real pointer and key events go through a desktop window here, so the test is skipped when no
    // display is present.
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "needs a display";

    for (const auto size : { juce::Point<int> (190, 344), juce::Point<int> (285, 516), juce::Point<int> (380, 688),
                             juce::Point<int> (570, 1032) })
    {
        // Close mark: hover lights it, a press closes box and overlay.
        {
            Editor e (size.x, size.y);
            DesktopTest::ScopedWindow window (e.editor, { 0, 0 });
            const auto closeMark = e.inEditor (e.dialog.getCloseBox().getCentre());
            DesktopTest::moveMouse (e.editor, closeMark);
            EXPECT_TRUE (e.dialog.closeHovered) << size.toString();
            DesktopTest::click (e.editor, closeMark);
            EXPECT_FALSE (e.dialog.isVisible()) << size.toString();
            EXPECT_FALSE (e.overlay.isVisible()) << size.toString();
        }
        // A click on the dimmed area outside the panel closes both as well.
        {
            Editor e (size.x, size.y);
            DesktopTest::ScopedWindow window (e.editor, { 0, 0 });
            // A point three pixels from the bottom-left corner lies outside the panel at all four
            // sizes, since the smallest panel starts at x 10.
            DesktopTest::click (e.editor, { 3.0f, (float) size.y - 3.0f });
            EXPECT_FALSE (e.dialog.isVisible()) << size.toString();
            EXPECT_FALSE (e.overlay.isVisible()) << size.toString();
            EXPECT_EQ (e.dismissed, 1);
        }
        // Escape, delivered to the focused panel.
        {
            Editor e (size.x, size.y);
            DesktopTest::ScopedWindow window (e.editor, { 0, 0 });
            e.dialog.setVisible (false);
            e.dialog.setVisible (true); // showing takes the keyboard focus
            // Messages are pumped before checking focus, because the focus change may arrive
            // asynchronously.
            DesktopTest::pumpMessages (20);
            ASSERT_TRUE (e.dialog.hasKeyboardFocus (false)) << size.toString();
            // The key goes through the window's peer rather than keyPressed, so the routing to the
            // focused panel is exercised too.
            e.editor.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_FALSE (e.dialog.isVisible()) << size.toString();
            EXPECT_FALSE (e.overlay.isVisible()) << size.toString();
        }
    }
}

TEST (AboutDialog, OnlyAPlainHttpsAddressIsALink)
{
    // Accepted: the https scheme in any case, a host with subdomains, a numeric port, and paths,
    // queries and fragments using the listed punctuation. Rejected: other or missing schemes, an
    // empty host or one starting with a dot or hyphen, a non-numeric port, spaces, shell
    // characters, quotes, backslashes, brackets, braces, pipes, carets, control characters and
    // non-ASCII hosts.
    const struct { const char* address; bool safe; } cases[] {
        { "https://example.org", true },
        { "HTTPS://Example.org/", true },
        { "https://example.org/path/page.html?q=1&x=y#part", true },
        { "https://example.org:8443/a-b_c~d/%7Euser", true },
        { "https://sub.example.org/(x)*+,;='!@", true },
        { "", false },
        { "example.org", false },
        { "http://example.org", false },
        { "ftp://example.org", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https:///path", false },
        { "https://.example.org", false },
        { "https://-example.org", false },
        { "https://example.org:80a/", false },
        { "https://exa mple.org", false },
        { "https://example.org/ page", false },
        { "https://example.org/$(reboot)", false },
        { "https://example.org/`id`", false },
        { "https://example.org/\"quoted\"", false },
        { "https://example.org/back\\slash", false },
        { "https://example.org/<tag>", false },
        { "https://example.org/{x}|^", false },
        { "https://example.org/\nline", false },
        { "https://ex\xc3\xa4mple.org", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AboutDialog::WebsiteLink::isSafeWebAddress (juce::CharPointer_UTF8 (c.address)), c.safe) << c.address;

    // The 20-character prefix plus 1980 gives 2000 characters, which are accepted. One more
    // character is rejected.
    EXPECT_TRUE (AboutDialog::WebsiteLink::isSafeWebAddress ("https://example.org/" + juce::String::repeatedString ("a", 1980)));
    EXPECT_FALSE (AboutDialog::WebsiteLink::isSafeWebAddress ("https://example.org/" + juce::String::repeatedString ("a", 1981)));
}

TEST (AboutDialog, LinkOpensOnReleaseInsideThroughTheLauncher)
{
    AboutDialog dialog;
    auto& link = dialog.websiteLink;
    std::vector<juce::String> launched;
    // The launcher is replaced, so the test records each URL it would open instead of opening
    // anything.
    link.launch = [&] (const juce::URL& url) { launched.push_back (url.toString (true)); };

    // Opening depends on both a press inside and the position of the release, so each check pairs
    // a press at the middle with a release at p.
    const auto release = [&] (juce::Point<float> p)
    {
        link.mouseDown (eventAt (link, { 150.0f, 12.0f }));
        link.mouseUp (eventAt (link, p));
    };

    // Inert without an address (the build's default) and for an unsafe one.
    for (const auto* address : { "", "http://example.org", "https://example.org/$(reboot)" })
    {
        // Inactive means no launch, nothing painted (maximum alpha 0) and the normal cursor.
        link.setAddress (address);
        EXPECT_FALSE (link.isActive()) << address;
        release ({ 150.0f, 12.0f });
        EXPECT_TRUE (launched.empty()) << address;
        EXPECT_EQ (maxAlpha (paintToImage (link)), 0) << "the row is empty for " << address;
        EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }

    link.setAddress ("https://example.org/lumidor/");
    EXPECT_TRUE (link.isActive());
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    link.mouseDown (eventAt (link, { 150.0f, 12.0f }));
    EXPECT_TRUE (launched.empty()) << "a press alone opens nothing";

    // The 300 x 24 bounds are half-open. A release at (299.9, 23.9) opens, while x 300, y 24 or
    // any negative coordinate do not.
    const struct { float x, y; bool opens; } releases[] {
        { 150.0f, 12.0f, true }, { 0.0f, 0.0f, true }, { 299.9f, 23.9f, true },
        { 300.0f, 12.0f, false }, { 150.0f, 24.0f, false }, { -0.5f, 12.0f, false }, { 150.0f, -40.0f, false },
    };
    for (const auto& r : releases)
    {
        launched.clear();
        release ({ r.x, r.y });
        ASSERT_EQ (launched.size(), r.opens ? 1u : 0u) << r.x << ", " << r.y;
        if (r.opens)
        {
            EXPECT_EQ (launched.front(), "https://example.org/lumidor/");
        }
    }

    // Shown in capitals without the scheme, at 70 % of the accent's opacity when not hovered.
    const auto image = paintToImage (link);
    EXPECT_GT (inkBounds (image, [] (juce::Colour p) { return p.getAlpha() > 0; }).getWidth(), 60);
    // 70 % of 0xFF is 178.5, so the unhovered alpha peaks at no more than 0xB2 and, after
    // antialiasing, at no less than 0xA0.
    EXPECT_LE (maxAlpha (image), 0xB2);
    EXPECT_GE (maxAlpha (image), 0xA0);
}

TEST (AboutDialog, LinkIsBrighterUnderThePointer)
{
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "needs a display";

    AboutDialog dialog;
    dialog.websiteLink.setAddress ("https://example.org");
    dialog.websiteLink.launch = [] (const juce::URL&) {};
    DesktopTest::ScopedWindow window (dialog);

    DesktopTest::moveMouse (dialog.websiteLink, { 150.0f, 12.0f });
    ASSERT_TRUE (dialog.websiteLink.isMouseOver());
    // Hovered, the link must exceed 0xB2 + 0x20 = 0xD2. Moving the pointer off it brings the alpha
    // back within the resting 0xB2.
    EXPECT_GT (maxAlpha (paintToImage (dialog.websiteLink)), 0xB2 + 0x20);

    DesktopTest::moveMouse (dialog.websiteLink, { 150.0f, -30.0f });
    EXPECT_LE (maxAlpha (paintToImage (dialog.websiteLink)), 0xB2);
}
