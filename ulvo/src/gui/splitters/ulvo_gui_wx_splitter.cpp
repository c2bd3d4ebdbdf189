/*
 * Keeps two panes and a sash as child windows and sets their rectangles by hand. Changes to the
 * panes, anchors or minimums end in relayout(), which places the windows and signals changed
 * anchors; nothing is placed before the first size event. A drag runs from the sash through
 * onSashMoved(), which rewrites the anchors in m_panes but moves no pane; the panes follow when
 * the drag ends and relayout() runs. The panes are held by weak references, so methods fetch the
 * pointers anew and allow for null.
 */
#include "ulvo_gui_wx_splitter.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_reparent.h"
#include "ulvo_gui_wx_splitterstate.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

Splitter::Splitter(wxWindow* parent)
    : Panel(parent, wxTAB_TRAVERSAL, "ulvopanel"), m_sashWidth(StandardSpacing())
{
    Bind(wxEVT_SIZE, &Splitter::onSize, this);
    m_sash = new SplitterSash(this);
    m_sash->Hide();
    m_sash->setBackground(SmartColour(&background()));
    m_sash->moved.connect(this, [this](int& position) { onSashMoved(position); });
    m_sash->dragFinished.connect(this, [this] { relayout(); });
}

void Splitter::split(wxWindow* first, wxWindow* second, bool sideBySide)
{
    m_first = first;
    m_second = second;
    m_sideBySide = sideBySide;
    // An earlier showOnly() choice would make layoutPanes() place just that window and pass over
    // the new pair.
    m_shownOnly = nullptr;
    for (wxWindow* pane : {first, second})
    {
        if (pane == nullptr)
            continue;
        // A pane from another parent has to leave its old sizer before the move, or that sizer
        // would go on positioning a window that now lives in the splitter.
        if (pane->GetParent() != this && pane->GetContainingSizer() != nullptr)
            pane->GetContainingSizer()->Detach(pane);
        pane->Reparent(this);
        pane->Show();
        showDeferred(pane);
    }
    m_sash->setOrientation(sideBySide);
    m_sash->Show(first != nullptr && second != nullptr);
    updateMinSize();
    relayout();
}

void Splitter::setPaneSizes(int first, int second)
{
    m_panes.firstSize = first;
    m_panes.secondSize = second;
    updateMinSize();
    relayout();
}

void Splitter::setMinimumPaneSize(int pixels)
{
    m_panes.minimumPaneSize = pixels;
    updateMinSize();
    relayout();
}

void Splitter::showOnly(wxWindow* pane)
{
    wxWindow* first = m_first.get();
    wxWindow* second = m_second.get();
    if (pane == nullptr || pane == first || pane == second)
        m_shownOnly = pane;
    // Laying out before the Show() below gives a hidden pane its full-area size before it appears.
    relayout();
    if (wxWindow* only = m_shownOnly.get())
    {
        only->Show();
        if (wxWindow* other = only == first ? second : first)
            other->Hide();
        m_sash->Hide();
        return;
    }
    for (wxWindow* each : {first, second})
    {
        if (each != nullptr)
            each->Show();
    }
    m_sash->Show(first != nullptr && second != nullptr);
    relayout();
}

void Splitter::hidePane(wxWindow* pane)
{
    // Hiding one pane is the same state as showing the other alone, so showOnly(nullptr) undoes
    // it.
    showOnly(pane == m_first.get() ? m_second.get() : m_first.get());
}

void Splitter::updateMinSize()
{
    const wxWindow* first = m_first.get();
    const wxWindow* second = m_second.get();
    if (first == nullptr && second == nullptr)
        return;
    if (first == nullptr || second == nullptr)
    {
        SetMinSize((first != nullptr ? first : second)->GetMinSize());
        return;
    }
    const wxSize m1 = first->GetMinSize();
    const wxSize m2 = second->GetMinSize();
    // The sash adds to the minimum along the split, and the larger pane decides across it. With
    // minimums of 100x50 and 80x60 and a sash of 8, side by side gives 188x60 and stacked gives
    // 100x118.
    if (m_sideBySide)
        SetMinSize(wxSize(m_sashWidth + m1.x + m2.x, std::max(m1.y, m2.y)));
    else
        SetMinSize(wxSize(std::max(m1.x, m2.x), m_sashWidth + m1.y + m2.y));
}

