#pragma once
// What both report views share: the report grid filling the panel with its keys, drags and
// context menu, the double-click settings with their properties, copying the table's text, and
// marking the project modified.
#include "reports_support.h"
#include "workspace_apppanel.h"

#include "ulvo_boundproperty.h"

class ReportCornerControl;
class ReportGrid;

namespace ulvo
{
class ModelIndex;
}

class ReportView : public AppPanel
{
public:
    ReportView(wxWindow* parent, const wxString& name);

    void selectNone() override;
    void copy() override;
    bool canCopy() const override { return true; }
    bool canSelectNone() const override { return true; }
    bool canSelectAll() const override { return false; }
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    // The view's Configure command above the copy command and the panel's own items.
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;

    const ReportDClickSettings& dclickSettings() const { return m_dclick; }
    // Each setter marks the project modified.
    bool dclickSelect() const { return m_dclick.select; }
    void setDClickSelect(bool on);
    DClickZoom dclickZoom() const { return m_dclick.zoom; }
    void setDClickZoom(DClickZoom zoom);
    DClickSetCursor dclickSetCursor() const { return m_dclick.setCursor; }
    void setDClickSetCursor(DClickSetCursor mode);
    bool dclickCentreCursor() const { return m_dclick.centre; }
    void setDClickCentreCursor(bool on);

    virtual void onCellActivated(const ulvo::ModelIndex& index) = 0;
    // Escape clears the selection, Enter acts on its first cell, Ctrl+C copies as the menu does;
    // false for keys passed on.
    bool onGridKey(int keyCode, int modifiers);
    // The whole table as the grid shows it.
    virtual ulvo::String tableText() const = 0;

    ReportGrid& grid() const { return *m_grid; }

protected:
    // After the grid's model and headers are set: double clicks, keys and drags on the grid, the
    // panel's layout around it and its context menu. The panel's best size is returned.
    wxSize bindGrid();
    // The colours on the grid, both headers and a new corner.
    void addCorner(ulvo::gui::wx::AbstractGrid* columnHeader, ulvo::gui::wx::AbstractGrid* rowHeader);
    void markModified();
    // The label of the context menu's Configure command.
    virtual ulvo::String configureMenuLabel() const = 0;

    template<class Owner, class Value, class Policy>
    static ulvo::RCPtr<ulvo::Property> reportProperty(Owner* owner, const wchar_t* key, const wchar_t* label,
                                                      Value (Owner::*getter)() const,
                                                      void (Owner::*setter)(Value), const Policy& policy)
    {
        return ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(key, ulvo::translate(label), ulvo::String()), owner, getter, setter,
            policy);
    }
    template<class E>
    static ReportEnumPolicy<E> reportEnumPolicy(E initial)
    {
        ReportEnumPolicy<E> policy;
        policy.defaultValue = initial;
        // Always written: a view restored over other values must not keep them.
        policy.persistence = ulvo::kAlwaysStored;
        return policy;
    }
    static ulvo::BoolPropertyPolicy alwaysStoredFlag();
    // The double-click settings' properties, each view adding them in its own order.
    ulvo::RCPtr<ulvo::Property> dclickZoomProperty();
    ulvo::RCPtr<ulvo::Property> dclickSelectProperty();
    ulvo::RCPtr<ulvo::Property> dclickCentreCursorProperty();
    ulvo::RCPtr<ulvo::Property> dclickSetCursorProperty();

    ReportGrid* m_grid = nullptr;
    ReportCornerControl* m_corner = nullptr;
    ReportDClickSettings m_dclick;
    ReportColours m_colours;
};
