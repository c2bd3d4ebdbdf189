#pragma once
// The editor of one log marker: type, time, beacon code, real-time clock stamp, flags, title and
// message. It never touches the log; callers load a marker, show it and read the edit back.
#include "log_marker.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"

#include <wx/datetime.h>

namespace ulvo::gui::wx
{
class CheckBox;
class DatePicker;
class RichTextEdit;
class TextEdit;
class TimePicker;
} // namespace ulvo::gui::wx

namespace ryn
{

class MarkerDialog : public ulvo::gui::wx::Dialog
{
public:
    MarkerDialog(wxWindow* parent, const ulvo::String& title);

    void setMarker(const Marker& marker);
    // Texts that do not parse keep the marker's value. Clock pickers left as a loaded marker set
    // them keep the marker's stamp, also none: an unchanged edit reads back the same marker.
    void getMarker(Marker& marker) const;
    // Beacon code and split apply to beacon markers only.
    void onTypeChanged(MarkerType type);

    ulvo::gui::wx::TextEdit& timeEdit() { return *m_time; }
    ulvo::gui::wx::DataBoundComboBox<MarkerType>& typeBox() { return *m_type; }
    ulvo::gui::wx::TextEdit& beaconEdit() { return *m_beacon; }
    ulvo::gui::wx::DatePicker& datePicker() { return *m_date; }
    ulvo::gui::wx::TimePicker& timePicker() { return *m_clock; }
    ulvo::gui::wx::CheckBox& lapBox() { return *m_lap; }
    ulvo::gui::wx::CheckBox& visibleBox() { return *m_visible; }
    ulvo::gui::wx::CheckBox& splitBox() { return *m_split; }
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::RichTextEdit& messageEdit() { return *m_message; }

private:
    void buildControls();
    void layoutControls();
    void rememberShownClock();
    bool clockUnchanged() const;

    ulvo::gui::wx::TextEdit* m_time = nullptr;
    ulvo::gui::wx::DataBoundComboBox<MarkerType>* m_type = nullptr;
    ulvo::gui::wx::TextEdit* m_beacon = nullptr;
    ulvo::gui::wx::DatePicker* m_date = nullptr;
    ulvo::gui::wx::TimePicker* m_clock = nullptr;
    ulvo::gui::wx::CheckBox* m_lap = nullptr;
    ulvo::gui::wx::CheckBox* m_visible = nullptr;
    ulvo::gui::wx::CheckBox* m_split = nullptr;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::RichTextEdit* m_message = nullptr;
    // What the pickers showed once a marker was loaded.
    bool m_markerLoaded = false;
    wxDateTime m_shownDate;
    wxDateTime m_shownClock;
};

} // namespace ryn
