#pragma once
// The modeless, live window that sets up one bitmap gauge: its title, picture file, stretching,
// alignment and background. Every control writes into the gauge at once; "OK" only hides it.
#include "gauges_alignment.h"
#include "tools_reloadguard.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class FileBrowseEdit;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class BitmapGauge;

class BitmapViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    using AlignmentChoice = ulvo::gui::wx::DataBoundComboBox<Alignment::Value>;

    // The gauge destroys an open dialog before it goes.
    BitmapViewConfigDialog(wxWindow* parent, BitmapGauge& gauge);

    // Nothing while a reload runs.
    void updateFromGauge();

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::FileBrowseEdit& fileEdit() { return *m_file; }
    ulvo::gui::wx::ColourPicker& backgroundPicker() { return *m_background; }
    ulvo::gui::wx::CheckBox& stretchBox() { return *m_stretch; }
    ulvo::gui::wx::CheckBox& fixedAspectBox() { return *m_fixedAspect; }
    AlignmentChoice& horizontalChoice() { return *m_horizontal; }
    AlignmentChoice& verticalChoice() { return *m_vertical; }

private:
    void createControls();
    void layOut();
    void connectControls();
    void loadControls();

    ReloadGuard m_reload;
    BitmapGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::FileBrowseEdit* m_file = nullptr;
    ulvo::gui::wx::ColourPicker* m_background = nullptr;
    ulvo::gui::wx::CheckBox* m_stretch = nullptr;
    ulvo::gui::wx::CheckBox* m_fixedAspect = nullptr;
    AlignmentChoice* m_horizontal = nullptr;
    AlignmentChoice* m_vertical = nullptr;
};

} // namespace ryn
