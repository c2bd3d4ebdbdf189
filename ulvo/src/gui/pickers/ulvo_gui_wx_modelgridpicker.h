#pragma once
// Editable grid pickers: a one-line text field with completion in front of the drop-down grid.
// The user types or picks a row; the picker reports the chosen row's text.
#include "ulvo_gui_wx_gridpicker.h"

namespace ulvo::gui::wx
{

class ModelGridAuto;
class TextEdit;

class AbstractCustomModelGridPicker : public GridPicker
{
public:
    explicit AbstractCustomModelGridPicker(wxWindow* parent);
    ~AbstractCustomModelGridPicker() override;

    // Shows the row's text in the field, then makes the row the value.
    void setValue(const ModelIndex& index);
    String text() const;
    void setSelection(long from, long to);
    void setInsertionPoint(long position);
    TextEdit* textField() const { return m_field; }

    // A row was chosen and its text put into the field.
    Signal<const String&> textChanged;
    // The user confirmed the field with Enter.
    Signal<const String&> textEntered;

protected:
    void notifyIndexChanged(const ModelIndex& index) override;

private:
    void showRowText(const ModelIndex& index);
    void onFieldKey(wxKeyEvent& event);
    void moveValue(int delta);
    void onUserTyped(const String& typed);

    TextEdit* m_field = nullptr;
};

// The picker whose drop-down is an auto-sized model grid.
class AbstractModelGridPicker : public AbstractCustomModelGridPicker
{
public:
    explicit AbstractModelGridPicker(wxWindow* parent);
    ~AbstractModelGridPicker() override;

    ModelGridAuto* modelGrid() const { return m_modelGrid; }

private:
    ModelGridAuto* m_modelGrid = nullptr;
};

} // namespace ulvo::gui::wx
