#pragma once
// The modeless, live window that sets up one bit gauge: title, the ordered channel list (added
// through the channel selection, removed, moved, renamed in place, dropped), labels and colours.
// Every control writes into the gauge at once and the gauge reloads the window after each change.
#include "gauges_bitgaugechanneltable.h"
#include "tools_reloadguard.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

#include <array>
#include <memory>

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class DragDropEvent;
class GenericModelEditor;
class SpinBoxDouble;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class BitGaugeConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    static constexpr double kSmallestFontSize = 4;
    static constexpr double kLargestFontSize = 256;

    // The gauge destroys an open dialog in its own destructor.
    BitGaugeConfigDialog(wxWindow* parent, BitGauge& gauge);
    ~BitGaugeConfigDialog() override;

    // Nothing while a reload runs.
    void updateFromGauge();
    // Renames the gauge's row; a row past the end changes nothing.
    void setChannelAt(int row, const ulvo::String& name);
    void endChannelEdit();
    // The Add button: channels chosen in the selection dialog, in front of the first selected
    // row unless that is the first row.
    void addChannels();
    // The table, row for row, to the gauge.
    void storeChannels();

    BitGauge& gauge() { return m_gauge; }
    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    BitGaugeChannelTable& table() { return m_table; }
    ulvo::gui::wx::GenericModelEditor& channelEditor() { return *m_editor; }
    ulvo::gui::wx::CheckBox& showLabelsBox() { return *m_showLabels; }
    ulvo::gui::wx::SpinBoxDouble& labelSizeSpin() { return *m_labelSize; }
    enum Colour
    {
        Background,
        Label,
        On,
        Off,
        Line,
        ColourCount
    };
    ulvo::gui::wx::ColourPicker& colourPicker(Colour which) { return *m_colours[which]; }
    void onDragOver(ulvo::gui::wx::DragDropEvent& event);
    void onDrop(ulvo::gui::wx::DragDropEvent& event);
    void onDragEnter(ulvo::gui::wx::DragDropEvent& event);
    void onDragLeave(ulvo::gui::wx::DragDropEvent& event);

private:
    void createControls();
    void layOut();
    void connectControls();
    void setGaugeColour(int which, const ulvo::gui::wx::SmartColour& colour);
    void bindDropEvents(wxWindow* window);
    void loadControls();
    void showColours();
    // The theme's colour names are shown whole.
    void fitColourTexts();

    ReloadGuard m_reload;
    BitGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    BitGaugeChannelTable m_table;
    std::unique_ptr<ulvo::gui::wx::GenericModelEditor> m_editor;
    ulvo::gui::wx::CheckBox* m_showLabels = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_labelSize = nullptr;
    std::array<ulvo::gui::wx::ColourPicker*, ColourCount> m_colours{};
};

} // namespace ryn
