#pragma once
// What configuration dialogs lay out alike: their captions, the grid of colour pickers with the
// check boxes that switch colours off, and the row of the OK button under the controls.
#include <initializer_list>

class wxBoxSizer;
class wxFlexGridSizer;
class wxSizer;
class wxWindow;

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class Label;
} // namespace ulvo::gui::wx

namespace ryn
{

// The text translated.
ulvo::gui::wx::Label* dialogCaption(wxWindow* parent, const wchar_t* text);

// A colour's caption, its picker and, for a colour that can be switched off, the box beside it.
struct ColourRow
{
    const wchar_t* caption;
    ulvo::gui::wx::ColourPicker* picker;
    ulvo::gui::wx::CheckBox* box;
};

// The rows in three columns, the pickers' stretching.
wxFlexGridSizer* colourRowsGrid(wxWindow* parent, std::initializer_list<ColourRow> rows);

// The OK button at the right end of a row of its own.
wxSizer* okButtonRow(wxWindow* ok);

// The column with the OK button's row under it, inside the standard border, as the dialog's
// sizer.
void setColumnWithOk(wxWindow* dialog, wxBoxSizer* column, wxWindow* ok);

} // namespace ryn
