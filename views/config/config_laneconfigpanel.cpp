/*
 * Edits the lanes and traces of a log view through a tree of its own, shown in a grid beside
 * controls for the selected rows. A control's handler writes into the records of the selected tree
 * nodes, applyLaneConfiguration pushes the tree into the view, and refresh then brings tree and
 * controls back in line with the view. Two flags keep this loop from feeding itself: m_updating
 * mutes handlers while the panel fills its tree or controls, and m_applying stops the tree from
 * being read back during a push. The selection lists hold raw pointers into the tree, so
 * updateSelection has to run after nodes are added, removed or refilled and before the lists are
 * used.
 */
#include "config_laneconfigpanel.h"

#include "views_channelpicker.h"
#include "views_channelproperties.h"
#include "views_channelselectiondialog.h"

#include "log_channelsmodel.h"
#include "log_palette.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragvaluecontroller.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"
#include "ulvo_valuescope.h"

#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::DoubleEdit;
using ulvo::gui::wx::SmartColour;

// The grid draws through the tree's traits; cells they decline are drawn plainly.
class LaneTreeCellRenderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    LaneTreeCellRenderer(LogTraceConfigTree& tree, ulvo::gui::wx::TreeGrid& grid)
        : m_tree(&tree), m_grid(&grid)
    {
    }

    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC&, const wxRect&) override
    {
        LogTraceConfigTree* tree = m_tree.get();
        ulvo::gui::wx::TreeGrid* grid = m_grid.get();
        // The grid's index is turned into one of the root model before the tree looks up its node.
        // A tree or grid that is gone, or an index without a node, ends in the same plain drawing
        // as a declined cell.
        const LogTraceNode* node =
            tree != nullptr && grid != nullptr ? tree->nodeOf(grid->indexToRoot(info.index())) : nullptr;
        if (node == nullptr || !tree->traits().drawCell(info, *node, *this))
            m_policy.draw(info);
    }

private:
    ulvo::GuardedPtr<LogTraceConfigTree> m_tree;
    ulvo::GuardedPtr<ulvo::gui::wx::TreeGrid> m_grid;
};

// Bit 0: some record has the flag; bit 1: some has not.
template<class Get>
int laneConfigAggregate(const std::vector<LogTraceInfoConfig*>& records, Get get)
{
    // All set gives 1, none set gives 2, and a mixture such as true, false gives 1 | 2 = 3.
    // Without records the result is 0, which callers must not mistake for "all clear".
    int bits = 0;
    for (const LogTraceInfoConfig* record : records)
        bits |= get(*record) ? 1 : 2;
    return bits;
}

// The common value, "{Multiple}" when they differ, the edit untouched without records.
template<class Get>
DoubleEdit::OptionalValue laneConfigMerged(const std::vector<LogTraceInfoConfig*>& records, Get get)
{
    // The first record supplies the value and later ones can only raise the differs mark. For 5,
    // 5, 7 the result holds 5, present and differing. The comparison is exact, so even a tiny
    // rounding difference counts as differing.
    DoubleEdit::OptionalValue merged;
    for (const LogTraceInfoConfig* record : records)
    {
        const double value = get(*record);
        if (!merged.present)
            merged = {value, true, false};
        else if (value != merged.value)
            merged.differs = true;
    }
    return merged;
}

// A group's radios cannot all be off; a hidden third one takes the mixed state.
void setRangeRadios(wxRadioButton* autoRange, wxRadioButton* userRange, int aggregated)
{
    // This finds the hidden radio because buildControls creates it straight after the user radio
    // of the same group. Both 3 (mixed) and 0 (no records) end there, so neither visible radio
    // looks chosen. SetValue sends no radio event, so the range handlers do not run from here.
    wxRadioButton* none = userRange->GetNextInGroup();
    if (aggregated == 1)
        autoRange->SetValue(true);
    else if (aggregated == 2)
        userRange->SetValue(true);
    else if (none != nullptr)
        none->SetValue(true);
}

} // namespace

// The order matters: the layout places controls that must already exist, and the first load needs
// the grid with its model set. The tree's changed signal is connected last, after the first fill,
// so opening the panel does not push anything through it.
LogLaneConfigPanel::LogLaneConfigPanel(wxWindow* parent, LogViewImpl* view)
    : Panel(parent, L"LogLaneConfigPanel"), m_view(view), m_configurationTree(view)
{
    buildControls();
    buildLayout();
    connectControls();
    load();
    m_configurationTree.changedSignal().connect(this,
                                                [this](const ulvo::ModelSelection&, const ulvo::Model*)
                                                {
                                                    // A tree change outside an m_updating scope is taken
                                                    // as an edit and goes to the view. The panel's own
                                                    // restructuring runs inside such a scope and pushes
                                                    // once by itself when it is done.
                                                    if (!m_updating)
                                                        applyLaneConfiguration();
                                                });
}

// The grid is a child window, and wx destroys children in the base class destructor, when the tree
// member is already gone. The grid therefore has to let go of the model here, and its selection
// signal must no longer reach the panel.
LogLaneConfigPanel::~LogLaneConfigPanel()
{
    m_configurationTree.changedSignal().disconnectReceiver(this);
    m_grid->rootSelectionChanged.disconnectReceiver(this);
    m_grid->setModel(nullptr);
}

