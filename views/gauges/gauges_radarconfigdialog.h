#pragma once
// The modeless, live window that sets up one radar gauge: title, options, colours and the table
// of entries, to which the channel picker adds. Every control writes into the gauge at once and
// the window reloads from the gauge after every change, the table included. "&Ok" only hides it.
#include "gauges_radarchanneltable.h"
#include "tools_reloadguard.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class DoubleEdit;
class DragDropEvent;
class SpinBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class RadarGauge;
class RadarGaugeChannelPicker;

class RadarGaugeConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // The gauge destroys an open dialog before it goes.
    RadarGaugeConfigDialog(wxWindow* parent, RadarGauge& gauge);
    ~RadarGaugeConfigDialog() override;

    // Nothing while a reload runs.
    void updateFromGauge();
    // The table's rows, in table order, become the gauge's list.
    void storeChannels();
    void onAddChannels();
    void onChannelPicked();
    // A new entry's point and legend swatch take its X channel's colour (its Y's without one).
    void colourAfterChannel(RadarGaugeChannelTuple& row) const;
    // Ends the grid's in-place edit, keeping the edited value.
    void endChannelEdit();

    virtual void dragOver(ulvo::gui::wx::DragDropEvent& event);
    virtual void drop(ulvo::gui::wx::DragDropEvent& event);
    virtual void dragEnter(ulvo::gui::wx::DragDropEvent& event);
    virtual void dragLeave(ulvo::gui::wx::DragDropEvent& event);

    RadarGauge& gauge() { return m_gauge; }

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    RadarGaugeChannelTable& channelTable() { return m_table; }
    ulvo::gui::wx::GenericModelEditor& channelEditor() { return m_editor; }
    ulvo::gui::wx::CheckBox& is3dBox() { return *m_is3d; }
    ulvo::gui::wx::CheckBox& linesToCenterBox() { return *m_linesToCenter; }
    ulvo::gui::wx::DoubleEdit& rangeEdit() { return *m_range; }
    ulvo::gui::wx::DoubleEdit& rangeZEdit() { return *m_rangeZ; }
    ulvo::gui::wx::SpinBox& divisionsSpin() { return *m_divisions; }
    ulvo::gui::wx::CheckBox& showLabelsBox() { return *m_showLabels; }
    ulvo::gui::wx::DoubleEdit& fontSizeEdit() { return *m_fontSize; }
    ulvo::gui::wx::CheckBox& showLegendBox() { return *m_showLegend; }
    ulvo::gui::wx::ColourPicker& backgroundPicker() { return *m_background; }
    ulvo::gui::wx::ColourPicker& linePicker() { return *m_line; }
    ulvo::gui::wx::ColourPicker& labelPicker() { return *m_label; }
    RadarGaugeChannelPicker* picker() const { return m_picker.get(); }

private:
    void createControls();
    void createChannelEditor();
    void layOut();
    void connectControls();
    void loadControls();

    ReloadGuard m_reload;
    RadarGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    RadarGaugeChannelTable m_table;
    ulvo::gui::wx::GenericModelEditor m_editor;
    wxSizer* m_editorSizer = nullptr;
    ulvo::gui::wx::CheckBox* m_is3d = nullptr;
    ulvo::gui::wx::CheckBox* m_linesToCenter = nullptr;
    ulvo::gui::wx::DoubleEdit* m_range = nullptr;
    ulvo::gui::wx::DoubleEdit* m_rangeZ = nullptr;
    ulvo::gui::wx::SpinBox* m_divisions = nullptr;
    ulvo::gui::wx::CheckBox* m_showLabels = nullptr;
    ulvo::gui::wx::DoubleEdit* m_fontSize = nullptr;
    ulvo::gui::wx::CheckBox* m_showLegend = nullptr;
    ulvo::gui::wx::ColourPicker* m_background = nullptr;
    ulvo::gui::wx::ColourPicker* m_line = nullptr;
    ulvo::gui::wx::ColourPicker* m_label = nullptr;
    ulvo::GuardedPtr<RadarGaugeChannelPicker> m_picker;
};

} // namespace ryn
