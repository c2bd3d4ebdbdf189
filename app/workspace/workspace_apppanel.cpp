/*
 * Gives views their common behaviour: a title shared with the docking pane, a binding to the
 * current project, a context menu, channel drops, printing and screenshots. Project switches
 * arrive by signal and go through the virtual setProject, which moves the rename subscription from
 * the old project to the new. Layouts come in through serializeCommon, which on loading binds the
 * project before the properties are read. New titles from the dialog or a property meet in
 * setTitle, which updates both the view and its pane.
 */
#include "workspace_apppanel.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_button.h"
#include "dock_dockedwindow.h"
#include "dock_panel.h"
#include "dock_windowinfo.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_windowcapture.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_settings.h"
#include "ulvo_variant.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/textdlg.h>

#include <cwctype>

namespace
{

AppPanel::PropertiesNotifier g_propertiesNotifier = nullptr;

ulvo::String trimmedTitle(const ulvo::String& text)
{
    // Trim(true) strips the right end only, so leading whitespace is counted by hand: for "  Lap 3
    // " first stops at 2, Mid(2) gives "Lap 3 " and the trim leaves "Lap 3". Pure whitespace ends
    // up empty.
    std::size_t first = 0;
    while (first < text.length() && std::iswspace(static_cast<wint_t>(text[first])))
        ++first;
    ulvo::String trimmed = text.Mid(first);
    trimmed.Trim(true);
    return trimmed;
}

ulvo::String appDisplayName()
{
    return wxTheApp != nullptr ? ulvo::String(wxTheApp->GetAppDisplayName()) : ulvo::String();
}

// The view lies on the page when the page is one of its ancestors.
bool viewOnPage(const wxWindow* view, const wxWindow* page)
{
    for (const wxWindow* window = view; window != nullptr; window = window->GetParent())
    {
        if (window == page)
            return true;
    }
    return false;
}

} // namespace

AppPanel::AppPanel(wxWindow* parent, long style, const wxString& name) : DockView(parent, style, name)
{
    SetMinSize(wxSize(10, 10));
    // The lambda calls the virtual setProject when the signal fires, so derived overrides take
    // part. Until a signal, a load or a direct call sets a project, m_project is null.
    AppMainFrameServices::projectChanged().connect(this,
                                                   [this](AppProject* project) { setProject(project); });
    ulvo::gui::wx::SettingsChangedEvent::broadcast().connect(this, [this] { onSettingsChanged(); });
    Bind(wxEVT_CONTEXT_MENU, &AppPanel::onContextMenu, this);
}

AppPanel::~AppPanel()
{
    // Derived parts are already destroyed here, so receivers may use the pointer to drop their
    // references but can't count on overrides or derived members.
    aboutToBeDestroyed(this);
}

void AppPanel::defineProperties(ulvo::PropertyModel& model)
{
    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    // Bound to the accessors and not to the stored string, so a title written through the model
    // takes the setTitle path and reaches the pane and titleChanged as well.
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"title", ulvo::translate(L"Title"),
                                                ulvo::translate(L"The title of the window.")),
                  this, &AppPanel::propertyTitle, &AppPanel::setTitle, ulvo::StringPropertyPolicy()),
              appearance);
}

void AppPanel::setProject(AppProject* project)
{
    // The old subscription must go before m_project is overwritten, or renames in the old project
    // would keep reaching this view. Null leaves the view unbound. An override has to call this
    // version, since m_project is private and set nowhere else.
    if (m_project != nullptr)
        m_project->channelRenamed.disconnectReceiver(this);
    m_project = project;
    if (m_project != nullptr)
        m_project->channelRenamed.connect(
            this, [this](const ryn::ChannelName& oldName, const ryn::ChannelName& newName)
            { onChannelRenamed(oldName, newName); });
}

void AppPanel::onSettingsChanged()
{
    Refresh(true);
}

void AppPanel::refreshView()
{
    Refresh(true);
}

void AppPanel::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo*)
{
    if (dockedWindow == nullptr)
        return;
    dockedWindow->horz().priority = m_horzPriority;
    dockedWindow->vert().priority = m_vertPriority;
}

void AppPanel::setConfigureCaptionButton(DockedWindowInfo& info)
{
    info.buttons().clear();
    // The button is held by the pane's info and may outlive the view, hence the guarded pointer: a
    // click after the view is gone does nothing.
    DockButtonRef button(new DockButton(ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"dock_config.png")),
                                        [self = ulvo::GuardedPtr<AppPanel>(this)]
                                        {
                                            if (self)
                                                self->configure();
                                        }));
    button->setToolTip(ulvo::translate(L"Configure..."));
    info.buttons().push_back(button);
}

