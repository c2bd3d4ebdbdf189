#pragma once
// The central document area of a docking layout: a leaf that holds the document window in a
// host panel, takes the spare space and around which the tool views dock.
#include "dock_component.h"

#include "ulvo_gui_wx_panel.h"

class wxBoxSizer;

class DockDocument : public DockComponent
{
public:
    // For the component registry; a layout load fills it.
    DockDocument();
    explicit DockDocument(wxWindow* window);
    // A hosted document window goes back to the dock panel's hidden host first, so that its
    // holder can take it up again once the tree is gone.
    ~DockDocument() override;

    void setDocumentWindow(wxWindow* window);
    wxWindow* documentWindow() const { return m_window; }
    bool hasBorder() const { return border(); }
    ulvo::gui::wx::Panel* host() const { return m_host.get(); }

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
    void takeWindows(DockedWindowInfoRefs& windows) override;
    void show(bool visible) override;
    void focus() override;
    DockComponent* componentOfInfo(DockedWindowInfo* info) override;
    DockComponent* componentOfWindow(wxWindow* window) override;
    void setBorder(bool on) override;

private:
    void registerWithMainPanel();

    wxWindow* m_window = nullptr;
    ulvo::GuardedPtr<ulvo::gui::wx::Panel> m_host;
    wxBoxSizer* m_hostSizer = nullptr;
};
