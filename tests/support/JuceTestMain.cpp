#include <gtest/gtest.h>

#include "DesktopTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
    /** The framework's GUI initialiser, once for the whole test process: parameter trees, timers
        and components need a message manager. */
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            DesktopTest::installQuietXErrorHandler();
            initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        }

        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
