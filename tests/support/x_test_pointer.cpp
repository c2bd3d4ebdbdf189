#include "x_test_pointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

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

} // namespace ulvo::testing