void AppPanel::onChannelRenamed(const ryn::ChannelName&, const ryn::ChannelName&) {}

void AppPanel::hostedBy(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    fillDockInfo(dockedWindow, info);
    // The pane may have built its caption before the view was docked in it.
    if (dockedWindow != nullptr)
        dockedWindow->updateCaptionButtons();
}

wxSize AppPanel::DoGetBestSize() const
{
    // A negative width, as after setBestSize(-1, -1), hands the choice to DockView. IncTo then
    // raises each dimension separately: the default 200 x 200 with a legible size of 260 x 120
    // gives 260 x 200.
    wxSize best = m_bestSize.x >= 0 ? m_bestSize : DockView::DoGetBestSize();
    best.IncTo(legibleSize());
    return best;
}

const ulvo::String& AppPanel::getTitle()
{
    // The pane's title is copied in once and kept, without raising titleChanged. While the view
    // isn't docked, or its pane's title is empty, the next call tries again.
    if (ownTitle().empty())
    {
        if (DockComponent* component = dockComponentOf(this))
        {
            if (DockedWindowInfo* info = component->findInfo(this))
                setOwnTitle(info->title());
        }
    }
    return ownTitle();
}

ulvo::String AppPanel::propertyTitle() const
{
    return const_cast<AppPanel*>(this)->getTitle();
}

void AppPanel::setTitle(const ulvo::String& title)
{
    // Compared before the store, since afterwards the two would be equal. The pane is checked on
    // its own: with an own title "A" and a pane still showing "B", setTitle("A") corrects the pane
    // but raises no titleChanged.
    const bool changed = title != ownTitle();
    setOwnTitle(title);
    if (DockComponent* component = dockComponentOf(this))
    {
        DockedWindowInfo* info = component->findInfo(this);
        if (info != nullptr && info->title() != title)
            component->setWindowTitle(info, title);
    }
    if (changed)
        titleChanged(ownTitle());
}

void AppPanel::serializeCommon(ulvo::Archive& archive)
{
    // The project is bound first so that property setters already find it. If the archive's
    // context has no project, loading leaves the view without one; saving doesn't touch the
    // binding.
    if (archive.isLoading())
        setProject(projectFromArchive(archive));
    serializeProperties(archive);
}

void AppPanel::serializeProperties(ulvo::Archive& archive)
{
    // The model lives for this call only and is filled by the virtual defineProperties, so
    // properties of derived views are included. The name "properties" is part of the stored
    // layout: renaming it would cut off values saved before.
    ulvo::PropertyModel model;
    defineProperties(model);
    model.serializeUnder(archive, L"properties");
}

void AppPanel::promptTitle()
{
    wxTextEntryDialog dialog(this, ulvo::translate(L"Enter a new title for the window:"), appDisplayName(),
                             getTitle());
    if (dialog.ShowModal() == wxID_OK)
        setTitle(trimmedTitle(dialog.GetValue()));
}

void AppPanel::copyScreenshot()
{
    wxWindow* window = this;
    if (DockComponent* component = dockComponentOfWindow(this))
    {
        if (wxWindow* pane = component->componentWindow())
            window = pane;
    }
    ulvo::gui::wx::copyWindowToClipboard(window);
}

void AppPanel::closeWindow()
{
    DockComponent* component = dockComponentOfWindow(this);
    if (component == nullptr)
        return;
    if (DockedWindow* dockedWindow = component->asDockedWindow())
    {
        // In a docked window just this view's entry is closed; the return keeps the code below
        // from removing the whole component as well. That fallback serves components that are no
        // docked window or don't list the view.
        if (DockedWindowInfo* info = dockedWindow->findInfo(this))
        {
            dockedWindow->close(info);
            return;
        }
    }
    if (DockComponent* parent = component->parent())
        parent->removeChild(component);
}

void AppPanel::setShowTitleBar(bool show)
{
    if (DockComponent* component = dockComponentOfWindow(this))
    {
        // The flag changes only together with a pane, so the check mark in the Tab Layout menu
        // reflects what the pane was last told. Without a pane the request is dropped, not
        // remembered.
        m_showTitleBar = show;
        component->setShowTitleBar(show);
    }
}

void AppPanel::setShowBorder(bool show)
{
    if (DockComponent* component = dockComponentOfWindow(this))
    {
        m_showBorder = show;
        component->setShowBorder(show);
    }
}

void AppPanel::onContextMenu(wxContextMenuEvent& event)
{
    popupContextMenu(event);
}

