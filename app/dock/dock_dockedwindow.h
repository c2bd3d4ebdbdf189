#pragma once
// A pane of the docking layout: a leaf that hosts one or more views as tabs and shows the active
// one in a host panel, follows the keyboard focus to draw itself active, and closes, shows and
// merges its tabs.
#include "dock_component.h"
#include "dock_drag.h"
#include "dock_windowinfo.h"

#include "dock_button.h"

#include "ulvo_guarded.h"
#include "ulvo_icon.h"

class DockCaption;
class DockTabStrip;
class DockedWindowPanel;
class DockSourceQueryEvent;
class wxBoxSizer;

class DockedWindow : public DockComponent, public IDragDockSource, public IDraggable, public IDragResizable
{
public:
    // Empty, for the component registry; a layout load fills it.
    DockedWindow();
    explicit DockedWindow(DockedWindowInfo* info);
    DockedWindow(wxWindow* view, const ulvo::String& title, const ulvo::gui::wx::Icon& icon = {},
                 unsigned attributes = 0);
    ~DockedWindow() override;

    void children(DockComponentList& list) override;
    void serialize(ulvo::Archive& archive) override;
    void afterSerialize(ulvo::Archive& archive) override;
    void updateSizeLimits() override;
    // The pane's extents around a view of the size: its border and caption added, -1 kept.
    wxSize paneSize(const wxSize& view) const;
    void layout() override;
    DockedWindow* asDockedWindow() override;
    void dockPanelChanged(DockComponent* oldPanel, DockComponent* newPanel) override;
    void updateFeatures() override;
    void setChild(DockComponent* component) override;
    void replaceChild(DockComponent* oldChild, DockComponent* newChild) override;
    bool canDock(DockPosition position, IDragDockSource* source, wxRect* rect) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void stateChanged(DockState newState, DockState oldState) override;
    void prune() override;
    void takeWindows(DockedWindowInfoRefs& windows) override;
    ulvo::String title() const override;
    ulvo::gui::wx::Icon icon() const override;
    void show(bool visible) override;
    void focus() override;
    bool activateWindow(wxWindow* window) override;
    bool activateInfo(DockedWindowInfo* info) override;
    void setWindowTitle(DockedWindowInfo* info, const ulvo::String& title) override;
    DockedWindowInfo* findInfo(wxWindow* window) override;
    DockComponent* componentOfInfo(DockedWindowInfo* info) override;
    DockComponent* componentOfWindow(wxWindow* window) override;
    DockComponent* componentOfTarget(DockedWindowTarget* target) override;
    void setShowTitleBar(bool show) override;
    void setShowBorder(bool show) override;
    bool showTitleBar() const override;
    bool showBorder() const override;
    void raise() override;
    wxWindow* componentWindow() override;
    DockedWindowInfo* findInfoByTitle(const ulvo::String& title) override;
    // Dragged as a whole through the main dock panel's drag handling.
    void startDrag(int button, const wxPoint& start) override;
    DragFrame* beginDrag() override;
    void dragDone(bool nothingDropped) override;
    wxDataObject* dataObject() override;
    void draggedComponents(DockComponent* panel, int flags, DockComponentList& list) override;
    DockGeometry dragGeometry() override;
    bool canMerge() override;
    // Edges dragged on a placed page; screen coordinates.
    wxRect screenRect() override;
    void setScreenRect(int edges, const wxRect& rect) override;
    void resizeFinished() override;
    bool startMove(int button, const wxPoint& point) override;

    // With exactly one hosted view, asks it what a drag of this pane carries.
    virtual void querySourceOfView(DockSourceQueryEvent& event);

    // Closes one tab: hidden when the view asked for it, else removed. The pane leaves the tree
    // with its last tab and is destroyed on a later turn of the event loop.
    void close(DockedWindowInfo* info);
    // Takes the record out as close does, whatever the panel allows, leaving its view alone: for
    // a view that moves to another pane. The caller has already reparented the view.
    void release(DockedWindowInfo* info);
    // The views move into the host panel; only the active one is shown.
    void attachWindows();
    void buildChrome();
    // The caption shows the active record's extra buttons.
    void updateCaptionButtons();

    DockedWindowInfoList& infos() { return m_infos; }
    const DockedWindowInfoList& infos() const { return m_infos; }
    DockedWindowPanel* panel() const { return m_panel; }
    // The keyboard focus is inside the host panel.
    bool isActive() const { return m_active; }
    bool isPlaced() const;
    bool tabStripShown() const { return m_tabStripShown; }
    DockCaption* caption() const { return m_caption.get(); }
    DockTabStrip* tabStrip() const { return m_tabStrip.get(); }
    DockButton* closeButton() const { return m_closeButton.get(); }
    DockButton* pinButton() const { return m_pinButton.get(); }
    // Chrome extents added to the views' sizes.
    int captionHeight() const;

    // Called by the host panel as it is destroyed.
    void panelDestroyed();

private:
    void removeInfo(DockedWindowInfo* info, bool hideOnly);
    void createPanel();
    void updateTabStripVisibility();
    // Close and pin buttons as the dock panel's features allow them.
    void updateButtons();
    void togglePin(bool pressed);
    // Only an active borderless pane shows the handles; the host panel checks the rest.
    void updateResizeHandle();
    void onActiveChanged(DockedWindowInfo* previous, DockedWindowInfo* current);
    void onFocusChanged(wxWindow* gained);
    void notifyDockPanel();
    wxWindow* activeView() const;
    wxWindow* hostWindow() const;

    DockedWindowPanel* m_panel = nullptr;
    ulvo::GuardedPtr<DockCaption> m_caption;
    ulvo::GuardedPtr<DockTabStrip> m_tabStrip;
    DockButtonRef m_closeButton;
    DockButtonRef m_pinButton;
    wxBoxSizer* m_outerSizer = nullptr;
    wxBoxSizer* m_contentSizer = nullptr;
    DockedWindowInfoList m_infos;
    bool m_active = false;
    bool m_showTitleBar = true;
    bool m_showBorder = true;
    bool m_chromeBuilt = false;
    bool m_tabStripShown = false;
    bool m_focusConnected = false;
};
