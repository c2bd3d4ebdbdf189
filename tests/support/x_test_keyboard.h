#pragma once
// The real keyboard of the X server the toolkit draws on, typed through the XTest extension: the
// key reaches the focused window as a user's key would, through the toolkit's own input path.
#include <string>

namespace ulvo::testing
{

class XTestKeyboard
{
public:
    // False when the toolkit's display has no XTest extension.
    static bool available();
    // Presses and releases the key of an X key symbol name ("a", "Return", "BackSpace").
    static void tap(const char* keysym);
    // The same with a modifier key held down ("Control_L").
    static void tapWith(const char* modifier, const char* keysym);
    // Holds a key down, as Shift for a click, until it is released.
    static void press(const char* keysym);
    static void release(const char* keysym);
    // Types the letters, digits and path characters ("/", ".", "-", "_", " ", "~") of the text as
    // a user would, with Shift where the character needs it.
    static void type(const std::string& text);
};

} // namespace ulvo::testing
