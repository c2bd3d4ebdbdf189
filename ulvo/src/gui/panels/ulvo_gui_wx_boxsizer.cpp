#include "ulvo_gui_wx_boxsizer.h"

namespace ulvo::gui::wx
{
namespace
{

// A sub-sizer counts as shown only when something inside it is: its gaps are brought up to date
// first.
bool sizerItemCountsAsShown(wxSizerItem& item)
{
    if (wxSizer* sizer = item.GetSizer())
        sizer->CalcMin();
    return item.IsShown();
}

} // namespace

BoxSizer::BoxSizer(int orientation, int gap) : wxBoxSizer(orientation), m_gap(gap) {}

bool BoxSizer::Remove(int index)
{
    const bool removed = wxBoxSizer::Remove(index);
    forgetRemovedGaps();
    return removed;
}

bool BoxSizer::Remove(wxSizer* sizer)
{
    const bool removed = wxBoxSizer::Remove(sizer);
    forgetRemovedGaps();
    return removed;
}

bool BoxSizer::Detach(int index)
{
    const bool detached = wxBoxSizer::Detach(index);
    forgetRemovedGaps();
    return detached;
}

bool BoxSizer::Detach(wxSizer* sizer)
{
    const bool detached = wxBoxSizer::Detach(sizer);
    forgetRemovedGaps();
    return detached;
}

bool BoxSizer::Detach(wxWindow* window)
{
    const bool detached = wxBoxSizer::Detach(window);
    forgetRemovedGaps();
    return detached;
}

void BoxSizer::Clear(bool deleteWindows)
{
    wxBoxSizer::Clear(deleteWindows);
    m_gaps.clear();
}

wxSize BoxSizer::CalcMin()
{
    updateGaps();
    return wxBoxSizer::CalcMin();
}

void BoxSizer::RepositionChildren(const wxSize& minSize)
{
    updateGaps();
    wxBoxSizer::RepositionChildren(minSize);
}

bool BoxSizer::isGap(const wxSizerItem* item) const
{
    return m_gaps.count(item) != 0;
}

wxSize BoxSizer::gapSize() const
{
    return GetOrientation() == wxVERTICAL ? wxSize(0, m_gap) : wxSize(m_gap, 0);
}

bool BoxSizer::gapsAlternate() const
{
    std::size_t position = 0;
    for (const wxSizerItem* item : m_children)
    {
        if (isGap(item) != (position % 2 == 1))
            return false;
        ++position;
    }
    // A gap never ends the row.
    return m_children.empty() || !isGap(m_children.back());
}

void BoxSizer::rebuildGaps()
{
    for (int position = static_cast<int>(m_children.size()) - 1; position >= 0; --position)
    {
        if (isGap(m_children[position]))
            wxBoxSizer::Remove(position);
    }
    m_gaps.clear();
    const std::size_t callerItems = m_children.size();
    for (std::size_t n = 1; n < callerItems; ++n)
        m_gaps.insert(Insert(2 * n - 1, gapSize().x, gapSize().y));
}

void BoxSizer::updateGaps()
{
    if (!gapsAlternate())
        rebuildGaps();
    const wxSize size = gapSize();
    for (std::size_t position = 0; position + 1 < m_children.size(); position += 2)
    {
        wxSizerItem* gap = m_children[position + 1];
        gap->SetMinSize(size);
        gap->Show(sizerItemCountsAsShown(*m_children[position]));
    }
}

void BoxSizer::forgetRemovedGaps()
{
    std::unordered_set<const wxSizerItem*> remaining;
    for (const wxSizerItem* item : m_children)
    {
        if (isGap(item))
            remaining.insert(item);
    }
    m_gaps.swap(remaining);
}

} // namespace ulvo::gui::wx
