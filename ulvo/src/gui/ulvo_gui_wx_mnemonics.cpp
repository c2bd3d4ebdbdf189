#include "ulvo_gui_wx_mnemonics.h"

namespace ulvo::gui::wx
{

String escapeMnemonics(const String& text)
{
    String escaped(text);
    escaped.Replace(L"&", L"&&");
    return escaped;
}

} // namespace ulvo::gui::wx
