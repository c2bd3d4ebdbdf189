/*
 * Sends XTest pointer events in two ways: XTestPointer uses the toolkit's connection from the
 * caller's thread, while XTestPointerHand plays a list of steps over a second connection from its
 * own thread. The atomic m_done tells the caller's thread when the hand has finished.
 */
#include "x_test_pointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <chrono>

namespace ulvo::testing
{

namespace
{

Display* toolkitDisplay()
{
    return gdk_x11_get_default_xdisplay();
}

} // namespace

bool XTestPointer::available()
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return toolkitDisplay() != nullptr &&
           XTestQueryExtension(toolkitDisplay(), &event, &error, &major, &minor);
}

void XTestPointer::moveTo(int x, int y)
{
    XTestFakeMotionEvent(toolkitDisplay(), -1, x, y, CurrentTime);
    XFlush(toolkitDisplay());
}

void XTestPointer::press(unsigned button)
{
    XTestFakeButtonEvent(toolkitDisplay(), button, True, CurrentTime);
    XFlush(toolkitDisplay());
}

void XTestPointer::release(unsigned button)
{
    XTestFakeButtonEvent(toolkitDisplay(), button, False, CurrentTime);
    XFlush(toolkitDisplay());
}

void XTestPointer::sync()
{
    // Waits for a round trip to the server; False keeps the events already queued for the toolkit.
    XSync(toolkitDisplay(), False);
}

// The connection is opened here, so the thread makes no Xlib call but on its own display.
XTestPointerHand::XTestPointerHand(std::vector<Step> steps)
{
    Display* own = XOpenDisplay(DisplayString(toolkitDisplay()));
    // Without a connection no thread starts: done() is true at once, though no step was played.
    if (own == nullptr)
    {
        m_done = true;
        return;
    }
    m_thread = std::thread(
        [this, own, steps = std::move(steps)]
        {
            // Delays add up: steps with 50 and 30 milliseconds put the second about 80 after the
            // start.
            for (const Step& step : steps)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(step.afterMilliseconds));
                XTestFakeButtonEvent(own, step.button, step.press ? True : False, CurrentTime);
                XSync(own, False);
            }
            XCloseDisplay(own);
            m_done = true;
        });
}

XTestPointerHand::~XTestPointerHand()
{
    // The thread writes m_done through `this`, so it must end before the members go.
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace ulvo::testing
