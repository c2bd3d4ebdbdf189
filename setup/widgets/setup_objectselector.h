#pragma once
// The compact field with which a setup page picks one object of a categorised model: the chosen
// object's name in a text edit with completion, Up, Down and the wheel stepping through the
// objects in sorted order, and a "..." button or F4 opening the concrete selector's chooser.
// The selection is an index into the model of objects; the picker's current index holds it.
#include "ulvo_gui_wx_gridpicker.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_signal.h"

class wxMouseEvent;

namespace ulvo::gui::wx
{
class TextEdit;
}

namespace ryn
{

class ObjectSelectorDialogBase;

class ObjectSelector : public ulvo::gui::wx::GridPicker
{
public:
    ObjectSelector(wxWindow* parent, int style);
    ~ObjectSelector() override;

    // Centres the chooser on this field, inside the field's display.
    void placeDialog(ObjectSelectorDialogBase& dialog) const;

    // The validated change; the text follows when it was accepted.
    bool setCurrentIndex(const ulvo::ModelIndex& index) override;
    // The change without signals; the text follows.
    void storeCurrentIndex(const ulvo::ModelIndex& index) override;
    // The concrete selector opens its chooser.
    void openPopup() override = 0;
    void stepValue(int rows) override { stepSelection(rows); }
    // An empty text selects nothing; any other text leaves the selection as it is.
    void setValueText(const ulvo::String& text) override;
    // One row up or down in sorted order, held at both ends; from nothing, the first row.
    virtual void stepSelection(int delta);

    ulvo::gui::wx::TextEdit* edit() const { return m_edit; }
    ulvo::ModelProxySort& sortedModel() { return m_sortedModel; }
    bool multipleSelection() const { return m_multipleSelection; }
    void setMultipleSelection(bool on) { m_multipleSelection = on; }

    bool SetFont(const wxFont& font) override;
    void SetFocus() override;

    ulvo::Signal<int> rowChanged;
    // Enter in the field, before the field commits its text.
    ulvo::Signal0 enterPressed;

protected:
    // Shows the display text of the current selection.
    virtual void updateText() = 0;

private:
    void onCharHook(wxKeyEvent& event);
    void onUserTyped(const ulvo::String& typed);
    void onCommitted();

    ulvo::gui::wx::TextEdit* m_edit = nullptr;
    ulvo::ModelProxySort m_sortedModel;
    bool m_multipleSelection = false;
};

} // namespace ryn
