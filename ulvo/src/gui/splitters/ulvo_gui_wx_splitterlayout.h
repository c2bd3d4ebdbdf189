/*
 * Offers the sash and pane arithmetic to code that lays out with sizers. The overrides are the
 * entry points for wxWidgets, while split() and the setters are those for the program; both lead
 * to relayout(), which works on the two items and the shared SplitterPanes.
 */
#pragma once
// A sizer of two items with a draggable sash between them: the splitter's behaviour inside a
// window's own layout, without a window of its own.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_splittersash.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_signal.h"

#include <wx/sizer.h>

#include <memory>

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

class SplitterLayout : public wxSizer, public GuardedObject
{
public:
    // The sash becomes a child of the owner.
    explicit SplitterLayout(wxWindow* owner);

    void split(wxWindow* first, wxWindow* second, bool sideBySide);
    void split(wxWindow* first, wxSizer* second, bool sideBySide);
    void split(wxSizer* first, wxWindow* second, bool sideBySide);
    void split(wxSizer* first, wxSizer* second, bool sideBySide);
    void setPaneSizes(int first, int second);
    void setMinimumPaneSize(int pixels);
    int firstSize() const { return m_panes.firstSize; }
    int secondSize() const { return m_panes.secondSize; }

    wxSize CalcMin() override;
    void RecalcSizes() override;
    void Layout() override;
    // Places the items with the stored anchors and emits sizesChanged if these differ from the
    // last reported pair.
    void relayout();

    String stateText() const { return m_panes.stateText(); }
    void setStateText(const String& text);
    std::shared_ptr<SettingsProperty> stateSetting(const String& key);
    void serialize(Archive& archive);

    SplitterSash* sash() const { return m_sash; }
    Signal0 sizesChanged;

private:
    template<class First, class Second>
    void splitItems(First* first, Second* second, bool sideBySide);
    void updateMinSize();
    void place();
    void placeItem(wxSizerItem* item, const wxRect& rect);
    int minimumExtent(wxSizerItem* item) const;
    void onSashMoved(int& position);

    wxWindow* m_owner;
    // Owned by the sizer's item list and valid only while the items stay in it; null stands for an
    // absent pane.
    wxSizerItem* m_first = nullptr;
    wxSizerItem* m_second = nullptr;
    SplitterSash* m_sash;
    bool m_sideBySide = false;
    SplitterPanes m_panes;
    int m_sashWidth;
    // Room along the split without the sash, as of the last two-item placement; drags are limited
    // against it.
    int m_available = 0;
    // The anchors last reported through sizesChanged.
    int m_lastFirst = 0;
    int m_lastSecond = 0;
    wxSize m_cachedMinimum;
};

} // namespace ulvo::gui::wx