wxSize Splitter::DoGetBestSize() const
{
    const wxWindow* first = m_first.get();
    const wxWindow* second = m_second.get();
    const wxSize b1 = first != nullptr ? first->GetBestSize() : wxSize(0, 0);
    const wxSize b2 = second != nullptr ? second->GetBestSize() : wxSize(0, 0);
    wxSize best(std::max(b1.x, b2.x), std::max(b1.y, b2.y));
    if (first != nullptr && second != nullptr)
    {
        if (m_sideBySide)
            best.x = b1.x + m_sashWidth + b2.x;
        else
            best.y = b1.y + m_sashWidth + b2.y;
    }
    if (m_sideBySide)
        best.y = std::max(best.y, m_panes.minimumPaneSize);
    else
        best.x = std::max(best.x, m_panes.minimumPaneSize);
    // Keeps the best size from falling below the minimum that updateMinSize() has set.
    best.IncTo(GetMinSize());
    return best;
}

bool Splitter::Layout()
{
    // The panes' own minimums may have changed since the last layout, so they are read again
    // before the space is divided.
    updateMinSize();
    relayout();
    return Panel::Layout();
}

void Splitter::relayout()
{
    const bool freeze = !IsFrozen();
    if (freeze)
        Freeze();
    layoutPanes();
    if (freeze)
        Thaw();
    // Compares the anchors, not the pixel lengths, so resizing the window alone signals nothing.
    // The last values are stored before the signal, which keeps a receiver that calls relayout()
    // from setting it off again. They start at 0 while the anchors start at -1, so a first call
    // with released anchors signals too.
    if (m_panes.firstSize != m_lastFirst || m_panes.secondSize != m_lastSecond)
    {
        m_lastFirst = m_panes.firstSize;
        m_lastSecond = m_panes.secondSize;
        sizesChanged();
    }
}

int Splitter::minimumExtent(const wxWindow* pane) const
{
    // An extent without a set minimum is -1 here; the larger minimumPaneSize then wins in
    // SplitterPanes.
    const wxSize minimum = pane->GetMinSize();
    return m_sideBySide ? minimum.x : minimum.y;
}

void Splitter::layoutPanes()
{
    // Until the first size event the client size means nothing, so setters called earlier just
    // store their values for onSize() to apply.
    if (!m_sizedOnce)
        return;
    const wxSize client = GetClientSize();
    wxWindow* first = m_first.get();
    wxWindow* second = m_second.get();
    if (wxWindow* only = m_shownOnly.get())
    {
        m_firstRect = wxRect(client);
        only->SetSize(m_firstRect, wxSIZE_AUTO);
        return;
    }
    if (first == nullptr || second == nullptr)
    {
        if (wxWindow* one = first != nullptr ? first : second)
        {
            (one == first ? m_firstRect : m_secondRect) = wxRect(client);
            one->SetSize(wxRect(client), wxSIZE_AUTO);
        }
        return;
    }
    // The floor of 2 keeps lengths() from dividing by zero when the window is narrower than the
    // sash. A client width of 408 with a sash of 8 leaves 400 to share.
    m_available = std::max((m_sideBySide ? client.x : client.y) - m_sashWidth, 2);
    const auto [len1, len2] = m_panes.lengths(m_available, minimumExtent(first), minimumExtent(second));
    // The next drag counts from this length, so it has to match what was laid out.
    m_sash->setPosition(len1);
    if (m_sideBySide)
    {
        m_sash->SetSize(len1, 0, m_sashWidth, client.y, wxSIZE_AUTO);
        m_firstRect = wxRect(0, 0, len1, client.y);
        m_secondRect = wxRect(len1 + m_sashWidth, 0, len2, client.y);
    }
    else
    {
        m_sash->SetSize(0, len1, client.x, m_sashWidth, wxSIZE_AUTO);
        m_firstRect = wxRect(0, 0, client.x, len1);
        m_secondRect = wxRect(0, len1 + m_sashWidth, client.x, len2);
    }
    first->SetSize(m_firstRect, wxSIZE_AUTO);
    second->SetSize(m_secondRect, wxSIZE_AUTO);
}

void Splitter::onSashMoved(int& position)
{
    const wxWindow* first = m_first.get();
    const wxWindow* second = m_second.get();
    if (first == nullptr || second == nullptr)
        return;
    // The limited position goes back to the sash through the reference and decides where the hint
    // is drawn. m_available is the room found by the last two-pane layout.
    position = m_panes.dragTo(position, m_available, minimumExtent(first), minimumExtent(second));
}

void Splitter::onSize(wxSizeEvent& event)
{
    event.Skip();
    m_sizedOnce = true;
    relayout();
}

void Splitter::setStateText(const String& text)
{
    // The anchors are already stored at this point; setPaneSizes() is called for the minimum size
    // and layout that follow. A rejected text leaves the layout alone.
    if (m_panes.setStateText(text))
        setPaneSizes(m_panes.firstSize, m_panes.secondSize);
}

std::shared_ptr<SettingsProperty> Splitter::stateSetting(const String& key)
{
    return stateTextSetting(key, wxWeakRef<Splitter>(this));
}

void Splitter::serialize(Archive& archive)
{
    serializeStateText(*this, archive);
}

} // namespace ulvo::gui::wx
