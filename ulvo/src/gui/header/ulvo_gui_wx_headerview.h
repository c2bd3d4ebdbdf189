#pragma once
// The column header of a grid or list over an item model: shows the model's column titles and
// their tooltips, reports width changes, clicks and right clicks, cycles a sort arrow on click
// when asked, and can keep its last column filling the width. It never takes the focus.
#include "ulvo_gui_wx_headerctrl.h"

#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_modelsortmode.h"
#include "ulvo_signal.h"

#include <map>

namespace ulvo::gui::wx
{

// The two enumerations share their numbers; anything else is none.
UlvoWxHeaderSort headerSortFromMode(ModelSortMode mode);
ModelSortMode modeFromHeaderSort(UlvoWxHeaderSort sort);

class HeaderView : public UlvoWxHeaderCtrl, public GuardedObject
{
public:
    explicit HeaderView(wxWindow* parent);
    ~HeaderView() override;

    // A null or dead model clears the header.
    void setModel(const GuardedPtr<Model>& model);
    Model* model() const { return m_model.get(); }
    // Forgets the model and removes every item.
    void clear();
    // Re-reads the titles from the model: one item per model column, surplus items removed.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    void setColumnWidth(int column, int width);
    // The last column takes what the others leave of the client width, at least 1 pixel.
    void fitLastColumn();
    void setAutoFitLastColumn(bool fit) { m_autoFitLastColumn = fit; }

    void enableSorting() { m_sortOnClick = 1; }
    // Shows the arrow on that column only; nothing when it already shows it.
    void setSortIndicator(int column, UlvoWxHeaderSort sort);
    void setSortOrderStart(int column, UlvoWxHeaderSort sort);
    void setSortOrderStart(int column, ModelSortMode mode);
    UlvoWxHeaderSort sortOrderStart(int column) const;

    // Client coordinates; -1 when no column is there.
    int columnAt(const wxPoint& point) const;

    Signal<int, int>& columnResized() { return m_columnResized; }
    Signal<int>& columnClicked() { return m_columnClicked; }
    Signal<int>& columnRightClicked() { return m_columnRightClicked; }
    Signal<int, UlvoWxHeaderSort>& sortChanged() { return m_sortChanged; }
    Signal<int, ModelSortMode>& sortModeChanged() { return m_sortModeChanged; }

private:
    void disconnectModel();
    void readTitles();
    void showSort(int column, UlvoWxHeaderSort sort);
    void cycleSort(int column);
    void updateToolTip(const wxPoint& point);

    void onSize(wxSizeEvent& event);
    void onBeginTrack(UlvoWxHeaderEvent& event);
    void onTrack(UlvoWxHeaderEvent& event);
    void onEndTrack(UlvoWxHeaderEvent& event);
    void onClick(UlvoWxHeaderEvent& event);
    void onRightClick(UlvoWxHeaderEvent& event);
    void onMotion(wxMouseEvent& event);

    GuardedPtr<Model> m_model;
    Signal<int, int> m_columnResized;
    Signal<int> m_columnClicked;
    Signal<int> m_columnRightClicked;
    Signal<int, UlvoWxHeaderSort> m_sortChanged;
    Signal<int, ModelSortMode> m_sortModeChanged;
    bool m_autoFitLastColumn = false;
    int m_sortOnClick = 0;
    bool m_settingWidth = false;
    std::map<int, UlvoWxHeaderSort> m_sortOrderStart;
};

} // namespace ulvo::gui::wx
