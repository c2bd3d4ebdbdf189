#pragma once
// What the CAN pages' cell editors share: their window styles, the user's identifier style and
// the hook every new editor passes through.
#include "settings_usersettings.h"

#include "ulvo_canid.h"

#include <wx/defs.h>

#include <functional>

class wxWindow;

namespace ryn
{

inline constexpr int kCanCellStyle = static_cast<int>(wxBORDER_NONE);
inline constexpr int kCanCentredCellStyle = static_cast<int>(wxBORDER_NONE) | static_cast<int>(wxTE_CENTRE);
inline constexpr int kCanAlignLeft = 0;
inline constexpr int kCanAlignCentre = 1;

// "app/hex_can_ids" as display flags, read each time: the grids follow a change at their next
// paint.
inline ulvo::CanIdStyle userCanIdStyle()
{
    std::uint8_t flags = 0;
    UserSettings::instance().getCanIdFormat(flags);
    return flags;
}

inline wxWindow* announcedEditor(wxWindow* editor, const std::function<void(wxWindow*)>& editorMade)
{
    if (editor && editorMade)
        editorMade(editor);
    return editor;
}

} // namespace ryn
