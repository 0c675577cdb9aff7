#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Components on a real display (the virtual X display the tests run under), for the few checks
    that need the framework's live mouse state: hover looks read `Component::isMouseOver`, which
    asks the pointer itself. */
namespace DesktopTest
{
    /** Xlib's default error handler ends the process on the first X error (the framework installs
        its own quiet one only in a full application, not in a test program or a host): install a
        quiet one. Called once by the test main, and by the host-side benchmarks. */
    void installQuietXErrorHandler();

    /** True when there is a display to open windows on. */
    bool hasDisplay();

    /** Shows a component in a borderless window of its own at a fixed screen position for the life
        of the object. */
    class ScopedWindow
    {
    public:
        explicit ScopedWindow (juce::Component& content, juce::Point<int> screenPosition = { 100, 100 });
        ~ScopedWindow();

    private:
        juce::Component& content;
        JUCE_DECLARE_NON_COPYABLE (ScopedWindow)
    };

    /** Moves the pointer to a point of `target` (its own coordinates) and delivers the move to the
        framework at once, as a real pointer move would: enter/exit and move callbacks run. */
    void moveMouse (juce::Component& target, juce::Point<float> local);

    /** A left-button press and release at a point of `target`. */
    void click (juce::Component& target, juce::Point<float> local);

    /** A left-button press at `from` and its release at `to`, both in `target`'s coordinates. */
    void pressAndRelease (juce::Component& target, juce::Point<float> from, juce::Point<float> to);

    /** Runs the message loop for a while (timers, asynchronous calls, window events). */
    void pumpMessages (int milliseconds);

    /** Real input through the X server (the XTest extension): it reaches whichever window is
        under the pointer, whatever process or plug-in owns it, as a user's mouse and keys do.
        Each call returns once the server has taken the event; pump messages for it to arrive. */
    namespace RealInput
    {
        void moveTo (juce::Point<int> screen);
        void press();   // left button
        void release();
        void click (juce::Point<int> screen);
        /** Press at `from`, move there in `steps` steps, release. */
        void drag (juce::Point<int> from, juce::Point<int> to, int steps);
        /** Press and release of a key, by its X key symbol (e.g. 0xff1b for Escape). */
        void key (unsigned long keySymbol);
    }

    /** What the display shows in an area of the screen (its top-level windows, composed). */
    juce::Image grabScreen (juce::Rectangle<int> area);

    /** The number of mapped top-level windows (pop-up menus are windows of their own). */
    int countMappedTopLevelWindows();
}
