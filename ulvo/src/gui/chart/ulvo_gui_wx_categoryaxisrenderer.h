#pragma once
// An axis of evenly spaced, numbered positions (such as the bin edges of a histogram) whose labels
// come from the owner. It labels the first and the last position, then as many more as fit
// without overlap, preferring label steps that divide the number of intervals, and draws shorter
// minor ticks in between. The context's font and text colour are the caller's.
#include "ulvo_gui_wx_axisrenderer.h"

#include <functional>
#include <vector>

namespace ulvo::gui::wx
{

class CategoryAxisRenderer
{
public:
    using LabelProvider = std::function<String(int index)>;

    void setStyle(const AxisStyle& style) { m_style = style; }
    const AxisStyle& style() const { return m_style; }
    void setCount(int count);
    int count() const { return m_count; }
    void setLabelProvider(LabelProvider provider) { m_labelProvider = std::move(provider); }

    // Fewer than two positions draw nothing.
    void draw(wxDC& dc, const wxRect& axis);

    const std::vector<int>& factors() const { return m_factors; }
    int initialStep() const { return m_initialStep; }
    // Positions labelled by the last draw, in drawing order.
    const std::vector<int>& labelledPositions() const { return m_labelledPositions; }
    const std::vector<wxRect>& labelRects() const { return m_labelRects; }

private:
    wxPoint anchor(const wxRect& axis, int index) const;
    wxPoint tickVector(int length) const;
    wxRect labelRect(const wxRect& axis, int index, const wxSize& extent) const;
    bool fits(const wxRect& rect) const;
    bool isLabelled(int index) const;
    // The label of `index` and its rectangle; false when it overlaps one already drawn.
    bool placeLabel(wxDC& dc, const wxRect& axis, int index, wxRect& rect);
    void drawLabelAt(wxDC& dc, int index, const wxRect& rect);
    // True when every not yet labelled position at `step` fits.
    bool stepFits(wxDC& dc, const wxRect& axis, int step);
    void drawLabels(wxDC& dc, const wxRect& axis);
    void drawTicks(wxDC& dc, const wxRect& axis);

    AxisStyle m_style;
    LabelProvider m_labelProvider;
    int m_count = 0;
    std::vector<int> m_factors;
    int m_initialStep = 1;
    std::vector<int> m_workingFactors;
    std::vector<wxRect> m_labelRects;
    std::vector<int> m_labelledPositions;
    String m_label;
};

// The name its histogram users know it by.
using BinAxis = CategoryAxisRenderer;

} // namespace ulvo::gui::wx
