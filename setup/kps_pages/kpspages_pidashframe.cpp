/*
 * Hosts the PI Dash page in a floating tool frame that remembers its geometry. Refreshes are
 * passed on to the page until its port item disappears from the setup.
 */
#include "kpspages_pidashframe.h"

#include "kpspages_pidashids.h"

#include "setup_editor.h"
#include "setup_item.h"

#include "settings_usersettings.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
KpsPiDashDialog::KpsPiDashDialog(SetupEditor* editor, const kps::SerialPort& port)
    : ulvo::gui::wx::Frame(editor, ulvo::translate("Edit PI Dash"),
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                               wxFRAME_FLOAT_ON_PARENT)
{
    // Closing destroys the frame, which runs the destructor that saves the geometry.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    m_page = new SetupPageKpsPiDash(editor, port);
    m_page->Reparent(this);
    SetBackgroundColour(ulvo::gui::wx::SystemColour(dash::kColourButtonFace));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_page, 1, wxEXPAND | wxALL, static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5)));
    SetSizer(column);
    wxSize size = FromDIP(wxSize(1280, 640));
    // Limits the size to the smallest width and height among the displays: 1280x640 with a
    // 1920x1040 and a 1366x600 area becomes 1280x600.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxRect area = wxDisplay(i).GetClientArea();
        size.x = std::min(size.x, area.width);
        size.y = std::min(size.y, area.height);
    }
    SetSize(size);
    Centre(wxBOTH);
    // Loaded last, so stored geometry replaces the default size and position.
    ulvo::loadSettingsProperties({geometrySetting("KpsPiDashDialog/geometry")}, UserSettings::instance());
}

KpsPiDashDialog::~KpsPiDashDialog()
{
    ulvo::saveSettingsProperties({geometrySetting("KpsPiDashDialog/geometry")}, UserSettings::instance());
}

void KpsPiDashDialog::updateFromSetup()
{
    const BL5_Item port = m_page->port().item;
    // A null port is passed on to the page; a detached one closes the frame before the page can
    // read it.
    if (port != nullptr && !kps::Item::isAttached(port))
    {
        Destroy();
        return;
    }
    m_page->updateFromSetup();
}

} // namespace ryn
