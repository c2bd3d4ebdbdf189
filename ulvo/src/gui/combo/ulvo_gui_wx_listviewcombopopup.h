#pragma once
// The drop-down of the library's combo box: a single-selection list that behaves like a menu.
// The row under the pointer is highlighted, a click or Enter picks it and closes the list, and
// `valueChosen` tells the combo box. The items are the list box's: texts with untyped values.
#include "ulvo_signal.h"

#include <wx/combo.h>
#include <wx/listbox.h>

namespace ulvo::gui::wx
{

class ListViewComboPopup : public wxListBox, public wxComboPopup
{
public:
    ListViewComboPopup() = default;
    ~ListViewComboPopup() override;

    // Selects the row in the list and makes it the value; -1 selects nothing.
    void select(int index);
    int currentIndex() const { return m_valueIndex; }
    int hoverIndex() const { return m_hoverIndex; }

    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    // Selects the first item of exactly that text; none when no item has it.
    void SetStringValue(const wxString& text) override;
    wxString GetStringValue() const override;
    wxSize GetAdjustedSize(int minWidth, int preferredHeight, int maxHeight) override;

    // The items changed: the best size is measured again when next asked for.
    void itemsChanged() { m_bestSize = wxDefaultSize; }

    Signal0 valueChosen;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onMouseMove(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    int widestItemWidth(wxDC& dc) const;
    int rowHeight(int fallback) const;
    int scrollBarHeight() const;
    int frameHeight() const;
    void hover(int index);
    void choose();

    int m_valueIndex = -1;
    int m_hoverIndex = -1;
    // Measuring every item is the slow part of opening a long list.
    mutable wxSize m_bestSize = wxDefaultSize;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
