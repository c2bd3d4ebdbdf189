/*
 * Types on the X server by sending XTest key events over the toolkit's own display connection.
 * Names and characters are turned into key symbols and then into key codes of the current mapping,
 * since XTest presses keys and knows no characters. The typing functions flush but do not wait, so
 * a caller must let the toolkit process its events before looking for an effect.
 */
#include "x_test_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <cctype>

namespace ulvo::testing
{

namespace
{

Display* keyboardDisplay()
{
    return gdk_x11_get_default_xdisplay();
}

// The key symbol of a character a path may hold.
KeySym symbolOf(char c)
{
    // X names ASCII letters and digits by the character itself, so only the other characters need
    // a case. The cast keeps negative values from isalnum(), whose behaviour they would leave
    // undefined.
    switch (c)
    {
    case '/':
        return XK_slash;
    case '.':
        return XK_period;
    case '-':
        return XK_minus;
    case '_':
        return XK_underscore;
    case ' ':
        return XK_space;
    case '~':
        return XK_asciitilde;
    default:
        return std::isalnum(static_cast<unsigned char>(c)) ? XStringToKeysym(std::string(1, c).c_str())
                                                           : NoSymbol;
    }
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

void XTestKeyboard::type(const std::string& text)
{
    Display* display = keyboardDisplay();
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const char c : text)
    {
        const KeySym symbol = symbolOf(c);
        // On a US layout the first symbol of the key for '_' is '-', so Shift goes down around
        // that key alone; for 'a' it stays up.
        const KeyCode code = XKeysymToKeycode(display, symbol);
        // A symbol that is not the key's first is on its shifted level.
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XFlush(display);
}

void XTestKeyboard::tapWith(const char* modifier, const char* keysym)
{
    // The modifier must be down before the key and up after it, as the server applies the
    // modifiers held at the moment of the press.
    press(modifier);
    tap(keysym);
    release(modifier);
}

void XTestKeyboard::press(const char* keysym)
{
    Display* display = keyboardDisplay();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(keysym)), True, CurrentTime);
    XFlush(display);
}

void XTestKeyboard::release(const char* keysym)
{
    Display* display = keyboardDisplay();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(keysym)), False, CurrentTime);
    XFlush(display);
}

} // namespace ulvo::testing
