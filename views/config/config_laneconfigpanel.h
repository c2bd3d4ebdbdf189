#pragma once
// The "Lanes" page of a log view's configuration: the view's lanes and their traces as a tree of
// settings records beside the controls of the selected lanes and traces. There is no working
// copy: every change of the tree or of a control is applied to the view at once.
#include "config_lanetree.h"

#include "ulvo_gui_wx_panel.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_smartcolour.h"

#include <memory>
#include <vector>

class wxRadioButton;
class wxStaticText;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class ColourPicker;
class DoubleEdit;
class DragValueController;
class IGridCellRenderer;
class LabelDivider;
class SplitterLayout;
class TreeGrid;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;

class LogLaneConfigPanel : public ulvo::gui::wx::Panel
{
public:
    // The page's controls, in the order they are built.
    struct Controls
    {
        ulvo::gui::wx::LabelDivider* laneDivider = nullptr;
        ulvo::gui::wx::LabelDivider* channelDivider = nullptr;
        ulvo::gui::wx::Button* addLane = nullptr;
        ulvo::gui::wx::Button* addChannel = nullptr;
        ulvo::gui::wx::Button* remove = nullptr;
        ulvo::gui::wx::Button* up = nullptr;
        ulvo::gui::wx::Button* down = nullptr;
        ulvo::gui::wx::CheckBox* laneShowLegend = nullptr;
        ulvo::gui::wx::CheckBox* laneShowLayer = nullptr;
        ulvo::gui::wx::CheckBox* laneShowDelta = nullptr;
        ulvo::gui::wx::CheckBox* laneMultiAxis = nullptr;
        wxRadioButton* laneAutoRange = nullptr;
        ulvo::gui::wx::DoubleEdit* laneAutoMin = nullptr;
        ulvo::gui::wx::DoubleEdit* laneAutoMax = nullptr;
        wxRadioButton* laneUserRange = nullptr;
        ulvo::gui::wx::DoubleEdit* laneUserMin = nullptr;
        ulvo::gui::wx::DoubleEdit* laneUserMax = nullptr;
        ChannelPicker* channelPicker = nullptr;
        ulvo::gui::wx::ColourPicker* channelColour = nullptr;
        ulvo::gui::wx::CheckBox* channelColourOverride = nullptr;
        ulvo::gui::wx::CheckBox* channelDrawAxis = nullptr;
        wxRadioButton* channelAutoRange = nullptr;
        ulvo::gui::wx::DoubleEdit* channelAutoMin = nullptr;
        ulvo::gui::wx::DoubleEdit* channelAutoMax = nullptr;
        wxRadioButton* channelUserRange = nullptr;
        ulvo::gui::wx::DoubleEdit* channelUserMin = nullptr;
        ulvo::gui::wx::DoubleEdit* channelUserMax = nullptr;
        ulvo::gui::wx::DoubleEdit* channelAxisHeight = nullptr;
        ulvo::gui::wx::DoubleEdit* channelAxisOffset = nullptr;
        ulvo::gui::wx::DataBoundComboBox<int>* channelAxisColumn = nullptr;
        ulvo::gui::wx::CheckBox* channelShowChartLines = nullptr;
        ulvo::gui::wx::CheckBox* channelHighlightLimits = nullptr;
        ulvo::gui::wx::CheckBox* channelShowLimitBounds = nullptr;
        ulvo::gui::wx::Button* channelProperties = nullptr;
    };

    LogLaneConfigPanel(wxWindow* parent, LogViewImpl* view);
    ~LogLaneConfigPanel() override;

    // The splitter's position under "LogLaneConfigPanel/splitter".
    void addSettingsProperties(ulvo::SettingsProperties& properties);
    // Reads the selection again and fills every control from the records; the tree stays.
    void refresh();
    // Hands the whole tree to the view, then refreshes.
    void applyLaneConfiguration();

    void addLane();
    void addChannel();
    void removeSelected();
    // -1 up, +1 down; a trace at the end of its lane crosses into the neighbouring lane.
    void moveSelected(int offset);
    void showSelectedChannelProperties();

    // The width the page opens at: its least width with room for the tree's name and Multi Axis
    // columns.
    int openingWidth() const;

    LogTraceConfigTree& configurationTree() { return m_configurationTree; }
    ulvo::gui::wx::TreeGrid& grid() const { return *m_grid; }
    const Controls& controls() const { return m_controls; }
    // In the tree's own indexes.
    ulvo::ModelSelection selection() const;
    void setSelection(const ulvo::ModelSelection& selection);
    ulvo::ModelIndex indexOf(const LogTraceNode* node) const { return m_configurationTree.indexOf(node); }
    const std::vector<LogTraceNode*>& selectedLaneRows() const { return m_selectedLaneRows; }
    const std::vector<LogTraceNode*>& selectedTraceRows() const { return m_selectedTraceRows; }

private:
    void buildControls();
    void buildLayout();
    void connectControls();
    void load();
    void selectFirstRow();
    // Takes over what changed in the view outside the page, so the page's next change does not
    // put it back.
    void followView();
    void updateSelection();
    void refreshLaneControls();
    void refreshChannelControls();
    void enableSections();
    // Resets the tree model and selects the row.
    void resetAndSelect(const LogTraceNode* row);
    void onSelectionChanged();
    template<class Write>
    void writeLanes(Write write);
    template<class Write>
    void writeTraces(Write write);
    void onColourPicked(const ulvo::gui::wx::SmartColour& colour);

    LogViewImpl* m_view;
    bool m_updating = false;
    bool m_applying = false;
    std::vector<LogTraceInfoConfig*> m_selectedLanes;
    std::vector<LogTraceNode*> m_selectedLaneRows;
    std::vector<LogTraceInfoConfig*> m_selectedTraces;
    std::vector<LogTraceNode*> m_selectedTraceRows;
    LogTraceConfigTree m_configurationTree;
    ulvo::gui::wx::SmartColour m_mixedColour{"#010000"};
    ulvo::gui::wx::TreeGrid* m_grid = nullptr;
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> m_renderer;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
    Controls m_controls;
    std::vector<wxWindow*> m_laneWindows;
    std::vector<wxWindow*> m_channelWindows;
    std::vector<std::unique_ptr<ulvo::gui::wx::DragValueController>> m_drags;
};

} // namespace ryn
