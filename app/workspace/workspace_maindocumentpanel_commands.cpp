/*
 * Carries out the document panel's commands on tabs, tab groups and work pages, and builds the
 * context menu that offers them. Commands such as renameCurrentTab() look up what is shown now and
 * hand it to a method that takes the page or group as an argument. Names for renaming, duplicating
 * and new groups come from a modal prompt, where Cancel or an empty entry changes nothing. Titles,
 * icons and group membership live in m_tabControl, so an edit goes there first and notifyChanged()
 * follows where the command reports it. One icon chooser is shared by the whole program, and icon
 * picking stays disabled until it is set.
 */
#include "workspace_maindocumentpanel.h"

#include "workspace_addview.h"
#include "workspace_workpage.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <optional>

namespace
{

// The chooser is built on the first call, so setIconChooser() works however early it runs. The
// reference lets the same function serve for replacing, testing and calling it.
MainDocumentPanel::IconChooser& iconChooser()
{
    static MainDocumentPanel::IconChooser chooser;
    return chooser;
}

// Empty when no application object exists, so captions built from it then lack the name.
ulvo::String productName()
{
    return wxTheApp != nullptr ? ulvo::String(wxTheApp->GetAppDisplayName()) : ulvo::String();
}

// The entered text after OK; none after Cancel.
std::optional<ulvo::String> promptText(wxWindow* parent, const ulvo::String& caption,
                                       const ulvo::String& message, const ulvo::String& initial)
{
    wxTextEntryDialog dialog(parent, message, caption, initial);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    // OK with nothing typed gives a present but empty string, which is why the callers test for
    // both none and empty.
    return ulvo::String(dialog.GetValue());
}

void warn(const ulvo::String& text, wxWindow* parent)
{
    ulvo::gui::wx::msgbox::AppWarningBox(text, wxOK, parent);
}

// Cancel is the default button, so pressing Enter by reflex does not confirm.
bool askOkCancel(const ulvo::String& question, wxWindow* parent)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(question, productName(),
                                                wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION,
                                                parent) == wxID_OK;
}

// Takes the untranslated label and translates it here. Whether the item is enabled is settled
// while the menu is built, but `run` is called only when the item is chosen, so it has to look up
// the current page or group itself.
ulvo::gui::wx::MenuItem* appendItem(ulvo::gui::wx::MenuPopup& menu, const wchar_t* label, const wchar_t* icon,
                                    std::function<void()> run, bool enabled = true)
{
    ulvo::gui::wx::MenuItem* item =
        menu.Append(ulvo::translate(label), ulvo::gui::wx::ThemedPngIcon(ulvo::String(icon)), std::move(run));
    item->Enable(enabled);
    return item;
}

} // namespace

// Takes effect for every panel at once. Passing an empty chooser switches icon picking off again,
// because hasIconChooser() then turns false.
void MainDocumentPanel::setIconChooser(IconChooser chooser)
{
    iconChooser() = std::move(chooser);
}

bool MainDocumentPanel::hasIconChooser()
{
    return static_cast<bool>(iconChooser());
}

// The group whose tabs are shown, which need not contain a page: newTabGroup() shows a group it
// has just created.
ulvo::Uuid MainDocumentPanel::currentGroupId() const
{
    return m_tabControl->shownGroupId();
}

// Builds the submenu from the table of addable views. An entry without a build function still
// appears, but disabled, so the menu keeps the same shape.
void MainDocumentPanel::addViewMenu(ulvo::gui::wx::MenuPopup& menu)
{
    ulvo::gui::wx::MenuPopup* views = menu.AppendSubMenu(
        ulvo::translate(L"Add View"), ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"display.png")));
    for (const AddViewEntry& entry : addViewTable())
    {
        // Skipping here also skips the separator that the entry may ask for with endsGroup.
        if (entry.channelListOnly)
            continue;
        // Copied because the handler runs long after this loop has moved on. The project, in
        // contrast, is looked up when the item is chosen.
        const ulvo::String kind = entry.kind;
        ulvo::gui::wx::MenuItem* item =
            views->Append(ulvo::translate(entry.label), ulvo::gui::wx::ThemedPngIcon(entry.icon),
                          [this, kind] { addDockedView(kind, project()); });
        item->Enable(static_cast<bool>(entry.build));
        if (entry.endsGroup)
            views->AppendSeparator();
    }
    menu.AppendSeparator();
}

