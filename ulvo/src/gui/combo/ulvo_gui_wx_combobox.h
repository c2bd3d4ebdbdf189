#pragma once
// The library's drop-down list: a combo control whose drop-down is a list of texts with an
// untyped value on every item. The selection is chosen with the list, the keyboard (arrows,
// initial letters), the wheel or double clicks, and is announced once per change through typed
// signals: `indexChanged`, then `valueChanged`, then `itemChanged`, stopping as soon as a slot
// destroyed the box. Under a theme other than the system one the box paints the shared flat face.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_comboface.h"
#include "ulvo_gui_wx_combosearch.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/combo.h>

#include <vector>

namespace ulvo::gui::wx
{

class ListViewComboPopup;

class ComboBox : public wxComboCtrl, public GuardedObject
{
public:
    // wxCB_READONLY (0x10) in the style makes a box the user chooses in but cannot type in.
    ComboBox(wxWindow* parent, long style);
    ComboBox(wxWindow* parent, const String& value, const std::vector<String>& items, long style);
    ~ComboBox() override;

    void Append(const std::vector<String>& texts);
    void Append(const String& text, void* value = nullptr);
    void Append(const std::vector<String>& texts, const std::vector<void*>& values);
    unsigned int GetCount() const;

    // Ignores indexes at or past the end; -1 selects nothing and empties the text.
    void SetSelection(int index);
    int GetSelection() const;
    using wxComboCtrl::GetSelection;
    using wxComboCtrl::SetSelection;
    // Selects the item of exactly that text. A read-only box shown an unknown text shows nothing;
    // an editable one keeps the text. Either announces -1 then.
    void SetStringSelection(const String& text);
    void Clear() override;
    // Selects the first item carrying the value; false, with nothing changed, when none does.
    bool selectValue(void* value);
    // 0 outside the items or when the items carry no values.
    void* itemValue(int index) const;
    String itemText(int index) const;

    void setHint(const String& hint);
    const String& hint() const { return m_hint; }
    // Wide enough for the widest item and the drop button.
    wxSize itemsBestSize() const;
    void fitToItems();
    void setMinSizeToItems();

    int findClosestItem(const String& text) const;
    void selectClosestItem(const String& text);
    int findItemByInitial(wchar_t character) const;
    void selectItemByInitial(wchar_t character);
    void moveSelection(int delta);
    void selectNextWrapping();
    // A double click in the box selects the next item, after the last the first.
    void enableDoubleClickCycling();

    bool Show(bool show = true) override;
    bool isReadOnly() const { return HasFlag(wxCB_READONLY); }
    ListViewComboPopup* popup() const { return m_popup; }
    // The shared face as the box looks now.
    void paintFace(wxDC& dc);

    Signal1<const String&> valueChanged;
    Signal2<const String&, void*> itemChanged;
    Signal1<int> indexChanged;
    Signal0 enterPressed;
    Signal0 repaintLater;

protected:
    // Announces a new selection; derived boxes add their own signal after calling it.
    virtual void onSelectionChanged(int index);

private:
    void init();
    void updateSelection();
    void takeChosenValue();
    ComboItemTexts itemTexts() const;
    void queueRepaint();

    void onText(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onLeave(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onDoubleClick(wxMouseEvent& event);

    ListViewComboPopup* m_popup = nullptr;
    int m_lastIndex = -1;
    wxWindow* m_doubleClickWindow = nullptr;
    String m_hint;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
