/*
 * Fills the main tool bar and handles its three drop-down tools: open project, open log and
 * playback range. Each handler gets a flag telling whether the arrow or the tool's body was
 * clicked; the body acts at once, while the arrow builds a menu whose item ids are indexes into a
 * list and resolves the choice through popUpToolMenu. The action picked for the open-log tool is
 * stored in the user settings by key and put back by applyStoredOpenLogTool.
 */
#include "shell_mainframe.h"

#include "shell_framehooks.h"
#include "shell_programlog.h"

#include "settings_usersettings.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_hyperlink.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_stringarg.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/uri.h>
#include <wx/wupdlock.h>

namespace
{

using A = FrameAction;

// The position in this array is also the menu item id in onOpenLogDropDown, so reordering it
// reorders the menu.
constexpr FrameAction kOpenLogActions[] = {A::FileOpenLogAdd, A::FileOpenLogReplace, A::FileOpenLogInBlank,
                                           A::FileOpenLogInNew};
// The order here is both the menu order and the order in which clicks on the tool step through the
// ranges.
constexpr FrameAction kRangeActions[] = {A::PlaybackRangeAll, A::PlaybackRangePrimary,
                                         A::PlaybackRangeSelection, A::PlaybackRangeView};

// Shortens an address to its server part for the link's label; one without a server part is shown
// whole.
ulvo::String linkHostOf(const ulvo::String& address)
{
    const wxURI uri(address);
    return uri.HasServer() ? ulvo::String(uri.GetServer()) : address;
}

} // namespace

void AppMainFrame::buildToolBar()
{
    ulvo::gui::wx::AuiToolBar* bar = m_toolBar;
    if (bar == nullptr)
        return;
    // Holds back repainting until the method returns, so the emptied bar is not seen during a
    // rebuild.
    wxWindowUpdateLocker freeze(this);
    // The web link stays a child of the bar; only its tool goes.
    bar->ClearTools();
    AppMainFrameActions& actions = *m_actions;
    const auto add = [&](FrameAction id) { actions[id].addToToolBar(*bar); };
    if (isQuickMode())
    {
        add(A::FileOpenLogAdd);
        add(A::FileOpenLogReplace);
    }
    else
    {
        add(A::FileNew);
        add(A::ToolOpenProject);
        add(A::ToolOpenLog);
        add(A::FileSave);
    }
    bar->AddSeparator();
    add(A::LoggerDownloadLog);
    bar->AddSeparator();
    add(A::ViewTimeDistance);
    add(A::ViewSnap);
    bar->AddSeparator();
    add(A::PlaybackStartStop);
    add(A::PlaybackRewind);
    add(A::PlaybackLoop);
    add(A::ToolPlaybackRange);
    bar->AddSeparator();
    add(A::LayoutWindows);
    const ulvo::String address = frameHooks().webLinkAddress;
    // The link is made once and kept in m_webLink; later rebuilds put the same window back on the
    // bar.
    if (m_webLink == nullptr && !address.empty())
    {
        auto* link = new ulvo::gui::wx::Hyperlink(bar, linkHostOf(address), address);
        wxFont font = link->GetFont();
        font.SetPointSize(10);
        font.SetUnderlined(false);
        font.SetWeight(wxFONTWEIGHT_BOLD);
        link->SetFont(font);
        link->SetNormalColour(link->GetNormalColour());
        link->SetBackgroundColour(bar->GetBackgroundColour());
        m_webLink = link;
    }
    if (m_webLink != nullptr)
    {
        // The stretch spacer takes up the free width and so pushes the link to the far end of the
        // bar.
        bar->AddStretchSpacer(1);
        bar->AddControl(m_webLink, wxString());
    }
    // wxAUI lays out added tools only on Realize, so it has to follow the last addition.
    bar->Realize();
    ulvo::gui::wx::ActionHandler::instance().requestFullUpdate();
}

void AppMainFrame::onToolDropDown(FrameAction id, ulvo::gui::wx::ActionEventArgs& args)
{
    const bool arrow = (args.flags & ulvo::gui::wx::ActionEventArgs::DropDownArrow) != 0;
    switch (id)
    {
    case A::ToolOpenProject:
        onOpenProjectDropDown(arrow, args);
        return;
    case A::ToolOpenLog:
        onOpenLogDropDown(arrow, args);
        return;
    default:
        onPlaybackRangeToolDropDown(arrow, args);
        return;
    }
}