// Fills the menu for the page and group shown at this moment. Items that lack their target are
// disabled rather than left out, except the group submenu, which needs a tab, and the last two
// sections, which need a work page.
void MainDocumentPanel::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle,
                                            wxContextMenuEvent* event)
{
    WorkPage* page = currentWorkPage();
    // Without an event there is no click position to test, so the view submenu is offered whenever
    // the current tab is a work page. With one, the click has to lie on the page, not on the tab
    // strip beside it.
    if (page != nullptr && (event == nullptr || page->GetScreenRect().Contains(event->GetPosition())))
    {
        // Recorded now, as the click position is no longer at hand when an item is chosen.
        if (event != nullptr)
            page->setDropPosition(event->GetPosition());
        addViewMenu(menu);
    }
    wxWindow* current = currentPage();
    const bool hasTab = current != nullptr;
    const ulvo::Uuid group = currentGroupId();
    // The ungrouped group is built in and can be neither renamed nor deleted, so both items need a
    // group that exists and is a different one.
    const bool userGroup =
        m_tabControl->findGroup(group) != nullptr && group != ulvo::gui::wx::TabBar::ungroupedId();
    appendItem(menu, L"New Tab", L"plus.png", [this] { newTab(); });
    appendItem(
        menu, L"Rename Tab", L"rename.png", [this] { renameCurrentTab(); }, hasTab);
    appendItem(
        menu, L"Duplicate Tab", L"tab-duplicate.png", [this] { duplicateCurrentTab(); }, hasTab);
    appendItem(
        menu, L"Select Tab Icon", L"gauge-image.png", [this] { chooseCurrentTabIcon(); },
        hasTab && hasIconChooser());
    appendItem(menu, L"New Tab Group", L"tab-group.png", [this] { newTabGroup(); });
    appendItem(
        menu, L"Rename Tab Group", L"tab-group-rename.png", [this] { renameCurrentTabGroup(); }, userGroup);
    if (hasTab)
    {
        ulvo::gui::wx::MenuPopup* groups = menu.AppendSubMenu(ulvo::translate(L"Move Tab to Group"), {});
        for (int i = 0; i < m_tabControl->groupCount(); ++i)
        {
            const ulvo::gui::wx::TabGroup* tabGroup = m_tabControl->groupAt(i);
            const ulvo::Uuid id = tabGroup->id;
            // The handler holds the page weakly and the group by id, so it does nothing if the
            // page is destroyed before it runs, and it keeps no pointer into the control's group
            // list.
            wxWeakRef<wxWindow> target(current);
            // Group names are user text: in a name like "R&D" the menu would take the ampersand as
            // a mnemonic mark and not show it.
            groups->Append(ulvo::gui::wx::escapeMnemonics(tabGroup->name),
                           [this, target, id]
                           {
                               if (target)
                                   moveTabToGroup(target.get(), id);
                           });
        }
    }
    menu.AppendSeparator();
    appendItem(
        menu, L"Close Tab", L"tab-delete.png", [this] { closeCurrentTab(); }, hasTab);
    appendItem(
        menu, L"Delete Tab Group", L"tab-group-delete.png", [this] { deleteCurrentTabGroup(); }, userGroup);
    // A tab may hold something other than a work page; stretching and pasting have no meaning
    // there.
    if (page == nullptr)
        return;
    menu.AppendSeparator();
    wxMenuItem* stretch = menu.AppendCheckItem(wxID_ANY, ulvo::translate(L"Stretchable layout"));
    stretch->Check(page->isStretchMode());
    // The check mark only displays the state. The handler flips the mode stored in the page and
    // does not read the item.
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { toggleStretchableLayout(); }, stretch->GetId());
    menu.AppendSeparator();
    appendItem(
        menu, L"Paste Views", L"paste.png", [this] { paste(); }, page->canPasteWindows());
}

void MainDocumentPanel::paste()
{
    if (WorkPage* page = currentWorkPage())
        page->pasteWindows();
}

