#pragma once
// The dialog in which the user chooses, per notes field, whether autofill remembers it for the
// user, for the logger or not at all, and switches autofill and overwriting on or off.
#include "notes_autofill.h"

#include "ulvo_gui_wx_dialog.h"

namespace ulvo::gui::wx
{
class CheckBox;
class ModelGridAuto;
} // namespace ulvo::gui::wx

class NotesAutoFill::SetingsDialog : public ulvo::gui::wx::Dialog
{
public:
    // Shows the stored choices of the given store, or of the user settings.
    explicit SetingsDialog(wxWindow* parent, ulvo::ISettings* store = nullptr);
    ~SetingsDialog() override;

    // Commits an open edit, then stores the links and both flags.
    void accept() override;

    ItemModel& items() { return m_items; }
    ulvo::gui::wx::CheckBox* enableBox() const { return m_enabled; }
    ulvo::gui::wx::CheckBox* overwriteBox() const { return m_overwrite; }
    ulvo::gui::wx::ModelGridAuto* grid() const { return m_grid; }

private:
    ulvo::ISettings& m_store;
    ItemModel m_items;
    ulvo::gui::wx::CheckBox* m_enabled = nullptr;
    ulvo::gui::wx::CheckBox* m_overwrite = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
};
