#pragma once
// The notes view's modeless configuration: title, font size and the two colours, each applied to
// the view at once.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_scopedconnection.h"

class NotesViewBase;

namespace ulvo::gui::wx
{
class ColourPicker;
class SpinBox;
class TextEdit;
} // namespace ulvo::gui::wx

class NotesViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    NotesViewConfigDialog(wxWindow* parent, NotesViewBase* view);

    void updateFromView();

    ulvo::gui::wx::TextEdit* titleEdit() const { return m_title; }
    ulvo::gui::wx::SpinBox* sizeBox() const { return m_size; }
    ulvo::gui::wx::ColourPicker* backgroundPicker() const { return m_background; }
    ulvo::gui::wx::ColourPicker* textPicker() const { return m_text; }

private:
    NotesViewBase* m_view;
    bool m_updating = false;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::SpinBox* m_size = nullptr;
    ulvo::gui::wx::ColourPicker* m_background = nullptr;
    ulvo::gui::wx::ColourPicker* m_text = nullptr;
    // Ended by whichever goes first, the dialog or the view.
    ulvo::ScopedConnection m_titleChanged;
};
