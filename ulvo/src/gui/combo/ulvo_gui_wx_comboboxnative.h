#pragma once
// The platform's own drop-down list with the programming model of the library's combo box:
// items with untyped values, selection by initial letter and arrows, and the same signals in the
// same order. GTK draws it natively in every theme: a GtkComboBox cannot be owner-painted.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_combosearch.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/combobox.h>

#include <vector>

namespace ulvo::gui::wx
{

class ComboBoxNative : public wxComboBox, public GuardedObject
{
public:
    explicit ComboBoxNative(wxWindow* parent);
    ~ComboBoxNative() override;

    // Ignores indexes at or past the end; -1 clears the selection.
    void SetSelection(int index) override;
    // Shows the text, selecting its item, and announces nothing for it.
    void setValueQuietly(const String& text);
    void Clear() override;
    void clearText();
    void Append(const std::vector<String>& texts);
    void Append(const std::vector<String>& texts, const std::vector<void*>& values);
    using wxComboBox::Append;
    std::vector<String> items() const;
    // The selected item's text; an editable box's typed text.
    String currentText() const;
    String itemText(int index) const;
    // 0 outside the items or when the items carry no untyped values.
    void* itemClientObject(int index) const;

    int findClosestItem(const String& text) const;
    void selectClosestItem(const String& text);
    int findItemByInitial(wchar_t character) const;
    void selectItemByInitial(wchar_t character);
    void moveSelection(int delta);
    void selectNextWrapping();

    Signal1<const String&> valueChanged;
    Signal1<int> indexChanged;
    Signal2<const String&, void*> itemChanged;
    Signal0 enterPressed;

protected:
    virtual void onSelectionChanged(int index);

private:
    void updateSelection();
    ComboItemTexts itemTexts() const;

    void onChosen(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onLeave(wxMouseEvent& event);

    int m_lastIndex = -1;
    bool m_quiet = false;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
