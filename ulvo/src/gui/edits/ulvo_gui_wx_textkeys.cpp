#include "ulvo_gui_wx_textkeys.h"

#include "ulvo_stringconversion.h"

#include <wx/event.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

bool isEditingNavigationKey(int code)
{
    switch (code)
    {
    case WXK_END:
    case WXK_HOME:
    case WXK_INSERT:
    case WXK_DELETE:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_INSERT:
    case WXK_NUMPAD_DELETE:
        return true;
    default:
        return false;
    }
}

bool isPrintableCharacter(wxChar c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

} // namespace

bool isTextEditingKey(const wxKeyEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN || event.AltDown())
        return false;
    const int code = event.GetKeyCode();
    if (isEditingNavigationKey(code))
        return event.GetModifiers() == wxMOD_NONE;
    if (event.RawControlDown() || event.ControlDown())
        return false;
    switch (code)
    {
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
        return false;
    default:
        break;
    }
    const wxChar c = event.GetUnicodeKey();
    return c != WXK_NONE && isPrintableCharacter(c);
}

long previousWordStart(const String& text, long caret)
{
    long start = std::clamp(caret, 0L, static_cast<long>(text.length()));
    while (start > 0 && detail::isAsciiSpace(text[static_cast<size_t>(start - 1)]))
        --start;
    while (start > 0 && !detail::isAsciiSpace(text[static_cast<size_t>(start - 1)]))
        --start;
    return start;
}

} // namespace ulvo::gui::wx
