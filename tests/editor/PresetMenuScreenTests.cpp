// The preset menu and its list opened from an editor anywhere on the screen: where the usual places
// (the menu under the selector, the list right of the menu) lie on the screen they are used, and
// where they do not, the windows move just enough to lie on it.

#include "PluginInstance.h"

TEST (PresetMenuOnScreen, OpensWhereItFitsAndMovesJustEnoughWhereItDoesNot)
{
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    ScopedTestHome home;
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const juce::Point<int> editorSize (380, 688);

    const struct { const char* what; juce::Point<int> editorAt; bool menuFits; bool listFitsRight; } rows[] {
        { "the top-left corner",                                 screen.getTopLeft(),                              true,  true },
        { "the editor's bottom-right corner at the screen's",    screen.getBottomRight() - editorSize,             true,  false },
        { "only the preset bar on the screen, bottom right",     screen.getBottomRight() - juce::Point<int> (250, 70), false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        PluginInstance instance (row.editorAt);
        ASSERT_EQ (instance.editor->getScreenBounds().getTopLeft(), row.editorAt);

        instance.openMenu();
        auto* menu = instance.selector().getMenu();
        ASSERT_TRUE (menu != nullptr && menu->isVisible());
        auto& list = *menu->subMenu;
        ASSERT_TRUE (list.isVisible()); // the current preset's category, opened with the menu

        const auto menuBounds = menu->getScreenBounds(), listBounds = list.getScreenBounds();
        EXPECT_TRUE (screen.contains (menuBounds)) << menuBounds.toString();
        EXPECT_TRUE (screen.contains (listBounds)) << listBounds.toString();
        EXPECT_FALSE (listBounds.intersects (menuBounds));

        const auto selector = instance.selector().getScreenBounds();
        EXPECT_EQ (menuBounds.getTopLeft() == selector.getBottomLeft() + juce::Point<int> (0, 5), row.menuFits);

        if (row.listFitsRight)
            EXPECT_EQ (listBounds.getX(), menuBounds.getRight() + 5);
        else
            EXPECT_EQ (listBounds.getRight(), menuBounds.getX() - 5);
    }
}
