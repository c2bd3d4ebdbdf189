#pragma once
// The window that carries one tree of dock components and is at the same time the tree's root
// component. Its component part has at most one child, the real root of the layout, to which
// almost every operation is passed on.
#include "dock_component.h"

#include <wx/panel.h>

#include <vector>

class DockWxSizerAdapter;
class MainDockPanel;

// The component that hosts this very window, asking every dock panel in order; none otherwise.
DockComponent* dockComponentOf(wxWindow* window);
// The first answer of dockComponentOf up the window's parent chain.
DockComponent* dockComponentOfWindow(wxWindow* window);

// Takes the window out of the sizer that holds it, if any, before it moves to another parent.
void dockDetachFromSizer(wxWindow* window);

class DockPanel : public wxPanel, public DockComponent
{
public:
    explicit DockPanel(wxWindow* parent);
    ~DockPanel() override;

    // Every live dock panel, in order of construction.
    static const std::vector<DockPanel*>& allDockPanels();

    // While disabled, layout requests are remembered and carried out once on enabling.
    void setLayoutEnabled(bool enabled);
    bool layoutEnabled() const { return m_layoutEnabled; }

    // Each answers the panel's own switch and that of its main dock panel.
    bool allowDrag() const;
    bool allowMoveResize() const override;
    bool allowClose() const;
    bool allowAutoHide() const;
    void setAllowDrag(bool allow) { m_allowDrag = allow; }
    void setAllowMoveResize(bool allow) { m_allowMoveResize = allow; }
    void setAllowClose(bool allow) { m_allowClose = allow; }
    void setAllowAutoHide(bool allow) { m_allowAutoHide = allow; }

    MainDockPanel* mainPanel() const { return m_mainPanel; }
    void setMainPanel(MainDockPanel* panel) { m_mainPanel = panel; }
    DockComponent* child() const { return m_child.get(); }
    DockWxSizerAdapter* sizerAdapter() const { return m_sizerAdapter; }

    // The window in which the windows of the tree are created.
    virtual wxWindow* hostWindow();
    // A hidden child that keeps windows which left the tree alive for their holders.
    wxWindow* hiddenHost();
    // Takes every view out of the tree and drops them.
    virtual void removeAll();
    // Between layout rectangles and window coordinates.
    virtual wxRect layoutToClient(const wxRect& rect) const;
    virtual wxRect clientToLayout(const wxRect& rect) const;
    virtual wxRect layoutToScreen(const wxRect& rect) const;
    virtual void notifyLayoutChanged();

    void children(DockComponentList& list) override;
    void serialize(ulvo::Archive& archive) override;
    void afterSerialize(ulvo::Archive& archive) override;
    void updateSizeLimits() override;
    void layout() override;
    void dockPanelChanged(DockComponent* oldPanel, DockComponent* newPanel) override;
    void updateFeatures() override;
    void setChild(DockComponent* component) override;
    void replaceChild(DockComponent* oldChild, DockComponent* newChild) override;
    bool canDock(DockPosition position, IDragDockSource* source, wxRect* rect) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void prune() override;
    void takeWindows(DockedWindowInfoRefs& windows) override;
    DockComponent* componentAt(int x, int y, DockComponent* exclude) override;
    void show(bool visible) override;
    bool isEmpty() const override;
    DockComponent* componentOfInfo(DockedWindowInfo* info) override;
    DockComponent* componentOfWindow(wxWindow* window) override;
    DockComponent* componentOfTarget(DockedWindowTarget* target) override;

    DockComponent* panelMainDockPanel() override;
    std::unique_ptr<DockSashControl> createSash(IDockSashHandler* handler, int orientation) override;
    void panelLayoutChanged() override;
    bool panelDock(IDragDockSource* source, DockComponent* target, DockPosition position) override;

protected:
    // For a panel whose layout area is a window of its own: the adapter and the sizer go.
    void dropSizerAdapter();
    // The child's geometry becomes the component part's.
    void adoptChildGeometry();
    virtual void onSize(wxSizeEvent& event);

private:
    DockWxSizerAdapter* m_sizerAdapter = nullptr;
    wxWindow* m_hiddenHost = nullptr;
    DockComponentRef m_child;
    bool m_layoutPending = true;
    bool m_layoutEnabled = true;
    MainDockPanel* m_mainPanel = nullptr;
    bool m_allowDrag = true;
    bool m_allowMoveResize = true;
    bool m_allowClose = true;
    bool m_allowAutoHide = true;
};