int AppMainFrame::popUpToolMenu(wxMenu& menu, ulvo::gui::wx::ActionEventArgs& args)
{
    // A hook that is set picks the item itself, and no menu appears on screen.
    if (frameHooks().choosePopupItem)
        return frameHooks().choosePopupItem(menu);
    // wxDefaultPosition opens the menu at the mouse pointer, which is the fallback when there is
    // no tool event to place it by.
    wxPoint at = wxDefaultPosition;
    if (args.toolEvent != nullptr && m_toolBar != nullptr)
    {
        const wxRect tool = m_toolBar->GetToolRect(args.toolEvent->GetToolId());
        // The tool's rectangle is in bar coordinates but the menu is placed in the frame's, so the
        // point goes by way of the screen.
        at = m_toolBar->ClientToScreen(tool.GetBottomLeft());
        at = ScreenToClient(at);
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu, at);
    // Callers use item ids from 0 up, so a dismissed menu becomes -1 and fails their range checks.
    return chosen == wxID_NONE ? -1 : chosen;
}

void AppMainFrame::onOpenProjectDropDown(bool arrow, ulvo::gui::wx::ActionEventArgs& args)
{
    ryn::logInfo("onOpenProjectDropDown");
    if (!arrow)
    {
        openProject();
        return;
    }
    ulvo::RecentFileList& recent = UserSettings::instance().recentProjects();
    wxMenu menu(ulvo::translate(L"Open Project"));
    // Copies of the paths in menu order: the chosen id is an index into this list and resolves to
    // what the menu showed.
    std::vector<ulvo::String> paths;
    for (std::size_t i = 0; i < recent.count(); ++i)
    {
        const ulvo::String path = recent.fileAt(i);
        if (path.empty())
            break;
        // The third entry has i = 2 and id 2, and its label starts with "&3: ". Escaping keeps an
        // ampersand in the file name from being read as a mnemonic.
        menu.Append(int(i), ulvo::String(L"&%1: %2")
                                .arg(int(i + 1))
                                .arg(ulvo::gui::wx::escapeMnemonics(ulvo::fs::fileName(path))));
        paths.push_back(path);
    }
    const int chosen = popUpToolMenu(menu, args);
    if (chosen >= 0 && chosen < int(paths.size()))
        openProjectFile(paths[std::size_t(chosen)], true, false);
}

void AppMainFrame::onOpenLogDropDown(bool arrow, ulvo::gui::wx::ActionEventArgs& args)
{
    ryn::logInfo("onOpenLogDropDown");
    if (!arrow)
    {
        runCommand(m_actions->openLogTool(), false);
        return;
    }
    wxMenu menu;
    for (std::size_t i = 0; i < std::size(kOpenLogActions); ++i)
        menu.Append(int(i), (*m_actions)[kOpenLogActions[i]].label());
    const int chosen = popUpToolMenu(menu, args);
    if (chosen < 0 || chosen >= int(std::size(kOpenLogActions)))
        return;
    // The choice becomes the tool's own action before it runs, so the next click on the body
    // repeats it.
    chooseOpenLogTool(kOpenLogActions[chosen]);
    runCommand(kOpenLogActions[chosen], false);
}

void AppMainFrame::chooseOpenLogTool(FrameAction id)
{
    m_actions->setOpenLogTool(id);
    UserSettings& settings = UserSettings::instance();
    // The key is stored instead of the enum value, so renumbering FrameAction does not change what
    // a saved setting means.
    settings.openLogDropdownAction = m_actions->keyOf((*m_actions)[id]);
    settings.save();
    ulvo::gui::wx::ActionHandler::instance().requestFullUpdate();
}

void AppMainFrame::onPlaybackRangeToolDropDown(bool arrow, ulvo::gui::wx::ActionEventArgs& args)
{
    ryn::logInfo("onPlaybackRangeToolDropDown");
    if (!arrow)
    {
        const FrameAction shown = m_actions->playbackRangeTool();
        // ToolPlaybackRange stands for "not found": if the shown action is not one of the four
        // ranges, nothing is checked.
        FrameAction next = A::ToolPlaybackRange;
        // A click on the body moves to the next range and wraps round: from index 3, (3 + 1) % 4
        // gives 0, the whole log again.
        for (std::size_t i = 0; i < std::size(kRangeActions); ++i)
            if (kRangeActions[i] == shown)
                next = kRangeActions[(i + 1) % std::size(kRangeActions)];
        if (next != A::ToolPlaybackRange)
            (*m_actions)[next].setChecked(true);
        return;
    }
    wxMenu menu;
    for (std::size_t i = 0; i < std::size(kRangeActions); ++i)
        menu.Append(int(i), (*m_actions)[kRangeActions[i]].label());
    const int chosen = popUpToolMenu(menu, args);
    if (chosen >= 0 && chosen < int(std::size(kRangeActions)))
        (*m_actions)[kRangeActions[chosen]].setChecked(true);
}

void AppMainFrame::applyStoredOpenLogTool()
{
    const ulvo::String& key = UserSettings::instance().openLogDropdownAction;
    if (key.empty())
        return;
    const FrameAction id = m_actions->findByKey(key);
    // The stored key is honoured only if it resolves to one of the tool's four actions; otherwise
    // the tool keeps its current one.
    for (FrameAction candidate : kOpenLogActions)
        if (candidate == id)
            m_actions->setOpenLogTool(id);
}
