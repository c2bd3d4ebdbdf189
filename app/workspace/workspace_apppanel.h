#pragma once
// The base of every view of the program: its title, its binding to the current project, its
// published properties (saved with it and shown by the properties panel), the standard context
// menu, the edit and view commands with their enable tests, dropped channel lists, printing and
// screenshots, and the serialize hook through which layouts save and rebuild it.
#include "dock_dockview.h"

#include "log_channelname.h"

#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <vector>

class AppProject;
class DockedWindow;
class DockedWindowInfo;
class wxContextMenuEvent;
class wxDC;
class wxPageSetupDialogData;

namespace ulvo
{
class Archive;
class PropertyModel;
} // namespace ulvo

namespace ulvo::gui::wx
{
class DragDropEvent;
class MenuPopup;
} // namespace ulvo::gui::wx

class AppPanel : public DockView
{
public:
    // Every caller passes 0.
    using MenuStyle = int;

    AppPanel(wxWindow* parent, long style = 0, const wxString& name = "AppPanel");
    ~AppPanel() override;

    virtual void defineProperties(ulvo::PropertyModel& model);
    virtual void setProject(AppProject* project);
    // Every view calls serializeCommon first.
    virtual void serialize(ulvo::Archive& archive) = 0;

    virtual void cut() {}
    virtual void copy() {}
    virtual void paste() {}
    virtual bool deleteSelection() { return false; }
    virtual bool canCut() const { return false; }
    virtual bool canCopy() const { return false; }
    virtual bool canPaste() const { return false; }
    virtual bool canDelete() const { return false; }

    virtual void onSettingsChanged();
    virtual void refreshView();
    virtual void childNotify(unsigned) {}
    virtual bool childQuery() { return false; }
    virtual void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info);
    // Replaces the caption's buttons with one that configures the view: each hosting asks again.
    void setConfigureCaptionButton(DockedWindowInfo& info);
    virtual void onChannelRenamed(const ryn::ChannelName& oldName, const ryn::ChannelName& newName);
    virtual void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                     wxContextMenuEvent* event);
    virtual void popupContextMenu(wxContextMenuEvent& event);

    virtual void dragOver(ulvo::gui::wx::DragDropEvent& event);
    virtual void drop(ulvo::gui::wx::DragDropEvent& event);
    virtual void dragEnter(ulvo::gui::wx::DragDropEvent&) {}
    virtual void dragLeave(ulvo::gui::wx::DragDropEvent&) {}
    virtual int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                             int proposed);

    virtual bool printPage(int page, wxDC& dc, const wxPageSetupDialogData& setup);
    // The least size at which the view's texts show whole and apart; its minimum size unless it
    // draws texts that need more. Its best size is never less.
    virtual wxSize legibleSize() const { return GetMinSize(); }
    virtual void configure() {}
    virtual bool onConfigure();

    virtual bool addMarker() { return false; }
    virtual bool editPalette() { return false; }
    virtual bool zoomToSelection() { return false; }
    virtual bool zoomToMainLayer() { return false; }
    virtual bool zoomToAll() { return false; }
    virtual bool verticalExpandAll() { return false; }
    virtual bool unexpandAll() { return false; }
    virtual bool renameWindow();
    virtual bool takeScreenshot();

    // Older names of the same hooks.
    void onProjectChanged(const ryn::ChannelName& oldName, const ryn::ChannelName& newName)
    {
        onChannelRenamed(oldName, newName);
    }
    void redraw() { refreshView(); }

    // Without an own title, a docked view adopts its pane's title on the first query.
    const ulvo::String& getTitle();
    void setTitle(const ulvo::String& title);
    // On loading, binds to the innermost project of the archive's context; then the properties.
    void serializeCommon(ulvo::Archive& archive);
    void serializeProperties(ulvo::Archive& archive);
    void promptTitle();
    void copyScreenshot();
    // Nothing for a view no pane hosts.
    void closeWindow();
    void setShowTitleBar(bool show);
    void setShowBorder(bool show);
    bool showTitleBar() const { return m_showTitleBar; }
    bool showBorder() const { return m_showBorder; }
    void bindDragEvents(wxEvtHandler* source);

    AppProject* project() const { return m_project; }
    bool acceptsChannelDrops() const { return m_acceptsChannelDrops; }
    void setBestSize(int width, int height)
    {
        m_bestSize = wxSize(width, height);
        InvalidateBestSize();
    }
    int horzPriority() const { return m_horzPriority; }
    int vertPriority() const { return m_vertPriority; }
    void setPriorities(int horz, int vert)
    {
        m_horzPriority = horz;
        m_vertPriority = vert;
    }

    static void addCopyMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view);
    static void addCutMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view);
    static void addPasteMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view);
    static void addDeleteMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view);
    static void addSelectAllMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view);
    static void addSelectNoneMenu(ulvo::gui::wx::MenuPopup& menu, AppPanel* view);

    // The window itself or its first ancestor that is a view; none without one.
    static AppPanel* findEnclosingAppPanel(wxWindow* window);
    // From the window with the keyboard focus.
    static AppPanel* fromFocus();
    // Asks the properties panel to rebuild when it shows `view`.
    static void notifyPropertiesPanel(AppPanel* view);
    // The frame's Configure View command is named so.
    static constexpr const wchar_t* kConfigureActionName = L"context_configure_";
    // The command's current shortcut as a menu label's accelerator ("\tCtrl-Q"); empty without
    // a frame or a shortcut.
    static ulvo::String configureShortcutSuffix();
    // The properties panel installs the handler for its lifetime.
    using PropertiesNotifier = void (*)(AppPanel* view);
    static void setPropertiesNotifier(PropertiesNotifier notifier);

    ulvo::Signal<AppPanel*> aboutToBeDestroyed;
    ulvo::Signal<const ulvo::String&> titleChanged;

protected:
    void hostedBy(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return true; }

    // Derived views that take channel lists set it in their constructors.
    void setAcceptsChannelDrops(bool accepts) { m_acceptsChannelDrops = accepts; }

private:
    // The title as a property reads it.
    ulvo::String propertyTitle() const;
    void onContextMenu(wxContextMenuEvent& event);
    void addTabLayoutMenu(ulvo::gui::wx::MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event);

    int m_horzPriority = 0;
    int m_vertPriority = 0;
    wxSize m_bestSize{200, 200};
    AppProject* m_project = nullptr;
    bool m_showTitleBar = true;
    bool m_showBorder = true;
    bool m_acceptsChannelDrops = false;
};

// The project a layout binds its views to: the innermost one on the archive's context, or none.
AppProject* projectFromArchive(const ulvo::Archive& archive);
