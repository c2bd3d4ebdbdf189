#pragma once
// A box sizer that keeps a fixed gap between consecutive items by itself: callers add only their
// windows and sizers; the gaps are spacers the sizer inserts, resizes, shows and hides at each
// layout.
#include <wx/sizer.h>

#include <unordered_set>

namespace ulvo::gui::wx
{

class BoxSizer : public wxBoxSizer
{
public:
    // The gap is in pixels already scaled for the display.
    BoxSizer(int orientation, int gap);

    int gap() const { return m_gap; }

    bool Remove(int index) override;
    bool Remove(wxSizer* sizer) override;
    bool Detach(int index) override;
    bool Detach(wxSizer* sizer) override;
    bool Detach(wxWindow* window) override;
    void Clear(bool deleteWindows = false) override;

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;

    // Whether the item was inserted by the sizer as a gap.
    bool isGap(const wxSizerItem* item) const;

private:
    wxSize gapSize() const;
    bool gapsAlternate() const;
    void rebuildGaps();
    void updateGaps();
    // Drops the gaps that are no longer children, so a freed item is never taken for one.
    void forgetRemovedGaps();

    int m_gap;
    std::unordered_set<const wxSizerItem*> m_gaps;
};

} // namespace ulvo::gui::wx
