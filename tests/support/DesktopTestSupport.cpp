/*
 * Lets UI tests drive and inspect a real X11 desktop. ScopedWindow puts a component on screen, and
 * the mouse helpers hand events straight to that component's peer. RealInput instead injects
 * pointer and key events through the XTest extension on a private display connection, syncing
 * after each so the server has handled it. grabScreen reads pixels back from the root window, and
 * countMappedTopLevelWindows counts the viewable top-level windows. pumpMessages lets the
 * framework react in between.
 */
#include "DesktopTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace DesktopTest
{
    namespace
    {
        // Returning 0 makes Xlib ignore the error instead of running its default handler, which
        // ends the process.
        int ignoreXError (Display*, XErrorEvent*) { return 0; }

        /** A connection of its own for real input and screen grabs (the framework's is its own). */
        Display* display()
        {
            // Opened once on first use and kept for the whole process. It is null when no display
            // opens, and then every caller below does nothing or returns an empty result.
            static Display* const connection = XOpenDisplay (nullptr);
            return connection;
        }

        void sync()
        {
            // XSync flushes the queued requests and waits until the server has processed them, so
            // injected input is handled before the next step runs.
            if (auto* d = display())
                XSync (d, False);
        }

        juce::ComponentPeer* peerOf (juce::Component& target)
        {
            auto* peer = target.getPeer();
            jassert (peer != nullptr); // the component must be on a ScopedWindow
            return peer;
        }

        // The point goes from target-local to screen coordinates, then to the peer component's
        // coordinates, which is what the peer expects. The desktop mouse position is moved too, so
        // code that reads the current position agrees with the event.
        void deliver (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
        {
            auto* peer = peerOf (target);
            // A jassert does nothing in release builds, so a component that is not on the desktop
            // simply gets no event.
            if (peer == nullptr)
                return;

            const auto screen = target.localPointToGlobal (local);
            juce::Desktop::setMousePosition (screen.roundToInt());
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->getComponent().getLocalPoint (nullptr, screen), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        }
    }

    void installQuietXErrorHandler()
    {
        XSetErrorHandler (ignoreXError);
    }

    bool hasDisplay()
    {
        // Both conditions are needed: a DISPLAY variable that is set and non-empty, and a primary
        // display known to the framework.
        const char* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0
               && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    ScopedWindow::ScopedWindow (juce::Component& c, juce::Point<int> screenPosition)
        : content (c)
    {
        content.setTopLeftPosition (screenPosition);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);
        // Gives the window 30 ms of message handling to be mapped and painted before a test acts
        // on it.
        pumpMessages (30);
    }

    ScopedWindow::~ScopedWindow()
    {
        content.removeFromDesktop();
    }

    void moveMouse (juce::Component& target, juce::Point<float> local)
    {
        deliver (target, local, juce::ModifierKeys::currentModifiers.withoutMouseButtons());
    }

    void pressAndRelease (juce::Component& target, juce::Point<float> from, juce::Point<float> to)
    {
        // Sends four events in order: a move at from, a press there, a drag to to, then a release.
        // When from equals to, this is a plain click.
        const auto noButtons = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        deliver (target, from, noButtons);
        deliver (target, from, noButtons.withFlags (juce::ModifierKeys::leftButtonModifier));
        deliver (target, to, noButtons.withFlags (juce::ModifierKeys::leftButtonModifier));
        deliver (target, to, noButtons);
    }

    void click (juce::Component& target, juce::Point<float> local)
    {
        pressAndRelease (target, local, local);
    }

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

namespace DesktopTest::RealInput
{
    void moveTo (juce::Point<int> screen)
    {
        if (auto* d = display())
            XTestFakeMotionEvent (d, -1, screen.x, screen.y, CurrentTime);
        sync();
    }

    void press()
    {
        if (auto* d = display())
            XTestFakeButtonEvent (d, 1, True, CurrentTime);
        sync();
    }

    void release()
    {
        if (auto* d = display())
            XTestFakeButtonEvent (d, 1, False, CurrentTime);
        sync();
    }

    void click (juce::Point<int> screen)
    {
        moveTo (screen);
        press();
        release();
    }

    // The pointer moves in even steps. From (0,0) to (100,0) in 4 steps it visits x = 25, 50, 75
    // and 100, pumping 10 ms after each move so the application sees every drag. With steps at 0
    // it presses and releases at from.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        moveTo (from);
        press();
        for (int i = 1; i <= steps; ++i)
        {
            moveTo (from + (to - from) * i / steps);
            pumpMessages (10);
        }
        release();
    }

    void key (unsigned long keySymbol)
    {
        if (auto* d = display())
        {
            // Finds the keycode for the keysym, then sends a press and a release back to back.
            const auto code = XKeysymToKeycode (d, (KeySym) keySymbol);
            XTestFakeKeyEvent (d, code, True, CurrentTime);
            XTestFakeKeyEvent (d, code, False, CurrentTime);
        }
        sync();
    }
}

namespace DesktopTest
{
    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        auto* d = display();
        if (d == nullptr || area.isEmpty())
            return {};

        const auto root = DefaultRootWindow (d);
        XWindowAttributes rootAttributes {};
        XGetWindowAttributes (d, root, &rootAttributes);
        // The area is clipped to the root window first, because XGetImage rejects rectangles
        // outside the window.
        area = area.getIntersection ({ 0, 0, rootAttributes.width, rootAttributes.height });
        if (area.isEmpty())
            return {};

        XImage* grabbed = XGetImage (d, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                     (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (grabbed == nullptr)
            return {};

        // Scales one masked colour field to 0..255. It finds the mask's lowest set bit, shifts the
        // field down and scales by the field's maximum. For mask 0xF800, the shift is 11 and the
        // maximum 31, so a field of 16 gives 16*255/31 = 131.
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            if (mask == 0)
                return (juce::uint8) 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            const auto maximum = mask >> shift;
            return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
        };

        // The image is not cleared, because the loop below writes every pixel.
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (grabbed, x, y);
                image.setPixelAt (x, y, juce::Colour (channel (pixel, grabbed->red_mask), channel (pixel, grabbed->green_mask),
                                                      channel (pixel, grabbed->blue_mask)));
            }

        XDestroyImage (grabbed);
        return image;
    }

    int countMappedTopLevelWindows()
    {
        auto* d = display();
        if (d == nullptr)
            return 0;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // On failure XQueryTree returns 0 and no child list is allocated, so nothing needs
        // freeing.
        if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
            return 0;

        int mapped = 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            // Only children of the root whose map state is IsViewable are counted.
            if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                ++mapped;
        }

        if (children != nullptr)
            XFree (children);
        return mapped;
    }
}