void AppPanel::popupContextMenu(wxContextMenuEvent& event)
{
    ulvo::gui::wx::MenuPopup menu;
    addContextMenuItems(menu, 0, &event);
    PopupMenu(&menu);
}

void AppPanel::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event)
{
    using ulvo::gui::wx::ThemedPngIcon;
    menu.Append(ulvo::translate(L"Rena&me Window..."), ulvo::translate(L"Rename the window"),
                ThemedPngIcon(ulvo::String(L"rename.png")), [this] { promptTitle(); });
    menu.Append(ulvo::translate(L"Take Screen Shot"),
                ulvo::translate(L"Takes a screen shot of the view and puts it on the clipboard."),
                ThemedPngIcon(ulvo::String(L"camera.png")), [this] { copyScreenshot(); });
    addTabLayoutMenu(menu, style, event);
}

void AppPanel::addTabLayoutMenu(ulvo::gui::wx::MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event)
{
    using ulvo::gui::wx::ThemedPngIcon;
    MainDocumentPanel* document = MainDocumentPanel::instance();
    WorkPage* page = document != nullptr ? document->currentWorkPage() : nullptr;
    if (page == nullptr || !viewOnPage(this, page))
        return;
    ulvo::gui::wx::MenuPopup* layout =
        menu.AppendSubMenu(ulvo::translate(L"Tab Layout"), ThemedPngIcon(ulvo::String(L"tab.png")));
    layout->Append(ulvo::translate(L"Close"), ThemedPngIcon(ulvo::String(L"delete.png")),
                   [this] { closeWindow(); });
    wxMenuItem* titleBar = layout->AppendCheckItem(wxID_ANY, ulvo::translate(L"Show Title Bar"));
    titleBar->Check(m_showTitleBar);
    // Bound to the submenu under the item's own ID, so the handler goes away with the menu. It
    // flips the stored flag and doesn't read the item's state; the mark is set afresh from the
    // flag at the next popup.
    layout->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { setShowTitleBar(!m_showTitleBar); }, titleBar->GetId());
    wxMenuItem* border = layout->AppendCheckItem(wxID_ANY, ulvo::translate(L"Show Border"));
    border->Check(m_showBorder);
    layout->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { setShowBorder(!m_showBorder); }, border->GetId());
    if (style == 0)
        document->addContextMenuItems(*layout, 0, event);
}

void AppPanel::dragOver(ulvo::gui::wx::DragDropEvent& event)
{
    if (m_acceptsChannelDrops && ulvo::gui::wx::OffersNameList(event.source()))
        event.setResult(wxDragCopy);
}

void AppPanel::drop(ulvo::gui::wx::DragDropEvent& event)
{
    if (!m_acceptsChannelDrops || !ulvo::gui::wx::OffersNameList(event.source()))
        return;
    ulvo::gui::wx::NameListClipboardData data;
    // A failed copy or an empty list leaves the result untouched. Otherwise dropChannels decides:
    // its return value becomes the drag result, and the base version just returns the proposed
    // wxDragCopy.
    if (ulvo::gui::wx::copyDataObject(event.dataObject(), &data) && !data.names.empty())
        event.setResult(dropChannels(data.names, event, wxDragCopy));
}

int AppPanel::dropChannels(const std::vector<ulvo::String>&, ulvo::gui::wx::DragDropEvent&, int proposed)
{
    return proposed;
}

void AppPanel::bindDragEvents(wxEvtHandler* source)
{
    source->Bind(ulvo::gui::wx::EVT_DRAG_OVER, &AppPanel::dragOver, this);
    source->Bind(ulvo::gui::wx::EVT_DRAG_DROP, &AppPanel::drop, this);
    source->Bind(ulvo::gui::wx::EVT_DRAG_ENTER, &AppPanel::dragEnter, this);
    source->Bind(ulvo::gui::wx::EVT_DRAG_LEAVE, &AppPanel::dragLeave, this);
}

