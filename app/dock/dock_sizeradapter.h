#pragma once
// The sizer that stands for a dock panel's whole component tree, so that the tree can sit in
// ordinary sizer layouts: its minimum is the tree's, its rectangle becomes the tree's.
#include "dock_component.h"

#include <wx/sizer.h>

class DockWxSizerAdapter : public wxSizer
{
public:
    // Drops every sizer item without deleting windows.
    void setRoot(DockComponent* component);
    DockComponent* root() const { return m_root.get(); }

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;
    // The adapter has no items of its own but still wants its share of a box sizer.
    bool AreAnyItemsShown() const override;

private:
    DockComponentRef m_root;
};
