// The bypass overlay: it always shows the processor's flag; BYPASS and a press on the background
// change both, presses on controls change neither.

#include "EditorTestSupport.h"

#include "GuiTestSupport.h"

TEST_F (EditorWindowTest, OverlayAndProcessorFlagAgreeAfterEveryOperation)
{
    auto& e = openInWindow();

    // Each operation, and whether the plug-in is bypassed after it.
    const struct { const char* what; std::function<void()> operation; bool bypassed; } rows[] {
        { "BYPASS", [&] { clickOn ("bypassButton"); }, true },
        { "a knob turned while bypassed", [&] { dragKnob ("thresholdKnob", 30.0f); }, true },
        { "a switch clicked while bypassed", [&] { clickOn ("sidechainToggle"); }, true },
        { "undo while bypassed", [&] { clickOn ("undoButton"); }, true },
        { "A/B while bypassed", [&] { clickOn ("stateBButton"); }, true },
        { "a press on the meter", [&] { clickOn ("inputMeter"); }, true },
        { "a press on the status line (it takes none)", [&] { clickOn ("statusLabel"); }, false },
        { "BYPASS again", [&] { clickOn ("bypassButton"); }, true },
        { "a press on the background", [&] { DesktopTest::click (e, emptyPanelPoint (e)); }, false },
        { "a press on the background when not bypassed", [&] { DesktopTest::click (e, emptyPanelPoint (e)); }, false },
        { "BYPASS", [&] { clickOn ("bypassButton"); }, true },
        { "BYPASS", [&] { clickOn ("bypassButton"); }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        row.operation();
        EXPECT_EQ (processor.bypassed.load(), row.bypassed);
        EXPECT_EQ (Access::overlayShown (e), row.bypassed);
    }
}

TEST_F (EditorTest, OverlayDarkensTheWindowOnlyWhileBypassed)
{
    auto& e = open();
    const auto before = paintToImage (e);
    e.toggleBypass();
    const auto bypassed = paintToImage (e);
    e.toggleBypass();

    EXPECT_TRUE (imagesEqual (paintToImage (e), before));

    // Away from the texts the overlay is black at 0xCC over whatever lies below.
    for (const auto point : { juce::Point<int> (20, 100), juce::Point<int> (200, 620), juce::Point<int> (300, 40) })
    {
        const auto under = before.getPixelAt (point.x, point.y);
        const auto expected = under.interpolatedWith (juce::Colours::black, 0xcc / 255.0f);
        EXPECT_TRUE (coloursNear (bypassed.getPixelAt (point.x, point.y), expected, 2)) << point.toString();
    }
}

TEST_F (EditorTest, ReopeningWhileBypassedShowsTheOverlay)
{
    open().toggleBypass();
    close();
    EXPECT_TRUE (processor.bypassed.load()) << "closing the window leaves the plug-in bypassed";

    auto& e = open();
    EXPECT_TRUE (Access::overlayShown (e));

    // Undo, redo and A/B never change the flag: it is not part of the state.
    e.switchToStateB();
    e.switchToStateA();
    EXPECT_TRUE (processor.bypassed.load());
    EXPECT_TRUE (Access::overlayShown (e));

    e.toggleBypass();
    EXPECT_FALSE (processor.bypassed.load());
    close();
    EXPECT_FALSE (Access::overlayShown (open()));
}