bool AppPanel::printPage(int, wxDC& dc, const wxPageSetupDialogData& setup)
{
    const wxSize device = dc.GetSize();
    const wxSize paper = setup.GetPaperSize();
    // Margins and paper share a unit, so their ratio carries over to device units: margins of 20
    // on both sides of a 200 wide paper give 0.8, and a 1000 pixel device leaves 800. A paper size
    // of zero counts as no margins.
    const double fx =
        paper.x > 0 ? 1.0 - double(setup.GetMarginTopLeft().x + setup.GetMarginBottomRight().x) / paper.x
                    : 1.0;
    const double fy =
        paper.y > 0 ? 1.0 - double(setup.GetMarginTopLeft().y + setup.GetMarginBottomRight().y) / paper.y
                    : 1.0;
    const int usableWidth = static_cast<int>(device.x * fx);
    const int usableHeight = static_cast<int>(device.y * fy);
    dc.Clear();
    const wxBitmap bitmap = ulvo::gui::wx::windowToBitmap(this);
    // A view without extent has nothing to scale.
    if (!bitmap.IsOk() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return true;
    // Fit by width first, then by height if that overflows: a 400 x 300 bitmap on 800 x 500 starts
    // at 2, but 600 exceeds 500, so the scale becomes 500 / 300, about 1.67. The proportions stay
    // intact.
    double scale = double(usableWidth) / bitmap.GetWidth();
    if (scale * bitmap.GetHeight() > usableHeight)
        scale = double(usableHeight) / bitmap.GetHeight();
    dc.SetUserScale(scale, scale);
    dc.DrawBitmap(bitmap, 0, 0, false);
    return true;
}

bool AppPanel::onConfigure()
{
    configure();
    return true;
}

bool AppPanel::renameWindow()
{
    promptTitle();
    return true;
}

bool AppPanel::takeScreenshot()
{
    copyScreenshot();
    return true;
}

void AppPanel::addCopyMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view)
{
    // The lambda in this and the following helpers keeps the bare view pointer, so the view must
    // outlive the menu. Enabling the items by canCopy and its kin is up to the caller.
    menu.Append(ulvo::translate(L"&Copy\tCtrl-C"), ulvo::translate(L"Copy to clipboard."),
                ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"copy.png")), [view] { view->copy(); });
}

void AppPanel::addCutMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view)
{
    menu.Append(ulvo::translate(L"Cu&t\tCtrl-X"), ulvo::translate(L"Copy to clipboard and delete."),
                ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"cut.png")), [view] { view->cut(); });
}

void AppPanel::addPasteMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view)
{
    menu.Append(ulvo::translate(L"&Paste\tCtrl-V"), ulvo::translate(L"Paste from the clipboard"),
                ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"paste.png")), [view] { view->paste(); });
}

void AppPanel::addDeleteMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view)
{
    menu.Append(ulvo::translate(L"&Delete"), ulvo::translate(L"Delete value(s)"),
                ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"delete.png")),
                [view] { view->deleteSelection(); });
}

void AppPanel::addSelectAllMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view)
{
    menu.Append(ulvo::translate(L"Select &All"), ulvo::translate(L"Select all."), ulvo::gui::wx::Icon(),
                [view] { view->selectAll(); });
}

void AppPanel::addSelectNoneMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view)
{
    menu.Append(ulvo::translate(L"Select &None"), ulvo::translate(L"Deselect all."), ulvo::gui::wx::Icon(),
                [view] { view->selectNone(); });
}

AppPanel* AppPanel::findEnclosingAppPanel(wxWindow* window)
{
    for (; window != nullptr; window = window->GetParent())
    {
        if (auto* view = dynamic_cast<AppPanel*>(window))
            return view;
    }
    return nullptr;
}

AppPanel* AppPanel::fromFocus()
{
    return findEnclosingAppPanel(wxWindow::FindFocus());
}

ulvo::String AppPanel::configureShortcutSuffix()
{
    const ulvo::gui::wx::Action* action =
        ulvo::gui::wx::ActionHandler::instance().findActionByName(kConfigureActionName);
    return action != nullptr ? action->acceleratorLabelSuffix() : ulvo::String();
}

void AppPanel::notifyPropertiesPanel(AppPanel* view)
{
    if (g_propertiesNotifier != nullptr)
        g_propertiesNotifier(view);
}

void AppPanel::setPropertiesNotifier(PropertiesNotifier notifier)
{
    g_propertiesNotifier = notifier;
}

AppProject* projectFromArchive(const ulvo::Archive& archive)
{
    const auto& context = archive.context();
    // Searched from the back, where the innermost entries are: with projects A, then B, then some
    // other object on the context, the object fails the cast and B is returned.
    for (auto entry = context.rbegin(); entry != context.rend(); ++entry)
    {
        if (entry->kind() != ulvo::Variant::Kind::Address)
            continue;
        // The address is read as a ulvo::GuardedObject before the dynamic cast, so objects put on
        // the context as Address have to be stored through that base.
        if (auto* project = dynamic_cast<AppProject*>(static_cast<ulvo::GuardedObject*>(entry->toPointer())))
            return project;
    }
    return nullptr;
}
