#include "setup_undohistory.h"

#include "setup_editor.h"

#include "ulvo_commandhistory.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_undohistorygrid.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

const wchar_t* const kGeometryKey = L"UndoHistoryFrame/geometry";
constexpr long kStyle =
    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW;

} // namespace

UndoHistoryFrame::UndoHistoryFrame(wxWindow* parent, ulvo::CommandHistory& history)
    : ulvo::gui::wx::Frame(parent, ulvo::translate("Undo History"), kStyle)
{
    Bind(wxEVT_CLOSE_WINDOW, &UndoHistoryFrame::onClose, this);
    m_grid = new ulvo::gui::wx::UndoHistoryGrid(this, history, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_grid, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(column);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(350, 600)));
    Centre(wxBOTH);
    ulvo::loadSettingsProperties({ulvo::gui::wx::GeometrySetting(kGeometryKey, this)});
}

UndoHistoryFrame::~UndoHistoryFrame()
{
    // An application that ended first keeps nothing.
    if (ulvo::gui::wx::App::current() != nullptr)
        ulvo::saveSettingsProperties({ulvo::gui::wx::GeometrySetting(kGeometryKey, this)});
}

void UndoHistoryFrame::onClose(wxCloseEvent&)
{
    Destroy();
}

UndoHistoryFrame* showUndoHistory(wxWindow* parent, ulvo::CommandHistory& history)
{
    for (wxWindow* child : parent->GetChildren())
    {
        auto* open = dynamic_cast<UndoHistoryFrame*>(child);
        if (open == nullptr || open->IsBeingDeleted())
            continue;
        open->Show();
        open->Raise();
        // The toolkit first flushes the main loop's events, so without one there is no flash.
        if (wxTheApp != nullptr && wxTheApp->GetMainLoop() != nullptr)
            open->RequestUserAttention();
        return open;
    }
    auto* frame = new UndoHistoryFrame(parent, history);
    frame->Show();
    return frame;
}

UndoHistoryFrame* showSetupUndoHistory(SetupEditor& editor)
{
    return showUndoHistory(&editor, editor.commandHistory());
}

} // namespace ryn
