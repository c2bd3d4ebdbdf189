#pragma once
// Two panes side by side or one above the other with a draggable sash between them. Either pane
// may be anchored to a length or share the space; the anchors persist as a two-number text.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_splittersash.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_signal.h"

#include <wx/weakref.h>

#include <memory>

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

class Splitter : public Panel
{
public:
    explicit Splitter(wxWindow* parent);

    // Either pane may be null; both become children of the splitter.
    void split(wxWindow* first, wxWindow* second, bool sideBySide);
    // -1 releases an anchor.
    void setPaneSizes(int first, int second);
    void setMinimumPaneSize(int pixels);
    int firstSize() const { return m_panes.firstSize; }
    int secondSize() const { return m_panes.secondSize; }
    // Null shows both panes; a window that is no pane keeps the current choice.
    void showOnly(wxWindow* pane);
    void hidePane(wxWindow* pane);

    void updateMinSize();
    void relayout();
    bool Layout() override;

    // "first,second", such as "230,-1" or "-1,80".
    String stateText() const { return m_panes.stateText(); }
    void setStateText(const String& text);
    std::shared_ptr<SettingsProperty> stateSetting(const String& key);
    void serialize(Archive& archive);

    // Null once the pane is destroyed.
    wxWindow* firstPane() const { return m_first.get(); }
    wxWindow* secondPane() const { return m_second.get(); }
    SplitterSash* sash() const { return m_sash; }
    const wxRect& firstRect() const { return m_firstRect; }
    const wxRect& secondRect() const { return m_secondRect; }

    Signal0 sizesChanged;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onSize(wxSizeEvent& event);
    void onSashMoved(int& position);
    void layoutPanes();
    int minimumExtent(const wxWindow* pane) const;

    // Panes are owned as children, yet may be destroyed by their own code at any time.
    wxWeakRef<wxWindow> m_first;
    wxWeakRef<wxWindow> m_second;
    wxWeakRef<wxWindow> m_shownOnly;
    SplitterSash* m_sash = nullptr;
    bool m_sideBySide = false;
    SplitterPanes m_panes;
    int m_sashWidth = 0;
    int m_available = 0;
    int m_lastFirst = 0;
    int m_lastSecond = 0;
    bool m_sizedOnce = false;
    wxRect m_firstRect;
    wxRect m_secondRect;
};

} // namespace ulvo::gui::wx