void LogLaneConfigPanel::buildControls()
{
    using namespace ulvo::gui::wx;
    Controls& c = m_controls;
    const auto tr = [](const wchar_t* text) { return ulvo::translate(text); };
    c.laneDivider = new LabelDivider(this, tr(L"Lane"));
    c.channelDivider = new LabelDivider(this, tr(L"Channel"));
    m_grid = new TreeGrid(this);
    m_grid->SetMinSize(ScaleSizeForDpi(this, wxSize(100, 200)));
    m_grid->setSelectionUnit(1);
    m_grid->setSelectionMode(4);
    m_renderer = new LaneTreeCellRenderer(m_configurationTree, *m_grid);
    m_grid->setCellRenderer(m_renderer);
    m_grid->setModel(&m_configurationTree);
    m_grid->createModelHeader(wxHORIZONTAL, -1);
    // Each column as wide as its title, the names wider.
    for (int column = 0; column < LogTraceTraits::kColumnCount; ++column)
    {
        // A title 60 pixels wide gives a column of 76 at a scale of one. Column 0 takes the larger
        // of that and 140, so the same title there gives 140. Text extents are in real pixels
        // already, so just the constants are scaled.
        const int title =
            GetTextExtent(m_configurationTree.columnHeaderText(column)).x + ScaleForDpi(this, 16);
        m_grid->columnAxis()->setItemSize(
            column, static_cast<float>(column == 0 ? std::max(title, static_cast<int>(ScaleForDpi(this, 140)))
                                                   : title));
    }
    const auto iconButton = [this](const wchar_t* icon)
    { return new Button(this, ThemedPngIcon(ulvo::String(icon)), ulvo::String()); };
    c.addLane = iconButton(L"add-lane.png");
    c.addChannel = iconButton(L"log-channel-add.png");
    c.remove = iconButton(L"delete.png");
    c.up = iconButton(L"arrow-up.png");
    c.down = iconButton(L"arrow-down.png");

    // The third state lets setAggregated show a mixture. Without wxCHK_ALLOW_3RD_STATE_FOR_USER a
    // click cannot choose it, so a handler receives a plain on or off for the whole selection.
    const long threeState = wxCHK_3STATE;
    c.laneShowLegend = new CheckBox(this, tr(L"Show Legend"), threeState);
    c.laneShowLayer = new CheckBox(this, tr(L"Show Layer"), threeState);
    c.laneShowDelta = new CheckBox(this, tr(L"Show Delta"), threeState);
    c.laneMultiAxis = new CheckBox(this, tr(L"Multi Axis"), threeState);
    const auto radio = [this](const wchar_t* label, long style)
    {
        return new wxRadioButton(this, wxID_ANY, ulvo::translate(label), wxDefaultPosition, wxDefaultSize,
                                 style);
    };
    // Made without wxRB_GROUP, the button joins the group that was opened last. It must be created
    // directly after the user radio and before the next wxRB_GROUP button, or setRangeRadios would
    // not find it and the mixed state could not be shown.
    const auto hiddenRadio = [this]
    {
        auto* none = new wxRadioButton(this, wxID_ANY, wxString());
        none->Hide();
    };
    // Room for the ten characters of the sample plus some padding; the -1 leaves the height to the
    // control.
    const wxSize rangeSize(GetTextExtent(L"99999.9999").x + ScaleForDpi(this, 12), -1);
    const auto rangeEdit = [&](bool readOnly)
    {
        auto* edit = new DoubleEdit(this, 0.0);
        edit->SetMinSize(rangeSize);
        // The automatic bounds are results: refresh fills them from the records, and typing there
        // would have no field to go to.
        if (readOnly)
        {
            edit->SetEditable(false);
            edit->SetBackgroundColour(toWxColour(SmartColour::SystemColour(17)));
        }
        return edit;
    };
    c.laneAutoRange = radio(L"Auto Range", wxRB_GROUP);
    c.laneUserRange = radio(L"User Range", 0);
    hiddenRadio();
    c.laneAutoMin = rangeEdit(true);
    c.laneAutoMax = rangeEdit(true);
    c.laneUserMin = rangeEdit(false);
    c.laneUserMax = rangeEdit(false);

    c.channelPicker = new ChannelPicker(this, 0);
    c.channelColour = new ColourPicker(this);
    c.channelColourOverride = new CheckBox(this, tr(L"Override"), threeState);
    c.channelDrawAxis = new CheckBox(this, tr(L"Draw Axis"), threeState);
    c.channelAutoRange = radio(L"Auto Range", wxRB_GROUP);
    c.channelUserRange = radio(L"User Range", 0);
    hiddenRadio();
    c.channelAutoMin = rangeEdit(true);
    c.channelAutoMax = rangeEdit(true);
    c.channelUserMin = rangeEdit(false);
    c.channelUserMax = rangeEdit(false);
    const wxSize axisSize(GetTextExtent(L"1000.0XXXX").x + ScaleForDpi(this, 12), -1);
    c.channelAxisHeight = new DoubleEdit(this, 100.0);
    // Height and offset are percentages, as the "%" labels in the layout show. A height of 0 to
    // 1000 allows up to ten times the full size, and an offset may shift by the same amount in
    // either direction.
    c.channelAxisHeight->setMinimum(0.0);
    c.channelAxisHeight->setMaximum(1000.0);
    c.channelAxisOffset = new DoubleEdit(this, 0.0);
    c.channelAxisOffset->setMinimum(-1000.0);
    c.channelAxisOffset->setMaximum(1000.0);
    c.channelAxisColumn = new DataBoundComboBox<int>(this, 0);
    for (wxWindow* sized :
         {static_cast<wxWindow*>(c.channelAxisHeight), static_cast<wxWindow*>(c.channelAxisOffset),
          static_cast<wxWindow*>(c.channelAxisColumn)})
        sized->SetMinSize(axisSize);
    // The entry's data, not its text, is what reaches axisColumn. -1 stands for the automatic
    // choice, and 0 to 99 are shown as the very numbers that are stored.
    c.channelAxisColumn->Append(tr(L"Auto"), -1);
    for (int column = 0; column < 100; ++column)
        c.channelAxisColumn->Append(ulvo::String(std::to_wstring(column)), column);
    c.channelShowChartLines = new CheckBox(this, tr(L"Show Chart Lines"), threeState);
    c.channelHighlightLimits = new CheckBox(this, tr(L"Highlight Out Of Limits"), threeState);
    c.channelShowLimitBounds = new CheckBox(this, tr(L"Show Limit Bounds"), threeState);
    c.channelProperties =
        new Button(this, ThemedPngIcon(ulvo::String(L"properties.png")), tr(L"Channel Properties"));
    c.channelPicker->setSource(m_view->context());
}

