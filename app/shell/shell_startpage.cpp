#include "shell_startpage.h"

#include "shell_identity.h"
#include "shell_mainframe.h"

#include "settings_usersettings.h"

#include "ulvo_datetime.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_hyperlink.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"
#include "ulvo_versioninfo.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include <memory>

namespace ryn
{

namespace
{

ulvo::GuardedPtr<StartPageFrame>& startPageWindow()
{
    static ulvo::GuardedPtr<StartPageFrame> window;
    return window;
}

wxFont titleFont()
{
    wxFont font(wxFontInfo(20).FaceName("Segoe UI SemiLight"));
    if (font.IsOk() && font.GetFaceName() == "Segoe UI SemiLight")
        return font;
    return wxFont(wxFontInfo(20).Family(wxFONTFAMILY_SWISS));
}

ulvo::String startPageVersionText()
{
    std::unique_ptr<ulvo::FileVersionInfo, void (*)(ulvo::FileVersionInfo*)> program(
        ulvo::VersionInfo::ofModule(), &ulvo::VersionInfo::release);
    const std::array<int, 4> v = ulvo::VersionInfo::fileVersion(program.get());
    return ulvo::String(L"%0 %1.%2.%3").arg(kDisplayName).arg(v[0]).arg(v[1]).arg(v[2]).toString();
}

// An icon and a link side by side, centred on each other.
wxSizer* iconRow(wxWindow* parent, const char* icon, wxWindow* link, int gap)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new ulvo::gui::wx::ImageWidget(parent, ulvo::gui::wx::LoadPngIcon(icon)), 0,
             wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
    row->Add(link, 0, wxALIGN_CENTRE_VERTICAL);
    return row;
}

// Over the top window, inside the client area of the display that shows it.
void centreOverTopWindow(wxWindow* window)
{
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (top == nullptr || top == window)
    {
        window->Centre();
        return;
    }
    const wxRect over = top->GetScreenRect();
    const wxSize size = window->GetSize();
    wxPoint at(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
    const int display = wxDisplay::GetFromWindow(top);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea();
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
    at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
    window->Move(at);
}

} // namespace

ulvo::String lastWriteText(const ulvo::String& path)
{
    ulvo::fs::FileInfo info;
    if (!ulvo::fs::getFileInfo(path, info) || info.lastWriteTime == 0)
        return {};
    return ulvo::formatSystemTime(ulvo::utcToLocal(ulvo::toSystemTime(info.lastWriteTime)), nullptr);
}

StartPagePanel::StartPagePanel(wxWindow* parent) : Panel(parent, 0)
{
    wxFont font = GetFont();
    font.SetPointSize(9);
    SetFont(font);
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    const auto px = [this](int length) { return static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, length)); };
    wxFont linkFont = GetFont();
    linkFont.SetPointSize(10);
    linkFont.SetWeight(wxFONTWEIGHT_BOLD);
    linkFont.SetUnderlined(false);
    const auto link = [&](const ulvo::String& label, const ulvo::String& url)
    {
        auto* made = new ulvo::gui::wx::Hyperlink(this, label, url);
        made->SetFont(linkFont);
        return made;
    };

    m_versionText = startPageVersionText();
    m_versionLabel = new ulvo::gui::wx::Label(this, m_versionText);
    m_versionLabel->SetFont(titleFont());
    m_helpLink = link(ulvo::translate(L"Show Help"), {});
    m_openLogLink = link(ulvo::translate(L"Open Log into New Project"), {});
    m_webLink =
        link(ulvo::translate(L"Visit the %0 Website").arg(kMakerAbbreviation).toString(), makerPage());
    auto* recentLabel = new ulvo::gui::wx::Label(this, ulvo::translate(L"Open Recent File:"));
    recentLabel->SetFont(linkFont);

    m_recentGrid = new wxFlexGridSizer(1, gap, gap);
    m_recentGrid->AddGrowableCol(0);
    for (int slot = 0; slot < kRecentSlots; ++slot)
    {
        m_recent[slot] = link(L"file", {});
        m_recentGrid->Add(m_recent[slot]);
        m_recent[slot]->clicked.connect(this, [this, slot] { openRecent(slot); });
    }

    UserSettings& settings = UserSettings::instance();
    m_quickStartBox = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Show Quick Start At Startup"));
    m_quickStartBox->SetValue(settings.showStartPage);
    m_quickStartBox->clicked.connect(this,
                                     [](bool on)
                                     {
                                         UserSettings::instance().showStartPage = on;
                                         UserSettings::instance().save();
                                     });
    m_lastProjectBox = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Open Last Project At Startup"));
    m_lastProjectBox->SetValue(settings.openLastFileAtStartup);
    m_lastProjectBox->clicked.connect(this,
                                      [](bool on)
                                      {
                                          UserSettings::instance().openLastFileAtStartup = on;
                                          UserSettings::instance().save();
                                      });

    if (!AppMainFrame::helpInstalled())
    {
        m_helpLink->Enable(false);
        m_helpLink->SetToolTip(AppMainFrame::helpMissingText());
    }
    m_helpLink->clicked.connect(this,
                                []
                                {
                                    if (AppMainFrame* frame = AppMainFrame::instance())
                                        frame->onHelp();
                                });
    m_openLogLink->clicked.connect(this,
                                   []
                                   {
                                       if (AppMainFrame* frame = AppMainFrame::instance())
                                           frame->openLogIntoNewProject();
                                   });
    settings.recentProjects().changed().connect(this, [this] { refreshRecent(); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto item = [&](wxSizer* sizer) { column->Add(sizer, 0, wxEXPAND | wxALL, gap); };
    const auto window = [&](wxWindow* w) { column->Add(w, 0, wxEXPAND | wxALL, gap); };
    window(m_versionLabel);
    auto* divider = new ulvo::gui::wx::LabelDivider(this, {});
    divider->SetMinSize(wxSize(px(400), -1));
    window(divider);
    item(iconRow(this, "info.png", m_helpLink, gap));
    item(iconRow(this, "folder-open.png", m_openLogLink, gap));
    item(iconRow(this, "web.png", m_webLink, gap));
    window(new ulvo::gui::wx::LabelDivider(this, {}));
    item(iconRow(this, "folder-open.png", recentLabel, gap));
    auto* indented = new wxBoxSizer(wxHORIZONTAL);
    indented->AddSpacer(px(16));
    indented->Add(m_recentGrid, 1, wxEXPAND);
    item(indented);
    column->AddSpacer(px(16));
    window(m_lastProjectBox);
    window(new ulvo::gui::wx::LabelDivider(this, {}));
    window(m_quickStartBox);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(px(16));
    row->Add(column, 1, wxEXPAND);
    row->AddSpacer(px(16));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->AddSpacer(px(32));
    all->Add(row, 0, wxEXPAND);
    all->AddSpacer(px(32));
    SetSizer(all);
    refreshRecent();
    Fit();
}

StartPagePanel::~StartPagePanel()
{
    UserSettings::instance().recentProjects().changed().disconnectReceiver(this);
}

void StartPagePanel::refreshRecent()
{
    const ulvo::RecentFileList& recent = UserSettings::instance().recentProjects();
    for (int slot = 0; slot < kRecentSlots; ++slot)
    {
        const ulvo::String path = recent.fileAt(std::size_t(slot));
        ulvo::gui::wx::Hyperlink* link = m_recent[slot];
        link->SetURL(path);
        if (path.empty())
        {
            link->Hide();
            continue;
        }
        link->SetLabel(ulvo::fs::fileName(path));
        link->SetToolTip(lastWriteText(path) + L": " + path);
        link->Show();
    }
    Layout();
}

void StartPagePanel::openRecent(int slot)
{
    const ulvo::String path = m_recent[slot]->GetURL();
    if (path.empty())
        return;
    if (AppMainFrame* frame = AppMainFrame::instance())
        frame->openProjectFile(path, true, false);
    // Whether the project opened or not, the start page has done its part.
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->Close();
}

StartPageFrame::StartPageFrame(wxWindow* parent)
    : Frame(parent, ulvo::String(L"%1 Quick Start").arg(kDisplayName).toString(),
            wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW)
{
    m_panel = new StartPagePanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel);
    SetSizerAndFit(sizer);
    Layout();
    SetMinSize(GetSize());
    SetMaxSize(GetSize());
    centreOverTopWindow(this);
}

StartPageFrame::~StartPageFrame() = default;

void StartPageFrame::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
    {
        Close();
        return;
    }
    Frame::onCharHook(event);
}

StartPageFrame* showStartPageFrame(wxWindow* parent)
{
    ulvo::GuardedPtr<StartPageFrame>& current = startPageWindow();
    if (!current)
    {
        auto* made = new StartPageFrame(parent);
        current = made;
        made->Hide();
    }
    StartPageFrame* page = current.get();
    page->Show();
    page->Raise();
    page->Refresh();
    page->Update();
    return current.get();
}

StartPageFrame* currentStartPage()
{
    return startPageWindow().get();
}

} // namespace ryn
