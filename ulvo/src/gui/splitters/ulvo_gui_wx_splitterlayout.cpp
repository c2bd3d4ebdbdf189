/*
 * Divides a sizer's area between two items and moves a sash window into the gap. The sash is a
 * child of the owner window, not a sizer item, so place() positions it separately, in the same
 * coordinates as the items. Layout requests and changed anchors both end in relayout(), which
 * batches the moves, repaints the owner and signals changed anchors. A drag updates m_panes
 * through onSashMoved(), and the items move when it ends.
 */
#include "ulvo_gui_wx_splitterlayout.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_splitterstate.h"

#include <algorithm>

namespace ulvo::gui::wx
{

SplitterLayout::SplitterLayout(wxWindow* owner)
    : m_owner(owner), m_sash(new SplitterSash(owner)), m_sashWidth(StandardSpacing())
{
    m_sash->Hide();
    m_sash->moved.connect(this, [this](int& position) { onSashMoved(position); });
    m_sash->dragFinished.connect(this, [this] { relayout(); });
}

// One body serves the four split() overloads, since Add() takes a window or a sizer and returns
// the new item either way.
template<class First, class Second>
void SplitterLayout::splitItems(First* first, Second* second, bool sideBySide)
{
    // Detach() deletes the sizer item but not the window or sizer in it, so former panes live on.
    // Until they are assigned below, m_first and m_second may point to deleted items.
    while (!GetChildren().IsEmpty())
        Detach(0);
    m_first = first != nullptr ? Add(first, 0, 0, 0) : nullptr;
    m_second = second != nullptr ? Add(second, 0, 0, 0) : nullptr;
    for (wxSizerItem* item : {m_first, m_second})
    {
        if (item != nullptr)
            item->SetFlag(wxEXPAND);
    }
    m_sideBySide = sideBySide;
    m_sash->Show(m_first != nullptr && m_second != nullptr);
    m_sash->setOrientation(sideBySide);
    updateMinSize();
    relayout();
}

void SplitterLayout::split(wxWindow* first, wxWindow* second, bool sideBySide)
{
    splitItems(first, second, sideBySide);
}

void SplitterLayout::split(wxWindow* first, wxSizer* second, bool sideBySide)
{
    splitItems(first, second, sideBySide);
}

void SplitterLayout::split(wxSizer* first, wxWindow* second, bool sideBySide)
{
    splitItems(first, second, sideBySide);
}

void SplitterLayout::split(wxSizer* first, wxSizer* second, bool sideBySide)
{
    splitItems(first, second, sideBySide);
}

void SplitterLayout::setPaneSizes(int first, int second)
{
    m_panes.firstSize = first;
    m_panes.secondSize = second;
    updateMinSize();
    relayout();
}

void SplitterLayout::setMinimumPaneSize(int pixels)
{
    m_panes.minimumPaneSize = pixels;
    updateMinSize();
    relayout();
}

void SplitterLayout::updateMinSize()
{
    if (m_first == nullptr && m_second == nullptr)
        return;
    if (m_first == nullptr || m_second == nullptr)
    {
        SetMinSize((m_first != nullptr ? m_first : m_second)->CalcMin());
        return;
    }
    const wxSize m1 = m_first->CalcMin();
    const wxSize m2 = m_second->CalcMin();
    // Along the split the minimums and the sash add up; across it the larger one counts. Items of
    // 100x50 and 80x60 with a sash of 8 need 188x60 side by side or 100x118 stacked.
    m_cachedMinimum = m_sideBySide ? wxSize(m_sashWidth + m1.x + m2.x, std::max(m1.y, m2.y))
                                   : wxSize(std::max(m1.x, m2.x), m_sashWidth + m1.y + m2.y);
    SetMinSize(m_cachedMinimum);
}

wxSize SplitterLayout::CalcMin()
{
    updateMinSize();
    return m_cachedMinimum;
}

void SplitterLayout::RecalcSizes()
{
    updateMinSize();
    relayout();
}

void SplitterLayout::Layout()
{
    // Replaces the base class's layout pass, so a direct call and RecalcSizes() take the same
    // path.
    updateMinSize();
    relayout();
}

void SplitterLayout::relayout()
{
    const bool freeze = !m_owner->IsFrozen();
    if (freeze)
        m_owner->Freeze();
    wxWindow* container = GetContainingWindow();
    // EndRepositioningChildren() may be called only after Begin returned true. Where batching is
    // not available, or the sizer has no window yet, the items are placed directly.
    if (container != nullptr && container->BeginRepositioningChildren())
    {
        place();
        container->EndRepositioningChildren();
    }
    else
        place();
    if (freeze)
        m_owner->Thaw();
    // The sizer has no window of its own, so whatever the moved items and sash uncover has to be
    // repainted by the owner.
    m_owner->Refresh(true);
    if (m_panes.firstSize != m_lastFirst || m_panes.secondSize != m_lastSecond)
    {
        // Stored before the signal, so a receiver that lays out again does not trigger it a second
        // time.
        m_lastFirst = m_panes.firstSize;
        m_lastSecond = m_panes.secondSize;
        sizesChanged();
    }
}

int SplitterLayout::minimumExtent(wxSizerItem* item) const
{
    // Measures the item afresh, as its content may have changed since the last layout.
    const wxSize minimum = item->CalcMin();
    return m_sideBySide ? minimum.x : minimum.y;
}

void SplitterLayout::place()
{
    const wxPoint at = GetPosition();
    const wxSize size = GetSize();
    // A sizer that has not been given an area yet has nothing to divide.
    if (size.x == 0 || size.y == 0)
        return;
    if (m_first == nullptr || m_second == nullptr)
    {
        if (wxSizerItem* one = m_first != nullptr ? m_first : m_second)
            placeItem(one, wxRect(at, size));
        return;
    }
    // At least 2, because lengths() divides by this value.
    m_available = std::max((m_sideBySide ? size.x : size.y) - m_sashWidth, 2);
    const auto [len1, len2] = m_panes.lengths(m_available, minimumExtent(m_first), minimumExtent(m_second));
    m_sash->setPosition(len1);
    if (m_sideBySide)
    {
        // Positions are offset by the sizer's own origin. With the origin at x = 10, a first
        // length of 100 and a sash of 8, the sash starts at 110 and the second item at 118.
        m_sash->SetSize(at.x + len1, at.y, m_sashWidth, size.y, wxSIZE_AUTO);
        placeItem(m_first, wxRect(at.x, at.y, len1, size.y));
        placeItem(m_second, wxRect(at.x + len1 + m_sashWidth, at.y, len2, size.y));
    }
    else
    {
        m_sash->SetSize(at.x, at.y + len1, size.x, m_sashWidth, wxSIZE_AUTO);
        placeItem(m_first, wxRect(at.x, at.y, size.x, len1));
        placeItem(m_second, wxRect(at.x, at.y + len1 + m_sashWidth, size.x, len2));
    }
}

void SplitterLayout::placeItem(wxSizerItem* item, const wxRect& rect)
{
    // An unchanged rectangle is not set again, but the content below is still laid out, since it
    // can change while its area stays the same.
    if (item->GetRect() != rect)
        item->SetDimension(rect.GetPosition(), rect.GetSize());
    if (wxWindow* window = item->GetWindow())
        window->Layout();
    else if (wxSizer* sizer = item->GetSizer())
        sizer->Layout();
}

void SplitterLayout::onSashMoved(int& position)
{
    if (m_first == nullptr || m_second == nullptr)
        return;
    // The position is a length from the sizer's start, not an owner coordinate, so no origin is
    // taken off here.
    position = m_panes.dragTo(position, m_available, minimumExtent(m_first), minimumExtent(m_second));
}

void SplitterLayout::setStateText(const String& text)
{
    if (m_panes.setStateText(text))
        setPaneSizes(m_panes.firstSize, m_panes.secondSize);
}

std::shared_ptr<SettingsProperty> SplitterLayout::stateSetting(const String& key)
{
    // wxSizer is not trackable by wxWeakRef, so the guard comes from the GuardedObject base.
    return stateTextSetting(key, GuardedPtr<SplitterLayout>(this));
}

void SplitterLayout::serialize(Archive& archive)
{
    serializeStateText(*this, archive);
}

} // namespace ulvo::gui::wx
