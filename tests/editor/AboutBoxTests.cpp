// The about box in the real editor: opened by the logo, closable at every size, placed again on
// resize, never covered by the bypass overlay.

#include "EditorTestSupport.h"

#include "GuiTestSupport.h"

using DesktopTest::click;
using DesktopTest::pressAndRelease;

namespace
{
    /** The close mark's centre in the editor's coordinates. */
    juce::Point<float> closeMark (GuipluginAudioProcessorEditor& e, AboutDialog& dialog)
    {
        return e.getLocalPoint (&dialog, dialog.getCloseBox().getCentre());
    }

    bool insideWindow (GuipluginAudioProcessorEditor& e, AboutDialog& dialog)
    {
        return e.getLocalBounds().contains (dialog.getBoundsInParent());
    }
}

TEST_F (EditorWindowTest, LogoOpensTheAboutBoxOnReleaseInsideOnly)
{
    auto& e = openInWindow();
    auto& logo = Access::control (e, "logoButton");

    pressAndRelease (e, centreOf (logo), centreOf (logo) + juce::Point<float> (0.0f, 60.0f));
    EXPECT_EQ (Access::aboutDialog (e), nullptr) << "released outside the logo";

    click (e, centreOf (logo));
    auto* dialog = Access::aboutDialog (e);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (Access::dimmingOverlay (e)->isVisible());
    EXPECT_EQ (Access::dimmingOverlay (e)->getBounds(), e.getLocalBounds());
    EXPECT_TRUE (insideWindow (e, *dialog));

    // The close mark closes both; the next click shows the same box again.
    click (e, closeMark (e, *dialog));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (Access::dimmingOverlay (e)->isVisible());

    click (e, centreOf (logo));
    EXPECT_EQ (Access::aboutDialog (e), dialog);
    EXPECT_TRUE (dialog->isVisible());
}

TEST_F (EditorWindowTest, AboutBoxFitsAndClosesAtEverySizeAndFollowsResizing)
{
    auto& e = openInWindow();

    for (const int width : { 570, 380, 285, 190, 237, 380 })
    {
        SCOPED_TRACE (width);
        e.setSize (width, juce::roundToInt (width * 688.0 / 380.0));
        e.showAboutDialog();
        auto& dialog = *Access::aboutDialog (e);
        auto& overlay = *Access::dimmingOverlay (e);

        // Resized while open: placed again, overlay over the whole window and above BYPASS.
        const int other = width > 300 ? 200 : 500;
        e.setSize (other, juce::roundToInt (other * 688.0 / 380.0));
        EXPECT_TRUE (insideWindow (e, dialog));
        EXPECT_EQ (overlay.getBounds(), e.getLocalBounds());
        EXPECT_GT (e.getIndexOfChildComponent (&overlay), e.getIndexOfChildComponent (&Access::control (e, "bypassButton")));
        e.setSize (width, juce::roundToInt (width * 688.0 / 380.0));
        EXPECT_TRUE (insideWindow (e, dialog));

        // A click on the dimmed window (here on BYPASS, under the overlay) closes both, and
        // reaches nothing under it.
        click (e, centreOf (Access::control (e, "bypassButton")));
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (processor.bypassed.load());

        e.showAboutDialog();
        click (e, closeMark (e, dialog));
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_FALSE (overlay.isVisible());
    }
}

TEST_F (EditorTest, BypassOverlayNeverCoversAnOpenAboutBox)
{
    for (const float scale : { 0.5f, 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        auto& e = open();
        const int width = juce::roundToInt (380 * scale);
        e.setSize (width, juce::roundToInt (width * 688.0 / 380.0));
        e.showAboutDialog();
        const auto panel = Access::aboutDialog (e)->getBoundsInParent();
        const auto notBypassed = paintToImage (e);

        e.toggleBypass();
        const auto bypassed = paintToImage (e);
        e.toggleBypass();

        EXPECT_TRUE (imagesEqual (bypassed.getClippedImage (panel), notBypassed.getClippedImage (panel)));
        EXPECT_LT (bypassed.getPixelAt (2, 2).getBrightness(), notBypassed.getPixelAt (2, 2).getBrightness() + 0.001f);
        EXPECT_NE (bypassed.getPixelAt (panel.getX() - 2, panel.getCentreY()), notBypassed.getPixelAt (panel.getX() - 2, panel.getCentreY()))
            << "the overlay covers the window around the box";
    }
}
