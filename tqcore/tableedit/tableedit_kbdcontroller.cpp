/*
 * Translates a key press into one call on the delegate and reports whether the delegate took it.
 * dispatch tests the groups in a fixed order: value steps, arrows, Home and End, Escape, typing,
 * then Tab. The first group that matches decides, even when its delegate call answers false.
 * onKeyDown reduces the toolkit event to a key, modifier bits and a character for dispatch, and
 * two free functions turn a step size into a number of raw steps.
 */
#include "tableedit_kbdcontroller.h"

#include "tableedit_kbddelegate.h"

#include <wx/event.h>

#include <cmath>
#include <cwctype>
#include <string>

namespace
{

bool isIncrementKey(int key)
{
    // Both characters of a key on a US keyboard are listed, such as = with + and ] with }, so
    // holding Shift for the large step still matches.
    return key == '+' || key == '=' || key == ']' || key == '}' || key == WXK_ADD || key == WXK_NUMPAD_ADD;
}

bool isDecrementKey(int key)
{
    return key == '-' || key == '[' || key == '{' || key == '_' || key == WXK_SUBTRACT ||
           key == WXK_NUMPAD_SUBTRACT;
}

// The step of an arrow key; false for other keys.
bool arrowStep(int key, int& dx, int& dy)
{
    dx = 0;
    dy = 0;
    switch (key)
    {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        dx = -1;
        return true;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        dx = 1;
        return true;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        dy = -1;
        return true;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        dy = 1;
        return true;
    default:
        return false;
    }
}

// +1 for End, -1 for Home, 0 for other keys.
int edgeDirection(int key)
{
    if (key == WXK_END || key == WXK_NUMPAD_END)
        return 1;
    if (key == WXK_HOME || key == WXK_NUMPAD_HOME)
        return -1;
    return 0;
}

bool isEditKey(int key)
{
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2)
        return true;
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return true;
    // The bound keeps the toolkit's special key codes, which start at 300, away from iswalnum.
    return key > 0 && key < 255 && std::iswalnum(static_cast<wint_t>(key));
}

// The character an editor opens with; keypad digits type their digit like the main keys.
ulvo::String editText(int key, int modifiers, int unicode)
{
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return ulvo::String(std::wstring(1, static_cast<wchar_t>('0' + (key - WXK_NUMPAD0))));
    // Enter and F2 end here, so the editor is asked to open with an empty text.
    if (key <= 0 || key >= 255 || !std::iswalnum(static_cast<wint_t>(key)))
        return {};
    wchar_t typed = static_cast<wchar_t>(unicode > 0 && unicode < 255 ? unicode : key);
    // The key code of a letter is its capital, so A pressed without Shift has to be lowered to
    // "a".
    if (!(modifiers & KbdController::kShift))
        typed = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(typed)));
    return ulvo::String(std::wstring(1, typed));
}

bool dispatchArrow(IKbdDelegate& delegate, int modifiers, int dx, int dy)
{
    // Compares the whole modifier set, not single bits: Ctrl with Shift matches no case and acts
    // like a plain arrow.
    switch (modifiers)
    {
    case KbdController::kShift:
        return delegate.onExtend(dx, dy, true);
    case KbdController::kAlt:
        return delegate.onMoveValues(dx, dy, true);
    case KbdController::kCtrl:
        return delegate.onMoveCurrent(dx, dy, true);
    default:
        return delegate.onArrow(dx, dy, true);
    }
}

bool dispatchEdge(IKbdDelegate& delegate, int modifiers, int direction)
{
    // Plain and Shift go along the row, and Ctrl turns the move vertical: End gives (1, 0),
    // Ctrl-End gives (0, 1).
    switch (modifiers)
    {
    case KbdController::kCtrl:
        return delegate.onJumpToEdge(0, direction, true);
    case KbdController::kShift:
        return delegate.onExtendToEdge(direction, 0, true);
    case KbdController::kCtrl | KbdController::kShift:
        return delegate.onExtendToEdge(0, direction, true);
    default:
        return delegate.onJumpToEdge(direction, 0, true);
    }
}

} // namespace

double incrementStep(const KbdController& controller, int size)
{
    if (size == 0)
        return controller.smallIncrement;
    if (size == 1)
        return controller.largeIncrement;
    return 1.0;
}

int incrementSteps(double step, int sign)
{
    // A step of 16 with sign -1 gives -16, and 0.5 gives 0. NaN and the int limits are handled
    // before the cast, which is undefined for values that do not fit.
    const double steps = std::trunc(step * sign);
    if (std::isnan(steps))
        return 0;
    if (steps >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (steps <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(steps);
}

bool KbdController::dispatch(int key, int modifiers, int unicode)
{
    if (!delegate)
        return false;
    const bool increment = isIncrementKey(key);
    if (increment || isDecrementKey(key))
    {
        // Size 2 is Ctrl alone, 1 is Shift alone and 0 anything else; incrementStep maps 2 to a
        // step of 1. Ctrl also switches real offsets off, whatever realOffset says.
        const int size = modifiers == kCtrl ? 2 : modifiers == kShift ? 1 : 0;
        const bool real = size == 2 ? false : realOffset;
        return delegate->onIncrement(increment ? 1 : -1, size, real);
    }
    int dx = 0;
    int dy = 0;
    if (arrowStep(key, dx, dy))
        return dispatchArrow(*delegate, modifiers, dx, dy);
    if (const int direction = edgeDirection(key))
        return dispatchEdge(*delegate, modifiers, direction);
    // onClear runs only if the delegate's onKey declines Escape, which lets the delegate use the
    // key for something else first.
    if (key == WXK_ESCAPE)
        return delegate->onKey(WXK_ESCAPE, modifiers, true) || delegate->onClear();
    // With Ctrl or Alt a key is a command, which the editor may not offer: it types nothing.
    if (isEditKey(key) && (modifiers & (kAlt | kCtrl | kMeta)) == 0)
    {
        wxWindow* editor = nullptr;
        return delegate->onBeginEdit(editText(key, modifiers, unicode), editor);
    }
    if (key == WXK_TAB && (modifiers == 0 || modifiers == kShift))
    {
        wxNavigationKeyEvent navigation;
        navigation.SetDirection(modifiers != kShift);
        navigation.SetFromTab(true);
        return delegate->onNavigate(navigation);
    }
    return false;
}

void KbdController::onKeyDown(wxKeyEvent& event)
{
    // These constants equal the toolkit's modifier bits, so a mask is enough. Other bits must go
    // because dispatch compares the set exactly.
    const int modifiers = event.GetModifiers() & (kAlt | kCtrl | kShift | kMeta);
    const int unicode = static_cast<int>(event.GetUnicodeKey());
    const bool handled = dispatch(event.GetKeyCode(), modifiers, unicode == WXK_NONE ? 0 : unicode);
    event.Skip(!handled);
}
