#include "DesktopTestSupport.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace DesktopTest
{
    namespace
    {
        int ignoreXError (Display*, XErrorEvent*) { return 0; }

        juce::ComponentPeer* peerOf (juce::Component& target)
        {
            auto* peer = target.getPeer();
            jassert (peer != nullptr); // the component must be on a ScopedWindow
            return peer;
        }

        void deliver (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
        {
            auto* peer = peerOf (target);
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
