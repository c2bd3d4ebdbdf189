#include "x_test_keyboard.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace ulvo::testing
{

namespace
{

Display* keyboardDisplay()
{
    return gdk_x11_get_default_xdisplay();
}

} // namespace

bool XTestKeyboard::available()
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return keyboardDisplay() != nullptr &&
           XTestQueryExtension(keyboardDisplay(), &event, &error, &major, &minor);
}

void XTestKeyboard::tap(const char* keysym)
{
    Display* display = keyboardDisplay();
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

void XTestKeyboard::tapWith(const char* modifier, const char* keysym)
{
    Display* display = keyboardDisplay();
    const KeyCode held = XKeysymToKeycode(display, XStringToKeysym(modifier));
    XTestFakeKeyEvent(display, held, True, CurrentTime);
    tap(keysym);
    XTestFakeKeyEvent(display, held, False, CurrentTime);
    XFlush(display);
}

} // namespace ulvo::testing