// Puts the controls into the two panes of the splitter and gathers the windows that enableSections
// switches on and off. A control or label added here belongs in m_laneWindows or m_channelWindows
// as well; otherwise it stays enabled when nothing of its kind is selected.
void LogLaneConfigPanel::buildLayout()
{
    using namespace ulvo::gui::wx;
    Controls& c = m_controls;
    const int gap = StandardSpacing();
    const auto label = [this](const wchar_t* text, const std::string& help)
    {
        auto* made = new Label(this, ulvo::translate(text));
        ulvo::AssignHelpId(ulvo::helpIdData("LogLaneConfig/" + help), made);
        return made;
    };
    const auto help = [](wxWindow* window, const char* id)
    { ulvo::AssignHelpId(ulvo::helpIdData(std::string("LogLaneConfig/") + id), window); };
    // Makes a label a drag handle for the edit next to it. The controllers are not windows, so no
    // parent owns them; m_drags keeps them alive with the panel. Returning the label lets the call
    // wrap its creation, as the axis labels do.
    const auto dragged = [this](Label* handle, DoubleEdit* edit)
    {
        auto drag = std::make_unique<DragValueController>(handle);
        drag->setTarget(edit, edit);
        m_drags.push_back(std::move(drag));
        return handle;
    };

    auto* treePane = new wxBoxSizer(wxVERTICAL);
    treePane->Add(m_grid, 1, wxEXPAND | wxBOTTOM, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [button, id] :
         {std::pair{c.addLane, "addLane"}, std::pair{c.addChannel, "addChannel"},
          std::pair{c.remove, "removeSelected"}, std::pair{c.up, "moveUp"}, std::pair{c.down, "moveDown"}})
    {
        help(button, id);
        buttons->Add(button, 0, wxRIGHT, gap);
    }
    treePane->Add(buttons);

    // Builds one range line and hands back both its sizer and its five windows, so the caller can
    // add the windows to an enable list after placing the row. Dragging is asked for just on the
    // user ranges, because the automatic edits are read-only.
    const auto rangeRow = [&](wxRadioButton* radio, const char* radioHelp, DoubleEdit* low,
                              const char* lowHelp, DoubleEdit* high, const char* highHelp, bool drag)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        help(radio, radioHelp);
        row->Add(radio, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        Label* lowLabel = label(L"Minimum", std::string(lowHelp) + "Label");
        Label* highLabel = label(L"Maximum", std::string(highHelp) + "Label");
        if (drag)
        {
            dragged(lowLabel, low);
            dragged(highLabel, high);
        }
        help(low, lowHelp);
        help(high, highHelp);
        row->Add(lowLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row->Add(low, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row->Add(highLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row->Add(high, 0, wxALIGN_CENTER_VERTICAL);
        return std::pair{row, std::vector<wxWindow*>{radio, lowLabel, low, highLabel, high}};
    };
    const auto flags = [&](std::initializer_list<std::pair<CheckBox*, const char*>> boxes)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [box, id] : boxes)
        {
            help(box, id);
            row->Add(box, 0, wxRIGHT, gap);
        }
        return row;
    };

    auto* settings = new wxBoxSizer(wxVERTICAL);
    help(c.laneDivider, "laneDivider");
    settings->Add(c.laneDivider, 0, wxEXPAND | wxBOTTOM, gap);
    help(c.laneMultiAxis, "laneMultiAxis");
    settings->Add(c.laneMultiAxis, 0, wxBOTTOM, gap);
    auto laneAuto = rangeRow(c.laneAutoRange, "laneAutoRange", c.laneAutoMin, "laneAutoRangeMin",
                             c.laneAutoMax, "laneAutoRangeMax", false);
    auto laneUser = rangeRow(c.laneUserRange, "laneUserRange", c.laneUserMin, "laneUserRangeMin",
                             c.laneUserMax, "laneUserRangeMax", true);
    settings->Add(laneAuto.first, 0, wxEXPAND | wxBOTTOM, gap);
    settings->Add(laneUser.first, 0, wxEXPAND | wxBOTTOM, gap);
    settings->Add(flags({{c.laneShowLegend, "laneShowLegend"},
                         {c.laneShowLayer, "laneShowLayer"},
                         {c.laneShowDelta, "laneShowDelta"}}),
                  0, wxBOTTOM, gap);

    help(c.channelDivider, "channelDivider");
    settings->Add(c.channelDivider, 0, wxEXPAND | wxBOTTOM, gap);
    auto* channelRow = new wxBoxSizer(wxHORIZONTAL);
    Label* channelLabel = label(L"Channel", "channelLabel");
    help(c.channelPicker, "channelPicker");
    help(c.channelColour, "channelColour");
    help(c.channelColourOverride, "channelColourOverride");
    channelRow->Add(channelLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    channelRow->Add(c.channelPicker, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    channelRow->Add(c.channelColour, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    channelRow->Add(c.channelColourOverride, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    help(c.channelDrawAxis, "channelDrawAxis");
    channelRow->Add(c.channelDrawAxis, 0, wxALIGN_CENTER_VERTICAL);
    settings->Add(channelRow, 0, wxEXPAND | wxBOTTOM, gap);
    auto channelAuto = rangeRow(c.channelAutoRange, "channelAutoRange", c.channelAutoMin, "channelAutoMin",
                                c.channelAutoMax, "channelAutoMax", false);
    auto channelUser = rangeRow(c.channelUserRange, "channelUserRange", c.channelUserMin, "channelUserMin",
                                c.channelUserMax, "channelUserMax", true);
    settings->Add(channelAuto.first, 0, wxEXPAND | wxBOTTOM, gap);
    settings->Add(channelUser.first, 0, wxEXPAND | wxBOTTOM, gap);

    // Six columns hold label, edit and percent sign twice, which fills the first line exactly. The
    // axis column label and its box therefore start the second line and align under the height
    // cells. Another cell in the first line would need a new column count.
    auto* axis = new wxFlexGridSizer(6, gap, gap);
    Label* heightLabel = dragged(label(L"Axis Height", "channelAxisHeightLabel"), c.channelAxisHeight);
    Label* offsetLabel = dragged(label(L"Axis Offset", "channelAxisOffsetLabel"), c.channelAxisOffset);
    Label* columnLabel = label(L"Axis Column", "channelAxisColumnLabel");
    auto* heightPercent = new Label(this, L"%");
    auto* offsetPercent = new Label(this, L"%");
    help(c.channelAxisHeight, "channelAxisHeight");
    help(c.channelAxisOffset, "channelAxisOffset");
    help(c.channelAxisColumn, "channelAxisColumn");
    axis->Add(heightLabel, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(c.channelAxisHeight, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(heightPercent, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(offsetLabel, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(c.channelAxisOffset, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(offsetPercent, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(columnLabel, 0, wxALIGN_CENTER_VERTICAL);
    axis->Add(c.channelAxisColumn, 0, wxALIGN_CENTER_VERTICAL);
    settings->Add(axis, 0, wxBOTTOM, gap);
    settings->Add(flags({{c.channelShowChartLines, "channelShowChartLines"},
                         {c.channelHighlightLimits, "channelHighlightLimits"},
                         {c.channelShowLimitBounds, "channelShowLimitBounds"}}),
                  0, wxBOTTOM, gap);
    help(c.channelProperties, "channelProperties");
    settings->Add(c.channelProperties);

    // The range rows are appended below from the lists rangeRow returned. The hidden radios are in
    // neither list, since they are never seen or clicked.
    m_laneWindows = {c.laneDivider, c.laneMultiAxis, c.laneShowLegend, c.laneShowLayer, c.laneShowDelta};
    for (const auto* row : {&laneAuto.second, &laneUser.second})
        m_laneWindows.insert(m_laneWindows.end(), row->begin(), row->end());
    m_channelWindows = {c.channelDivider,
                        c.channelPicker,
                        channelLabel,
                        c.channelColour,
                        c.channelColourOverride,
                        c.channelDrawAxis,
                        heightLabel,
                        c.channelAxisHeight,
                        heightPercent,
                        offsetLabel,
                        c.channelAxisOffset,
                        offsetPercent,
                        columnLabel,
                        c.channelAxisColumn,
                        c.channelShowChartLines,
                        c.channelHighlightLimits,
                        c.channelShowLimitBounds,
                        c.channelProperties};
    for (const auto* row : {&channelAuto.second, &channelUser.second})
        m_channelWindows.insert(m_channelWindows.end(), row->begin(), row->end());

    m_splitter = new SplitterLayout(this);
    m_splitter->split(treePane, settings, true);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_splitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    SetSizer(outer);
    // The settings pane's width comes from the minimum of all its contents, so it can be measured
    // only after the last control has been added to the sizer.
    const int second = settings->CalcMin().x;
    m_splitter->setPaneSizes(-1, second);
}

// Ties each control to a record field. The helpers take a pointer to member, so one handler body
// serves all fields of a type. They capture the field and not a record: the selected records are
// looked up at the moment of the click, because the nodes behind them can change in between.
void LogLaneConfigPanel::connectControls()
{
    Controls& c = m_controls;
    const auto laneFlag = [this](CheckBox* box, bool LogTraceInfoConfig::*field)
    {
        box->clicked.connect(this, [this, field](bool on)
                             { writeLanes([&](LogTraceInfoConfig& r) { r.*field = on; }); });
    };
    const auto traceFlag = [this](CheckBox* box, bool LogTraceInfoConfig::*field)
    {
        box->clicked.connect(this, [this, field](bool on)
                             { writeTraces([&](LogTraceInfoConfig& r) { r.*field = on; }); });
    };
    laneFlag(c.laneMultiAxis, &LogTraceInfoConfig::multiAxis);
    laneFlag(c.laneShowLegend, &LogTraceInfoConfig::showLegend);
    laneFlag(c.laneShowLayer, &LogTraceInfoConfig::showLayerLegend);
    laneFlag(c.laneShowDelta, &LogTraceInfoConfig::showDeltaLegend);
    traceFlag(c.channelDrawAxis, &LogTraceInfoConfig::drawAxis);
    // Some fields are named differently from their controls: chart lines are drawHLines,
    // out-of-limit highlighting is drawAlarms and the limit bounds are drawAlarmBounds. Follow the
    // pairing here when adding a flag, and give refreshChannelControls the same pair, or the box
    // will not show what it wrote.
    traceFlag(c.channelShowChartLines, &LogTraceInfoConfig::drawHLines);
    traceFlag(c.channelHighlightLimits, &LogTraceInfoConfig::drawAlarms);
    traceFlag(c.channelShowLimitBounds, &LogTraceInfoConfig::drawAlarmBounds);
    traceFlag(c.channelColourOverride, &LogTraceInfoConfig::colourOverride);

    // A range choice or a typed lane range ends the lane's multiple axes.
    const auto laneRange = [this](bool automatic)
    {
        // Each of the two writes pushes to the view and refreshes by itself. The second can rely
        // on the selection lists because the first has just rebuilt them.
        writeLanes([&](LogTraceInfoConfig& r) { r.autoMinMax = automatic; });
        writeLanes([](LogTraceInfoConfig& r) { r.multiAxis = false; });
    };
    c.laneAutoRange->Bind(wxEVT_RADIOBUTTON, [laneRange](wxCommandEvent&) { laneRange(true); });
    c.laneUserRange->Bind(wxEVT_RADIOBUTTON, [laneRange](wxCommandEvent&) { laneRange(false); });
    const auto laneBound = [this, laneRange](DoubleEdit* edit, double LogTraceInfoConfig::*field)
    {
        edit->valueChanged.connect(this,
                                   [this, field, laneRange](double value)
                                   {
                                       // refreshLaneControls sets these edits with m_updating on.
                                       // A value reported then is not typing and must not switch
                                       // the lane away from its automatic range.
                                       if (m_updating)
                                           return;
                                       // The bound is stored before the mode changes, so the lane
                                       // never enters user range with the old bound. Typing 5 as
                                       // minimum on an automatic lane ends with userMin 5,
                                       // autoMinMax false and multiAxis false.
                                       writeLanes([&](LogTraceInfoConfig& r) { r.*field = value; });
                                       laneRange(false);
                                   });
    };
    laneBound(c.laneUserMin, &LogTraceInfoConfig::userMin);
    laneBound(c.laneUserMax, &LogTraceInfoConfig::userMax);

    c.channelAutoRange->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&)
                             { writeTraces([](LogTraceInfoConfig& r) { r.autoMinMax = true; }); });
    c.channelUserRange->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&)
                             { writeTraces([](LogTraceInfoConfig& r) { r.autoMinMax = false; }); });
    const auto traceBound = [this](DoubleEdit* edit, double LogTraceInfoConfig::*field)
    {
        edit->valueChanged.connect(this,
                                   [this, field](double value)
                                   {
                                       if (m_updating)
                                           return;
                                       writeTraces([&](LogTraceInfoConfig& r) { r.*field = value; });
                                       writeLanes([](LogTraceInfoConfig& r) { r.autoMinMax = false; });
                                   });
    };
    traceBound(c.channelUserMin, &LogTraceInfoConfig::userMin);
    traceBound(c.channelUserMax, &LogTraceInfoConfig::userMax);
    const auto traceValue = [this](DoubleEdit* edit, double LogTraceInfoConfig::*field)
    {
        // No m_updating test is needed here, because writeTraces drops calls made during a
        // refresh. Height and offset leave the range mode alone.
        edit->valueChanged.connect(this, [this, field](double value)
                                   { writeTraces([&](LogTraceInfoConfig& r) { r.*field = value; }); });
    };
    traceValue(c.channelAxisHeight, &LogTraceInfoConfig::percentMul);
    traceValue(c.channelAxisOffset, &LogTraceInfoConfig::percentOffset);
    c.channelAxisColumn->dataChanged.connect(
        this, [this](int column) { writeTraces([&](LogTraceInfoConfig& r) { r.axisColumn = column; }); });
    // The picked name goes to every selected trace, so choosing a channel with several traces
    // selected makes them all show the same one.
    c.channelPicker->channelChanged.connect(
        this, [this](const ulvo::String& name)
        { writeTraces([&](LogTraceInfoConfig& r) { r.channelName = name; }); });
    c.channelColour->colourChanged.connect(this,
                                           [this](const SmartColour& colour) { onColourPicked(colour); });

    c.addLane->clicked.connect(this, [this] { addLane(); });
    c.addChannel->clicked.connect(this, [this] { addChannel(); });
    c.remove->clicked.connect(this, [this] { removeSelected(); });
    c.up->clicked.connect(this, [this] { moveSelected(-1); });
    c.down->clicked.connect(this, [this] { moveSelected(1); });
    c.channelProperties->clicked.connect(this, [this] { showSelectedChannelProperties(); });
    m_grid->rootSelectionChanged.connect(this, [this](ulvo::ModelSelection&) { onSelectionChanged(); });
    // Automatic ranges and channel colours are taken from this model, so a change there has to
    // bring the controls up to date. A view without a channels model is simply not followed in
    // this respect.
    if (ChannelsModel* channels = m_view->channelsModel())
        channels->changedSignal().connect(this, [this](const ulvo::ModelSelection&, const ulvo::Model*)
                                          { refresh(); });
}

// Fills the tree from the view for the first time. The selection is emptied first, so that no list
// points to nodes the fill replaces. m_updating stays on throughout, which makes the refreshes
// inside setSelection and at the end skip followView instead of filling the tree again from within
// the fill.
void LogLaneConfigPanel::load()
{
    const ulvo::FlagScope updating(m_updating);
    setSelection(ulvo::ModelSelection());
    m_configurationTree.fillLaneConfiguration(*m_view);
    m_configurationTree.reset();
    m_grid->expandAll(true);
    selectFirstRow();
    updateSelection();
    refresh();
}

// Prefers a trace to a lane, so both sections of the settings start out enabled. With an empty
// lane followed by a lane of two traces, the first trace of the second lane is chosen. If no lane
// has a trace the first lane is taken, and in an empty tree the selection is left as it is.
void LogLaneConfigPanel::selectFirstRow()
{
    const LogTraceNode* first = nullptr;
    for (const auto& lane : m_configurationTree.root().children())
    {
        if (lane->childCount() > 0)
        {
            first = lane->child(0);
            break;
        }
    }
    if (first == nullptr && m_configurationTree.root().childCount() > 0)
        first = m_configurationTree.root().child(0);
    if (first != nullptr)
        setSelection(ulvo::ModelSelection(indexOf(first)));
}

// Brings the tree in line with the view by the gentlest means that works. While the panel itself
// is pushing, nothing is read, or half-applied edits could be overwritten. If the structure still
// matches, values are refreshed in place and the nodes stay; otherwise the tree is refilled and
// the selection is carried over by position.
void LogLaneConfigPanel::followView()
{
    if (m_applying)
        return;
    if (m_configurationTree.matchesView(*m_view))
    {
        m_configurationTree.refreshFromView(*m_view);
        return;
    }
    // The selected places are kept while they still exist.
    std::vector<std::pair<int, int>> places;
    for (const ulvo::ModelIndex& index : selection())
    {
        if (const LogTraceNode* node = m_configurationTree.nodeOf(index))
        {
            const bool isLane = node->parentNode() == &m_configurationTree.root();
            // A place is the lane's row and the trace's row, with -1 for the lane itself. The
            // third trace of the second lane is (1, 2), and that lane alone is (1, -1). Rows are
            // used because node pointers do not survive the refill.
            places.emplace_back(isLane ? node->row() : node->parentNode()->row(), isLane ? -1 : node->row());
        }
    }
    const ulvo::FlagScope updating(m_updating);
    // Emptied before the refill, while its indexes still fit the tree. The grid is addressed
    // directly, since refresh rebuilds the selection lists after followView returns.
    m_grid->setSelectionFromModel(&m_configurationTree, ulvo::ModelSelection());
    m_configurationTree.fillLaneConfiguration(*m_view);
    m_configurationTree.reset();
    m_grid->expandAll(true);
    ulvo::ModelSelection kept;
    for (const auto& [lane, trace] : places)
    {
        // A trace whose lane or row is gone is dropped and not replaced by its lane. If nothing is
        // left, the first row is selected as on opening. Positions are compared, not names, so
        // after a reordering another channel may be selected in the old place.
        const LogTraceNode* laneRow = m_configurationTree.root().child(lane);
        const LogTraceNode* row = laneRow != nullptr && trace >= 0 ? laneRow->child(trace) : laneRow;
        if (row != nullptr)
            kept.setCurrent(indexOf(row));
    }
    if (kept.count() > 0)
        m_grid->setSelectionFromModel(&m_configurationTree, kept);
    else
        selectFirstRow();
}

// Adds to the layout's minimum width the first two grid columns and a vertical scroll bar, so
// names and the next column can be read without scrolling. The column sizes are floats and the sum
// is cut to whole pixels: 140 + 76.5 gives 216.
int LogLaneConfigPanel::openingWidth() const
{
    const ulvo::gui::GridAxis* columns = m_grid->columnAxis();
    const float shown = columns->itemSize(0) + columns->itemSize(1);
    return GetSizer()->CalcMin().x + static_cast<int>(shown) +
           wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
}

ulvo::ModelSelection LogLaneConfigPanel::selection() const
{
    // The cast is there because this method is const while the grid is asked with a non-const
    // model pointer; the tree is not changed here.
    return m_grid->selectionForModel(const_cast<LogTraceConfigTree*>(&m_configurationTree));
}

void LogLaneConfigPanel::setSelection(const ulvo::ModelSelection& selection)
{
    m_grid->setSelectionFromModel(&m_configurationTree, selection);
    // Called directly so that lists and controls are current when setSelection returns, without
    // relying on the grid to signal a selection set by code.
    onSelectionChanged();
}

void LogLaneConfigPanel::onSelectionChanged()
{
    updateSelection();
    refresh();
}

// Rebuilds the four selection lists from the grid. Records and rows are parallel: entry i of
// m_selectedTraces is the value of entry i of m_selectedTraceRows, and refreshChannelControls
// depends on that. The pointers lead into the nodes themselves, so a write changes the tree
// directly and a removed node leaves them stale until the next call.
void LogLaneConfigPanel::updateSelection()
{
    m_selectedLanes.clear();
    m_selectedLaneRows.clear();
    m_selectedTraces.clear();
    m_selectedTraceRows.clear();
    const auto addLane = [this](LogTraceNode* lane)
    {
        // Several selected traces of one lane would otherwise list it repeatedly, and the title
        // would speak of multiple lanes where there is one.
        if (std::find(m_selectedLaneRows.begin(), m_selectedLaneRows.end(), lane) != m_selectedLaneRows.end())
            return;
        m_selectedLaneRows.push_back(lane);
        m_selectedLanes.push_back(&lane->value);
    };
    for (const ulvo::ModelIndex& index : selection())
    {
        LogTraceNode* node = m_configurationTree.nodeOf(index);
        if (node == nullptr)
            continue;
        if (node->parentNode() == &m_configurationTree.root())
        {
            addLane(node);
            continue;
        }
        if (std::find(m_selectedTraceRows.begin(), m_selectedTraceRows.end(), node) ==
            m_selectedTraceRows.end())
        {
            m_selectedTraceRows.push_back(node);
            m_selectedTraces.push_back(&node->value);
        }
        // A selected trace brings its lane along, so the lane controls work on the surrounding
        // lane. Two traces of lane 1 plus lane 2 itself give two lanes and two traces.
        addLane(node->parentNode());
    }
}

// Pushes the whole tree to the view, not just the changed record. The scope around the push ends
// before refresh, so followView is active again there and picks up whatever the view made of the
// configuration.
void LogLaneConfigPanel::applyLaneConfiguration()
{
    updateSelection();
    {
        const ulvo::FlagScope applying(m_applying);
        m_configurationTree.applyLaneConfiguration(*m_view);
    }
    refresh();
}

template<class Write>
void LogLaneConfigPanel::writeLanes(Write write)
{
    // A control being filled must not write back, or each refresh would start another push. With
    // no lane selected the loop does nothing, but the tree is still applied.
    if (m_updating)
        return;
    for (LogTraceInfoConfig* record : m_selectedLanes)
        write(*record);
    applyLaneConfiguration();
}

template<class Write>
void LogLaneConfigPanel::writeTraces(Write write)
{
    if (m_updating)
        return;
    // Unlike writeLanes this touches the traces alone, never the lanes that came along with them.
    // Callers may write twice in a row, because the refresh at the end has renewed the pointers.
    for (LogTraceInfoConfig* record : m_selectedTraces)
        write(*record);
    applyLaneConfiguration();
}

void LogLaneConfigPanel::onColourPicked(const SmartColour& colour)
{
    if (m_updating)
        return;
    // A default colour means that the user gave up an own colour. Just the override is switched
    // off; userColour keeps its last value, so ticking "Override" again brings it back.
    if (colour == SmartColour())
    {
        writeTraces([](LogTraceInfoConfig& r) { r.colourOverride = false; });
        return;
    }
    // The colour is stored before the override is turned on, so the view is never told to use an
    // own colour that is still the old one.
    writeTraces([&](LogTraceInfoConfig& r) { r.userColour = colour; });
    writeTraces([](LogTraceInfoConfig& r) { r.colourOverride = true; });
}

void LogLaneConfigPanel::refresh()
{
    // A refresh inside the page's own filling must not read the view into a half-built tree.
    const bool nested = m_updating;
    // The flag's former value has to be read before this line sets it; afterwards a nested call
    // could not be told from an outer one.
    const ulvo::FlagScope updating(m_updating);
    if (!nested)
        followView();
    // followView may have replaced the nodes, so the lists are renewed before the controls read
    // from them.
    updateSelection();
    refreshLaneControls();
    refreshChannelControls();
    updateSelection();
    enableSections();
    // The section titles change length with the selection, so the sizers are run again after all
    // labels are set.
    Layout();
}

void LogLaneConfigPanel::refreshLaneControls()
{
    Controls& c = m_controls;
    if (m_selectedLaneRows.empty())
        c.laneDivider->SetLabel(ulvo::translate(L"No Lanes Selected"));
    else if (m_selectedLaneRows.size() == 1)
        c.laneDivider->SetLabel(ulvo::String(ulvo::translate(L"Lane %0"))
                                    .arg(std::to_wstring(m_selectedLaneRows.front()->row() + 1)));
    else
        c.laneDivider->SetLabel(ulvo::translate(L"Multiple Lanes"));
    // The automatic ranges are brought up to date before the merges below read autoMinimum and
    // autoMaximum; in the other order the edits would lag one refresh behind. Rows count from 0,
    // so the title above adds one and row 0 reads "Lane 1".
    for (LogTraceNode* lane : m_selectedLaneRows)
        LogTraceConfigTree::refreshLaneAutoRange(*lane, m_view->channelsModel());
    const std::vector<LogTraceInfoConfig*>& lanes = m_selectedLanes;
    c.laneMultiAxis->setAggregated(laneConfigAggregate(lanes, [](auto& r) { return r.multiAxis; }));
    c.laneShowLegend->setAggregated(laneConfigAggregate(lanes, [](auto& r) { return r.showLegend; }));
    c.laneShowLayer->setAggregated(laneConfigAggregate(lanes, [](auto& r) { return r.showLayerLegend; }));
    c.laneShowDelta->setAggregated(laneConfigAggregate(lanes, [](auto& r) { return r.showDeltaLegend; }));
    setRangeRadios(c.laneAutoRange, c.laneUserRange,
                   laneConfigAggregate(lanes, [](auto& r) { return r.autoMinMax; }));
    c.laneAutoMin->setOptionalValue(laneConfigMerged(lanes, [](auto& r) { return r.autoMinimum; }));
    c.laneAutoMax->setOptionalValue(laneConfigMerged(lanes, [](auto& r) { return r.autoMaximum; }));
    c.laneUserMin->setOptionalValue(laneConfigMerged(lanes, [](auto& r) { return r.userMin; }));
    c.laneUserMax->setOptionalValue(laneConfigMerged(lanes, [](auto& r) { return r.userMax; }));
}

// Fills the trace section from the selected records. Values derived from the channels model are
// renewed first, and the merges and colour tests after that read the records alone. Without a
// selection the merges report no value and the section ends up disabled by enableSections.
void LogLaneConfigPanel::refreshChannelControls()
{
    Controls& c = m_controls;
    const std::vector<LogTraceInfoConfig*>& traces = m_selectedTraces;
    if (traces.empty())
        c.channelDivider->SetLabel(ulvo::translate(L"No Channels Selected"));
    else if (traces.size() == 1)
        c.channelDivider->SetLabel(traces.front()->channelName);
    else
        c.channelDivider->SetLabel(ulvo::translate(L"Multiple Channels"));
    ChannelsModel* channels = m_view->channelsModel();
    Palette& palette = m_view->palette();
    std::vector<SmartColour> effective;
    for (std::size_t i = 0; i < traces.size(); ++i)
    {
        traces[i]->refreshChannelColour(channels);
        traces[i]->refreshAutoRange(channels);
        // The row goes in because the palette colour depends on the trace's position within its
        // lane, so moving a trace can change its colour.
        effective.push_back(traces[i]->effectiveColour(palette, m_selectedTraceRows[i]->row()));
    }
    c.channelDrawAxis->setAggregated(laneConfigAggregate(traces, [](auto& r) { return r.drawAxis; }));
    c.channelShowChartLines->setAggregated(laneConfigAggregate(traces, [](auto& r) { return r.drawHLines; }));
    c.channelHighlightLimits->setAggregated(
        laneConfigAggregate(traces, [](auto& r) { return r.drawAlarms; }));
    c.channelShowLimitBounds->setAggregated(
        laneConfigAggregate(traces, [](auto& r) { return r.drawAlarmBounds; }));
    c.channelColourOverride->setAggregated(
        laneConfigAggregate(traces, [](auto& r) { return r.colourOverride; }));
    setRangeRadios(c.channelAutoRange, c.channelUserRange,
                   laneConfigAggregate(traces, [](auto& r) { return r.autoMinMax; }));
    c.channelAutoMin->setOptionalValue(laneConfigMerged(traces, [](auto& r) { return r.autoMinimum; }));
    c.channelAutoMax->setOptionalValue(laneConfigMerged(traces, [](auto& r) { return r.autoMaximum; }));
    c.channelUserMin->setOptionalValue(laneConfigMerged(traces, [](auto& r) { return r.userMin; }));
    c.channelUserMax->setOptionalValue(laneConfigMerged(traces, [](auto& r) { return r.userMax; }));
    c.channelAxisHeight->setOptionalValue(laneConfigMerged(traces, [](auto& r) { return r.percentMul; }));
    c.channelAxisOffset->setOptionalValue(laneConfigMerged(traces, [](auto& r) { return r.percentOffset; }));

    // Going through double lets the column share laneConfigMerged with the edits; an int survives
    // the round trip exactly. Columns 2 and 2 select entry 2, while -1 and 2 differ and show the
    // text for several values.
    const DoubleEdit::OptionalValue column =
        laneConfigMerged(traces, [](auto& r) { return static_cast<double>(r.axisColumn); });
    if (column.present && !column.differs)
        c.channelAxisColumn->selectValue(static_cast<int>(column.value));
    else
    {
        // An empty selection leaves the box blank, and just differing values get the text.
        // ChangeValue is used instead of SetValue because it sends no text event.
        c.channelAxisColumn->SetSelection(wxNOT_FOUND);
        if (column.differs)
            c.channelAxisColumn->ChangeValue(ulvo::translate(L"{Multiple}"));
    }

    // For an empty list all_of is true without calling the lambda, so front() is not touched
    // there. The picker line below needs its own test for an empty list before it may use front().
    const bool names = std::all_of(traces.begin(), traces.end(),
                                   [&](const LogTraceInfoConfig* r)
                                   { return r->channelName == traces.front()->channelName; });
    c.channelPicker->setMultiple(!names);
    c.channelPicker->setChannel(names && !traces.empty() ? traces.front()->channelName : ulvo::String());

    const int overrides = laneConfigAggregate(traces, [](auto& r) { return r.colourOverride; });
    const int fixed = laneConfigAggregate(traces, [](auto& r) { return r.useChannelColour; });
    // Compares the resolved colours, so two SmartColour values that come from different sources
    // but give the same colour count as equal.
    const auto allEqual = [](const std::vector<SmartColour>& colours)
    {
        return std::all_of(colours.begin(), colours.end(),
                           [&](const SmartColour& x) { return x.colour() == colours.front().colour(); });
    };
    std::vector<SmartColour> own;
    std::vector<SmartColour> channel;
    std::vector<SmartColour> paletteColours;
    for (std::size_t i = 0; i < traces.size(); ++i)
    {
        own.push_back(traces[i]->userColour);
        channel.push_back(traces[i]->channelColour);
        // The row is raised to at least 0 before the cast, since -1 as unsigned would become
        // 4294967295 and ask for a colour far outside any palette.
        paletteColours.push_back(
            palette.getColour(static_cast<unsigned>(std::max(0, m_selectedTraceRows[i]->row())), 0));
    }
    // A colour is shown just when all traces get theirs from the same source and agree on it:
    // their own with overrides == 1, the channel's with 2 and fixed == 1, the palette's with 2 and
    // fixed == 2. One overridden trace beside one that is not gives overrides == 3, no branch
    // applies and shown stays the default colour.
    SmartColour shown;
    if (!traces.empty() && overrides == 1 && allEqual(own))
        shown = own.front();
    else if (!traces.empty() && overrides == 2 && fixed == 1 && allEqual(channel))
        shown = channel.front();
    else if (!traces.empty() && overrides == 2 && fixed == 2 && allEqual(paletteColours))
        shown = paletteColours.front();
    // The source is a member and not a local, so its address stays valid after this method
    // returns.
    shown.setDefaultSource(&m_mixedColour);
    c.channelColour->setColour(shown);
    c.channelColour->setMultiple(!allEqual(effective));
}

// Works on the lists updateSelection left behind. A selected trace enables both sections, since
// its lane is listed too; a lane alone enables just the lane section.
void LogLaneConfigPanel::enableSections()
{
    for (wxWindow* window : m_laneWindows)
        window->Enable(!m_selectedLanes.empty());
    for (wxWindow* window : m_channelWindows)
        window->Enable(!m_selectedTraces.empty());
}

// Finishes each change of the tree's structure: one reset, one push, then the selection. row is
// used after the push, so it must be a node of the tree that the view now mirrors; as long as the
// two match, followView keeps the nodes and the pointer remains good. Null leaves the selection to
// the caller.
void LogLaneConfigPanel::resetAndSelect(const LogTraceNode* row)
{
    {
        // Keeps the reset's change signal from pushing, as the line after the scope does that
        // once. The scope must end first, or the refresh in that push would count as nested and
        // skip followView.
        const ulvo::FlagScope updating(m_updating);
        m_configurationTree.reset();
    }
    applyLaneConfiguration();
    if (row != nullptr)
        setSelection(ulvo::ModelSelection(indexOf(row)));
}

void LogLaneConfigPanel::addLane()
{
    const LogTraceNode* lane = nullptr;
    {
        const ulvo::FlagScope updating(m_updating);
        // A record with default values and no parent given becomes a new lane at the end of the
        // root.
        lane = m_configurationTree.append(LogTraceInfoConfig());
    }
    resetAndSelect(lane);
}

void LogLaneConfigPanel::addChannel()
{
    ChannelSelectionDialog dialog(this, m_view->context(), 0);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::vector<ulvo::String> names;
    dialog.selectedChannels(names);
    // The first selected row decides the lane for all picked channels; a selected trace stands for
    // the lane it is in. Null means that nothing suitable is selected.
    LogTraceNode* target = m_configurationTree.laneOf(m_configurationTree.nodeOf(selection().first()));
    ulvo::ModelSelection added;
    for (const ulvo::String& name : names)
    {
        if (name.empty())
            continue;
        // Copied anew for each name, so without a target each channel gets a lane of its own.
        // Three channels picked with no selection make three lanes; with a trace of lane 2
        // selected all three go into lane 2.
        LogTraceNode* lane = target;
        LogTraceNode* trace = nullptr;
        {
            const ulvo::FlagScope updating(m_updating);
            if (lane == nullptr)
                lane = m_configurationTree.append(LogTraceInfoConfig());
            LogTraceInfoConfig record;
            // The flag has to be cleared by hand, because a default record describes a lane.
            record.isLane = false;
            record.channelName = name;
            trace = m_configurationTree.append(record, lane);
            lane->expanded = true;
        }
        resetAndSelect(nullptr);
        // Expanded after the reset, when the grid knows the new rows. The new traces are gathered
        // in added and selected together at the end, since selecting each in turn would leave just
        // the last.
        m_grid->setRootIndexExpanded(indexOf(lane), true);
        added.setCurrent(indexOf(trace));
    }
    if (added.count() > 0)
        setSelection(added);
}

void LogLaneConfigPanel::removeSelected()
{
    // Just the first selected row is removed, even with several selected. A lane takes its traces
    // with it.
    LogTraceNode* row = m_configurationTree.nodeOf(selection().first());
    if (row == nullptr)
        return;
    {
        const ulvo::FlagScope updating(m_updating);
        // The returned node is not kept, so row must not be used after this line; that is why null
        // is passed on below.
        m_configurationTree.removeNode(row);
    }
    resetAndSelect(nullptr);
    setSelection(ulvo::ModelSelection());
}

// Moves the first selected row one place among its siblings, or carries a trace over into the next
// lane when it is at the edge of its own. The first trace of lane 2 moved up becomes the last of
// lane 1, and the last of lane 1 moved down becomes the first of lane 2. A lane at the edge of the
// tree stays where it is.
void LogLaneConfigPanel::moveSelected(int offset)
{
    LogTraceNode* row = m_configurationTree.nodeOf(selection().first());
    if (row == nullptr)
        return;
    LogTraceNode* parent = row->parentNode();
    const int target = row->row() + offset;
    LogTraceNode* receiving = nullptr;
    // Holds back repainting while the row is out of the tree and the selection is rebuilt. Each
    // way out from here on needs its Thaw, or the panel would stay frozen.
    Freeze();
    {
        const ulvo::FlagScope updating(m_updating);
        if (target >= 0 && target < parent->childCount())
        {
            // Taking the row out first makes target right in both directions. From a, b, c, moving
            // b down takes out b and inserts at 2, giving a, c, b; moving it up inserts at 0,
            // giving b, a, c. taken holds the node in between, so row stays usable.
            LogTraceConfigTree::NodePtr taken = m_configurationTree.removeNode(row);
            m_configurationTree.insertNode(parent, target, taken);
        }
        else if (parent != &m_configurationTree.root())
        {
            LogTraceNode* root = &m_configurationTree.root();
            LogTraceNode* neighbour = root->child(parent->row() + offset);
            if (neighbour != nullptr)
            {
                LogTraceConfigTree::NodePtr taken = m_configurationTree.removeNode(row);
                // Upwards the trace goes behind the neighbour's last one, downwards before its
                // first, so it travels one visible step at a time.
                m_configurationTree.insertNode(neighbour, offset < 0 ? neighbour->childCount() : 0, taken);
                neighbour->expanded = true;
                receiving = neighbour;
            }
        }
    }
    // Tells whether anything moved. The first lane moved up has target -1 and still stands at row
    // 0, so the two differ and nothing is pushed. A trace that changed lanes has a new row number
    // unrelated to target, hence the exception for receiving.
    if (row->parentNode() == nullptr || (receiving == nullptr && row->row() != target))
    {
        Thaw();
        return;
    }
    resetAndSelect(row);
    // Opened after the reset, so the moved trace is visible in a lane that was folded.
    if (receiving != nullptr)
        m_grid->setRootIndexExpanded(indexOf(receiving), true);
    Thaw();
}

void LogLaneConfigPanel::showSelectedChannelProperties()
{
    std::vector<ulvo::String> names;
    for (const LogTraceInfoConfig* trace : m_selectedTraces)
    {
        // Names are gathered once each, in the order of selection, and unnamed traces are passed
        // over. "Speed", "Speed" and an empty name yield one entry; if none is left, no dialog
        // opens.
        if (!trace->channelName.empty() &&
            std::find(names.begin(), names.end(), trace->channelName) == names.end())
            names.push_back(trace->channelName);
    }
    if (!names.empty())
        showChannelProperties(this, m_view->context(), names);
}

void LogLaneConfigPanel::addSettingsProperties(ulvo::SettingsProperties& properties)
{
    // The text is the key under which the divider's state is kept, so changing it would cut the
    // panel off from a position saved earlier. The splitter exists from the constructor on, so
    // this may be called at any time after that.
    properties.push_back(m_splitter->stateSetting(L"LogLaneConfigPanel/splitter"));
}

} // namespace ryn