// Asks for name, icon and position of a new tab and creates it, or returns null after Cancel. The
// dialog lives on the stack and owns its controls, so their values can still be read after
// ShowModal() has returned.
WorkPage* MainDocumentPanel::promptNewTab(bool select)
{
    wxDialog dialog(this, wxID_ANY, productName() + ulvo::translate(L": New Tab"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, ulvo::translate(L"Enter a name for the new tab:")), 0,
               wxEXPAND | wxALL, 5);
    auto* name = new wxTextCtrl(&dialog, wxID_ANY, ulvo::translate(L"Untitled"), wxDefaultPosition,
                                wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator, "name");
    // With the proposed name selected, the first key typed replaces it.
    name->SelectAll();
    // wxTE_PROCESS_ENTER sends Enter to the text control instead of the default button, so the
    // dialog has to be ended here.
    name->Bind(wxEVT_TEXT_ENTER, [&dialog](wxCommandEvent&) { dialog.EndModal(wxID_OK); });
    sizer->Add(name, 0, wxEXPAND | wxALL, 5);
    ulvo::gui::wx::Icon icon = ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"windows.png"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* picture = new wxStaticBitmap(&dialog, wxID_ANY, icon.getBitmap(&dialog));
    auto* pick = new wxButton(&dialog, wxID_ANY, ulvo::translate(L"Pick Icon..."));
    // This also guards the handler below, which calls the chooser without testing whether one is
    // set.
    pick->Enable(hasIconChooser());
    // Capturing locals by reference is sound because the handler can only run inside ShowModal(),
    // while this function is still active.
    pick->Bind(wxEVT_BUTTON,
               [&](wxCommandEvent&)
               {
                   ulvo::gui::wx::Icon chosen;
                   // If the user cancels or the chooser delivers an empty icon, the icon picked
                   // before stays, at first windows.png.
                   if (iconChooser()(&dialog, ulvo::translate(L"Select Tab Icon"), chosen) &&
                       !chosen.isEmpty())
                   {
                       icon = chosen;
                       picture->SetBitmap(icon.getBitmap(&dialog));
                   }
               });
    row->AddStretchSpacer();
    row->Add(picture, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(pick, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->AddStretchSpacer();
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    auto* before = new wxCheckBox(&dialog, wxID_ANY, ulvo::translate(L"Insert before selected tab"),
                                  wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "insertBefore");
    sizer->Add(before, 0, wxEXPAND | wxALL, 5);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    // The controls alone are narrower than the title.
    sizer->SetMinSize(wxSize(ulvo::gui::wx::titleBarWidth(dialog, dialog.GetTitle()), -1));
    dialog.SetSizerAndFit(sizer);
    name->SetFocus();
    if (dialog.ShowModal() != wxID_OK)
        return nullptr;
    // Outer blanks are dropped before the test for empty: "  Lap 1 " becomes "Lap 1", and a name
    // of blanks alone becomes "Untitled". Unlike the rename prompts, an empty name does not cancel
    // here.
    ulvo::String title = ulvo::String(name->GetValue()).Strip(wxString::both);
    if (title.empty())
        title = ulvo::translate(L"Untitled");
    return createWorkPageTab(title, icon, select, before->GetValue());
}

// The tab is created unselected and then selected through selectPage(), the same route the other
// commands take.
void MainDocumentPanel::newTab()
{
    if (WorkPage* page = promptNewTab(false))
        selectPage(page);
}

// Reads the whole description, changes the title and writes it back, so the tab's icon is kept. It
// does not report a change; renameTab() and duplicateCurrentTab() do that once they are done.
void MainDocumentPanel::setTabTitle(wxWindow* page, const ulvo::String& title)
{
    ulvo::gui::wx::PageInfo info = m_tabControl->tabDescription(page);
    info.title = title;
    m_tabControl->setTabDescription(page, info);
    m_tabControl->Refresh();
    // Paints the pending refresh at once instead of waiting for the event loop.
    m_tabControl->Update();
}

void MainDocumentPanel::renameTab(wxWindow* page)
{
    const ulvo::String title = tabTitle(page);
    const auto text = promptText(this, productName(),
                                 ulvo::String(ulvo::translate(L"Rename tab \"%1\" to:")).arg(title), title);
    if (!text || text->empty())
        return;
    setTabTitle(page, *text);
    notifyChanged();
}

void MainDocumentPanel::renameCurrentTab()
{
    if (wxWindow* page = currentPage())
        renameTab(page);
}

// Copies a tab by writing it to XML text and reading that text back as a new tab, so the copy
// holds what writeTab() and readTab() carry across. The name is asked first, so a cancelled prompt
// costs no archive work.
void MainDocumentPanel::duplicateCurrentTab()
{
    wxWindow* source = currentPage();
    if (source == nullptr)
        return;
    const ulvo::String title = tabTitle(source);
    const auto text = promptText(
        this, ulvo::String(ulvo::translate(L"Duplicate tab \"%1\" - %2")).arg(title).arg(productName()),
        ulvo::translate(L"Enter name for duplicated tab:"), title);
    if (!text || text->empty())
        return;
    ulvo::String saved;
    {
        // The inner block ends the saving archive and its project binding before loading starts;
        // only the text in `saved` goes on.
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        // Declared after the archive it is bound to, so it is destroyed first. It stays empty
        // without a project, and the tab is then written with no project context.
        std::optional<ulvo::ArchiveContextScope> bound;
        if (project() != nullptr)
            bound.emplace(out, project());
        writeTab(out, source);
        out.toString(saved, false);
    }
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(saved);
    std::optional<ulvo::ArchiveContextScope> bound;
    if (project() != nullptr)
        bound.emplace(in, project());
    wxWindow* copy = nullptr;
    {
        // Leaves the child element when the block ends, also if readTab() throws.
        ulvo::Archive::LeaveChildGuard leave(in);
        if (in.enterChild(L"tab"))
            copy = readTab(in);
    }
    // Runs even when no copy was made, so that the reading leaves just the current page visible.
    showOnlyCurrentPage();
    if (copy == nullptr)
        return;
    // The copy first joins the source's group and is then placed beside it; selecting and titling
    // come last, when it is in its final place.
    m_tabControl->moveToGroup(copy, m_tabControl->groupOfPage(source));
    m_tabControl->addNextTo({copy}, source, false);
    selectPage(copy);
    // Replaces the title the copy was read with, since the text was written under the source's
    // name.
    setTabTitle(copy, *text);
    notifyChanged();
}

void MainDocumentPanel::chooseTabIcon(wxWindow* page)
{
    ulvo::gui::wx::Icon icon;
    // The test for a chooser comes first, so an unset one is never called. A refusal or an empty
    // icon leaves the tab untouched and reports no change.
    if (!hasIconChooser() || !iconChooser()(this, ulvo::translate(L"Select Tab Icon"), icon) ||
        icon.isEmpty())
        return;
    ulvo::gui::wx::PageInfo info = m_tabControl->tabDescription(page);
    info.icon = icon;
    m_tabControl->setTabDescription(page, info);
    m_tabControl->Refresh();
    m_tabControl->Update();
    notifyChanged();
}

void MainDocumentPanel::chooseCurrentTabIcon()
{
    if (wxWindow* page = currentPage())
        chooseTabIcon(page);
}

void MainDocumentPanel::closeCurrentTab()
{
    wxWindow* page = currentPage();
    if (page != nullptr &&
        askOkCancel(ulvo::translate(L"Are you sure you want to close the current tab?"), this))
        closeTab(page);
}

// The current tab goes through closeCurrentTab(), whose question says "current"; for a different
// tab the wording must not suggest that the visible one will close. Null does nothing.
void MainDocumentPanel::confirmCloseTab(wxWindow* page)
{
    if (page == currentPage())
    {
        closeCurrentTab();
        return;
    }
    if (page != nullptr && askOkCancel(ulvo::translate(L"Are you sure you want to close the tab?"), this))
        closeTab(page);
}

void MainDocumentPanel::newTabGroup()
{
    const auto text = promptText(this, ulvo::translate(L"Add Tab Group - ") + productName(),
                                 ulvo::translate(L"Enter an name for the new tab group:"), {});
    if (!text || text->empty())
        return;
    const ulvo::Uuid id = m_tabControl->createGroup(*text);
    // The new group is shown straight away, although it has no tabs yet.
    m_tabControl->showGroup(id);
    m_tabControl->Refresh();
    m_tabControl->Update();
    notifyChanged();
}

void MainDocumentPanel::renameTabGroup(const ulvo::Uuid& id)
{
    const ulvo::gui::wx::TabGroup* group = m_tabControl->findGroup(id);
    if (group == nullptr)
    {
        warn(ulvo::translate(L"Invalid Group ID"), this);
        return;
    }
    // The ungrouped group does exist, so the test above does not catch it and it needs its own
    // refusal.
    if (id == ulvo::gui::wx::TabBar::ungroupedId())
    {
        warn(ulvo::String(ulvo::translate(L"Cannot rename group \"%0\"")).arg(group->name), this);
        return;
    }
    // The prompt runs its own event loop, during which groups may change. From here on only this
    // copy and the id are used, not the group pointer.
    const ulvo::String name = group->name;
    const auto text = promptText(
        this, productName(), ulvo::String(ulvo::translate(L"Rename tab group \"%1\" to:")).arg(name), name);
    if (!text || text->empty())
        return;
    m_tabControl->renameGroup(id, *text);
    m_tabControl->groupsChanged();
    notifyChanged();
}

void MainDocumentPanel::renameCurrentTabGroup()
{
    renameTabGroup(currentGroupId());
}

// Deletes without asking and without testing the id; the question and the checks are in
// deleteCurrentTabGroup().
void MainDocumentPanel::deleteTabGroup(const ulvo::Uuid& id)
{
    m_tabControl->deleteGroup(id);
    m_tabControl->groupsChanged();
    notifyChanged();
}

void MainDocumentPanel::deleteCurrentTabGroup()
{
    const ulvo::Uuid id = currentGroupId();
    const ulvo::gui::wx::TabGroup* group = m_tabControl->findGroup(id);
    if (group == nullptr)
    {
        warn(ulvo::translate(L"Invalid Group ID"), this);
        return;
    }
    if (id == ulvo::gui::wx::TabBar::ungroupedId())
    {
        warn(ulvo::String(ulvo::translate(L"Cannot delete group \"%0\"")).arg(group->name), this);
        return;
    }
    const ulvo::String question =
        ulvo::String(ulvo::translate(L"Are you sure that you want to delete the tab group \"%0\"?\n\nAll "
                                     L"tabs contained within it will be removed."))
            .arg(group->name);
    // No is the default button because the group's tabs go with it.
    if (ulvo::gui::wx::msgbox::AppMessageBox(question, productName(),
                                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxID_YES)
        return;
    m_tabControl->deleteGroup(id);
    m_tabControl->groupsChanged();
}

// The group is shown before the page is selected, so the selected tab is among those on display.
void MainDocumentPanel::moveTabToGroup(wxWindow* page, const ulvo::Uuid& id)
{
    m_tabControl->moveToGroup(page, id);
    m_tabControl->showGroup(id);
    selectPage(page);
}

void MainDocumentPanel::showTabGroup(const ulvo::Uuid& id)
{
    m_tabControl->showGroup(id);
}

// Acts on the page's own mode, so the menu item and other callers need not pass a state. The
// fractions are worked out anew only when the mode goes on, as switching it off needs none.
void MainDocumentPanel::toggleStretchableLayout()
{
    WorkPage* page = currentWorkPage();
    if (page == nullptr)
        return;
    const bool on = !page->isStretchMode();
    page->setStretchMode(on);
    if (on)
        page->recomputeFractions();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

// `position` counts from 0 within the shown group, not over all pages. With pages A (no group), B
// and C (both in the shown group), position 0 selects B.
void MainDocumentPanel::selectTab(int position)
{
    const ulvo::Uuid shown = currentGroupId();
    std::vector<wxWindow*> inGroup;
    for (int i = 0; i < pageCount(); ++i)
    {
        wxWindow* page = pageAt(i);
        ulvo::Uuid group = m_tabControl->groupOfPage(page);
        // A page without a group reports a nil id, while the shown group has the id of the
        // ungrouped group; without this step such pages would never match.
        if (group.isNil())
            group = ulvo::gui::wx::TabBar::ungroupedId();
        if (group == shown)
            inGroup.push_back(page);
    }
    // Must precede the clamp, whose upper bound would be -1 for an empty group and so lie below
    // its lower bound.
    if (inGroup.empty())
        return;
    // Out-of-range positions go to the nearest tab: with three tabs, 7 becomes 2 and -1 becomes 0.
    const int index = std::clamp(position, 0, static_cast<int>(inGroup.size()) - 1);
    selectPage(inGroup[index]);
    m_tabControl->relayout();
}

// Unlike selectTab(), an index out of range is ignored rather than moved to the nearest group.
void MainDocumentPanel::selectTabGroup(int index)
{
    if (index < 0 || index >= m_tabControl->groupCount())
        return;
    m_tabControl->showGroupIndex(index);
}

// Wraps at the end: with three groups, 2 leads to 3, which is out of range, and so to 0. An index
// of -1 also leads to 0.
void MainDocumentPanel::nextTabGroup()
{
    const int next = m_tabControl->shownGroupIndex() + 1;
    m_tabControl->showGroupIndex(next < m_tabControl->groupCount() ? next : 0);
}

// Wraps at the start: with three groups, 0 leads to 2. A negative index, meaning no group is
// shown, goes to the first group instead of counting back.
void MainDocumentPanel::previousTabGroup()
{
    const int current = m_tabControl->shownGroupIndex();
    if (current < 0)
        m_tabControl->showGroupIndex(0);
    else
        m_tabControl->showGroupIndex(current - 1 >= 0 ? current - 1 : m_tabControl->groupCount() - 1);
}

void MainDocumentPanel::prepareNavigator()
{
    if (WorkPage* page = currentWorkPage())
        page->clearSelection();
}
