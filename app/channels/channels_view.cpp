/*
 * Shows channels as grid rows with one column per layer. The model supplies rows and columns; for
 * each cell the renderer asks the view for text and background, and the header sends clicks and
 * resizes back to the view. Channel data comes from the project's channels model, attached in
 * setProject and let go there or in the destructor. The setters share one pattern: an unchanged
 * value returns early, otherwise the state changes and the project is marked modified. The name
 * column is fitted to its names and the viewport until a user resize or a loaded layout fixes its
 * width.
 */
#include "channels_view.h"

#include "channels_configdialog.h"
#include "channels_viewheader.h"
#include "tools_placedialog.h"

#include "log_channelkindicon.h"
#include "log_logfilemodel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "views_channelproperties.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_columnwidths.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_smartcolour.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

// Draws each cell from the view's cell step, with the kind icon in the name column.
class ChannelViewCellRenderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    explicit ChannelViewCellRenderer(ChannelsView* view) : m_view(view) {}

    // The order of steps is the stacking order. The cell is filled first because the background
    // colour may be the alarm colour; the background is painted before the icon and text it would
    // otherwise cover, and the warning mark comes last, on top.
    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC&, const wxRect&) override
    {
        policy().prepare(info);
        m_view->fillCell(info);
        drawParts(info, ulvo::gui::wx::kCellPartMargins | ulvo::gui::wx::kCellPartBackground);
        if (info.column == 0)
        {
            ryn::ChannelViewModel& model = m_view->model();
            ryn::drawChannelKindIcon(0, info, ulvo::gui::wx::toWxColour(model.rowColour(info.row)),
                                     model.iconKind(info.row), model.showsColourSwatch(info.row));
        }
        drawParts(info, ulvo::gui::wx::kCellPartText);
        if (m_view->model().hasWarning(info.index()))
            drawWarning(info);
    }

    // The name column has room for the kind icon and swatch.
    wxSize bestSize(ulvo::gui::wx::GridCellRenderInfo& info) override
    {
        // The same channel kind is passed for every row, so the room kept for the icon does not
        // depend on the row's own kind.
        wxSize size = policy().bestSize(info);
        if (info.column == 0)
            ryn::kindIconWidth(size, info, ryn::kChannelKindLogged, 0);
        return size;
    }
    // fitNameColumn measures each row through this, so a fitted width includes the icon's room as
    // well as the text.
    int bestWidth(ulvo::gui::wx::GridCellRenderInfo& info) override { return bestSize(info).x; }

private:
    static void drawWarning(ulvo::gui::wx::GridCellRenderInfo& info)
    {
        // Loaded when the first warning is drawn and then reused by every cell. If the picture is
        // not available, the cell is drawn without the mark.
        static const wxBitmap overlay =
            ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"warning-overlay.png")).getBitmap(&info.grid);
        // Places the mark in the lower left corner. In a cell whose bottom is at 119, an 8 pixel
        // high picture starts at 119 - 8 - 2 = 109.
        if (overlay.IsOk())
            info.dc.DrawBitmap(overlay, info.cellRect.x + 1,
                               info.cellRect.GetBottom() - overlay.GetHeight() - 2, true);
    }

    // Not owned. The view creates this renderer and holds a reference to it, so the pointer is
    // good only while the view lives.
    ChannelsView* m_view;
};

namespace
{

// These sizes are independent of the screen's scale; pass them through FromDIP before using them
// as pixels.
constexpr int kChannelListBestWidth = 300;
constexpr int kChannelListBestHeight = 800;
// Width of a new layer column, and also the least width the name column shrinks to beside the
// layers.
constexpr int kChannelListDefaultWidth = 80;
// Starting width of the name column and the floor for its measured width. It must stay above
// kChannelListDefaultWidth, or the clamp in fitNamesBesideLayers gets its bounds the wrong way
// round.
constexpr int kChannelListNameWidth = 160;
// Longer names are cut there and read whole in the tool-tip.
constexpr int kChannelListNameWidthLimit = 360;

} // namespace

ChannelsView::ChannelsView(wxWindow* parent) : AppPanel(parent, 0, L"ChannelsView")
{
    setBestSize(FromDIP(kChannelListBestWidth), FromDIP(kChannelListBestHeight));
    SetMinSize(wxSize(100, 100));
    m_grid = new ulvo::gui::wx::ModelGrid(this, wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    m_grid->setVariableAxis(new ulvo::gui::GridAxisVariableResize());
    m_grid->setSelectionUnit(1);
    // Several rows may be selected, so several channels drag or open together. A press and move
    // drags what the press left selected: passing over rows selects none of them.
    m_grid->setSelectionMode(4);
    m_grid->setDragFromAnyPress(true);
    m_grid->setAlternateRowColour(ulvo::gui::wx::SmartColour("Preferences/GridBackground2"));
    m_grid->setBackground(ulvo::gui::wx::SmartColour("Preferences/GridBackground"));
    m_grid->setLineColour(ulvo::gui::wx::SmartColour("Preferences/GridLine"));
    m_grid->setTextColour(ulvo::gui::wx::SmartColour("Preferences/GridText"));
    // Before the model makes the grid's first columns, which take the width then in force.
    m_grid->setDefaultColumnWidth(static_cast<float>(FromDIP(kChannelListDefaultWidth)));
    m_grid->setModel(&m_model);
    // Needs the column that setModel has just made. It also runs before columnResized is
    // connected, so this starting width is not taken for the user's choice.
    m_grid->setColWidth(0, static_cast<float>(FromDIP(kChannelListNameWidth)));
    m_grid->setColAlignment(wxALIGN_LEFT, 0);
    m_header = new ChannelsViewHeader(this, m_grid);
    m_grid->setColumnHeader(new ChannelsViewHeaderAdapter(m_header));
    m_header->columnClicked.connect(this, [this](int column) { onHeaderClick(column); });
    m_header->columnResized.connect(this, [this](int column, int width)
                                    { m_grid->setColWidth(column, static_cast<float>(width)); });
    m_grid->activated.connect(this, [this](ulvo::ModelIndex) { showChannelProperties(); });
    m_grid->columnResized.connect(this,
                                  [this](int column, int)
                                  {
                                      // fitNamesBesideLayers sets this flag around its own
                                      // setColWidth. Without the check, the first automatic fit
                                      // would count as the user's choice, end all further fitting
                                      // and mark the project modified.
                                      if (m_fittingNames)
                                          return;
                                      // Only column 0 ends the fitting. Resizing a layer column is
                                      // still a change to save, but the names go on adapting to
                                      // it.
                                      m_nameWidthChosen = m_nameWidthChosen || column == 0;
                                      markModified();
                                  });
    m_model.changedSignal().connect(this, [this](const ulvo::ModelSelection&, const ulvo::Model*)
                                    { fitNameColumn(); });
    // After the grid has laid out its viewport for the new size.
    m_grid->viewport()->Bind(wxEVT_SIZE,
                             [this](wxSizeEvent& event)
                             {
                                 // Lets the grid's own size handling run; the fit is queued behind
                                 // it and so reads the new client width.
                                 event.Skip();
                                 CallAfter([this] { fitNamesBesideLayers(); });
                             });
    // Both signals announce the channel, so clicking a row that is already selected announces it
    // again although the selection stays the same.
    m_grid->clicked.connect(this, [this](ulvo::ModelIndex index) { announceChannel(index.row()); });
    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection& selection)
                                     { announceChannel(selection.first().row()); });
    // Enter is consumed here and opens the properties. Other keys are skipped on to the grid,
    // which needs them for moving the selection.
    m_grid->Bind(wxEVT_KEY_DOWN,
                 [this](wxKeyEvent& event)
                 {
                     if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                         showChannelProperties();
                     else
                         event.Skip();
                 });
    m_grid->dragStarted.connect(this,
                                [this](ulvo::gui::wx::GridCellEvent& event)
                                {
                                    // The drag starts on a motion, which names no button.
                                    const wxMouseEvent* mouse = event.mouseEvent;
                                    if (mouse != nullptr)
                                        beginDrag(ulvo::gui::wx::buttonOfMouseState(*mouse),
                                                  m_grid->ClientToScreen(mouse->GetPosition()));
                                });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    // The view keeps its own reference because fitNameColumn also measures with this renderer,
    // outside of any drawing.
    m_renderer = ulvo::RCPtr<ChannelViewCellRenderer>(new ChannelViewCellRenderer(this));
    m_grid->setCellRenderer(m_renderer.get());
}

ChannelsView::~ChannelsView()
{
    // The model outlives the members declared after it and still signals while it goes.
    m_model.changedSignal().disconnectReceiver(this);
    // The header and grid are child windows, destroyed by the window base class after this class's
    // members, m_model included, are gone. Both must therefore let go of the model here.
    m_header->stopFollowingModel();
    if (ChannelsViewConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
    // Has to come before setChannelsModel(nullptr) below, since the signals to disconnect are
    // reached through the model's current channels model.
    if (ryn::ChannelsModel* channels = m_model.channelsModel())
    {
        channels->alarmsChanged().disconnectReceiver(this);
        channels->channelsRebuilt().disconnectReceiver(this);
    }
    m_grid->setModel(nullptr);
    m_model.setChannelsModel(nullptr);
}

void ChannelsView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    // The property writes through setShowAlarms, so an edit there also redraws the grid, updates
    // an open configuration dialog and marks the project modified.
    model.add(ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(L"show_alarms", ulvo::translate(L"Show limits"),
                                      ulvo::translate(L"Enable display of out of range limits.")),
        this, &ChannelsView::showAlarms, &ChannelsView::setShowAlarms, ulvo::BoolPropertyPolicy()));
}

void ChannelsView::setProject(AppProject* project)
{
    // Disconnects from the old project's signals while the model still points to them. Setting the
    // same project again therefore does not connect twice.
    if (ryn::ChannelsModel* channels = m_model.channelsModel())
    {
        channels->alarmsChanged().disconnectReceiver(this);
        channels->channelsRebuilt().disconnectReceiver(this);
    }
    // The waiting pairs are names from the project being left. Kept, they could be applied to
    // channels of the same names in the next one.
    m_pendingDisplayCopies.clear();
    AppPanel::setProject(project);
    if (project == nullptr)
    {
        m_model.setChannelsModel(nullptr);
        return;
    }
    ryn::ChannelsModel& channels = project->channelsModel();
    m_model.setChannelsModel(&channels);
    // Alarm colours are worked out as cells are drawn, so a reset of the rows is enough to show
    // new limits.
    channels.alarmsChanged().connect(this, [this] { m_model.reset(); });
    // A rebuild is when a newly compiled adjustment channel can first be found, so waiting copies
    // are tried again then.
    channels.channelsRebuilt().connect(this, [this] { copyPendingDisplaySettings(); });
}

void ChannelsView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    if (archive.enterChild(L"model"))
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        m_model.serialize(archive);
    }
    // Comes after the model, so a refit set off by loading the model cannot overwrite the restored
    // widths. The DPI goes along because the widths are in pixels.
    ulvo::gui::wx::serializeColumnWidths(L"columns", *m_grid->columnAxis(), static_cast<unsigned>(GetDPI().x),
                                         archive);
    if (archive.isLoading())
    {
        // Loading counts as choosing the width, so later model changes leave the restored name
        // column alone.
        m_nameWidthChosen = true;
        m_grid->refreshAll();
    }
}

void ChannelsView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

ChannelsViewConfigDialog* ChannelsView::configDialog() const
{
    return m_configDialog.get();
}

void ChannelsView::configure()
{
    // An existing dialog is reused; it is placed beside the view again on each call, before it is
    // shown.
    if (!m_configDialog)
        m_configDialog = new ChannelsViewConfigDialog(this, this);
    ryn::placeDialogBeside(m_configDialog.get(), GetScreenRect());
    m_configDialog->Show();
    m_configDialog->Raise();
}

void ChannelsView::refreshConfigDialog()
{
    if (ChannelsViewConfigDialog* dialog = m_configDialog.get())
        dialog->refreshFromView();
}

// Rows without a channel name, such as time or distance, take their text straight from the model.
// Channel rows show the label in column 0 and a layer's value in the others: column 1 is layer 0,
// column 3 is layer 2.
void ChannelsView::fillCell(ulvo::gui::wx::GridCellRenderInfo& info)
{
    const ulvo::String name = m_model.channelNameAt(info.row);
    if (name.empty())
    {
        info.text = m_model.text(ulvo::ModelIndex(info.row, info.column), 5);
        return;
    }
    bool alarm = false;
    if (info.column >= 1)
    {
        double value = 0.0;
        m_model.cellValueText(info.text, value, alarm, name, info.column - 1, m_model.deltaLayer());
    }
    else
    {
        info.text = m_model.labelWithUnits(name);
        // The label is complete here, so with limits hidden the look-up of the main log is
        // skipped.
        if (!m_showAlarms)
            return;
        ryn::LogFileModel* data = m_model.logData();
        ryn::LogFile* main = data ? data->getLayers().getMainLogFile() : nullptr;
        // The name cell is coloured for layer 0 alone, and only with a loaded main log. If just
        // layer 2 is out of limits, its cell in column 3 gets the alarm colour and the name stays
        // plain.
        alarm = main && main->isLoaded() && m_model.isOutOfLimits(name, 0);
    }
    if (m_showAlarms && alarm)
        info.backgroundColour =
            ulvo::gui::wx::toWxColour(ulvo::gui::wx::SmartColour("Preferences/GridAlarmBackground").colour());
}

// Runs on every model change, so it returns at once while the row and column counts are as last
// fitted. New rows cause all names to be measured; a new column only shares out the width again.
void ChannelsView::fitNameColumn()
{
    const int rows = m_model.rowCount();
    const int columns = m_model.columnCount();
    if (m_nameWidthChosen || (rows == m_fittedRows && columns == m_fittedColumns))
        return;
    m_fittedColumns = columns;
    if (rows != m_fittedRows)
    {
        m_fittedRows = rows;
        wxClientDC dc(m_grid);
        dc.SetFont(m_grid->GetFont());
        int widest = FromDIP(kChannelListNameWidth);
        for (int row = 0; row < rows; ++row)
        {
            const wxRect cell(0, 0, 0, 0);
            ulvo::gui::wx::GridCellRenderInfo info(*m_grid, dc, cell, row, 0, 0);
            info.text = m_model.text(ulvo::ModelIndex(row, 0), 5);
            widest = std::max(widest, m_renderer->bestWidth(info));
        }
        // At 100% scale, a widest name of 120 gives 160, one of 250 stays 250, and one of 500 is
        // held at 360.
        m_namesWidth = std::min(widest, FromDIP(kChannelListNameWidthLimit));
        // A pane made for the view takes the room its columns need.
        const ulvo::gui::GridAxis& axis = *m_grid->columnAxis();
        // Everything right of the name column, plus the names and a scroll bar. With columns of
        // 160, 80 and 80, the layers take 320 - 160 = 160; names needing 250 and a 17 pixel bar
        // make 427.
        const int width = axis.totalSize() - axis.itemPosition(1) + m_namesWidth +
                          wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_grid);
        setBestSize(std::max(FromDIP(kChannelListBestWidth), width), FromDIP(kChannelListBestHeight));
    }
    fitNamesBesideLayers();
}

void ChannelsView::fitNamesBesideLayers()
{
    // A zero m_namesWidth means the names have not been measured yet.
    if (m_nameWidthChosen || m_namesWidth == 0)
        return;
    const ulvo::gui::GridAxis& axis = *m_grid->columnAxis();
    const int layers = axis.totalSize() - axis.itemPosition(1);
    // Before the first layout the viewport has no width yet: the names take theirs.
    const int shown = m_grid->viewport()->GetClientSize().x;
    const int room = shown > 0 ? shown - layers : m_namesWidth;
    // At 100% scale with names needing 250 and layers taking 240: a viewport of 400 leaves 160 for
    // the names, one of 600 gives them 250 and no more, and one of 250 leaves 10, which is raised
    // to 80.
    const int width = std::clamp(room, FromDIP(kChannelListDefaultWidth), m_namesWidth);
    if (width == static_cast<int>(axis.itemSize(0)))
        return;
    m_fittingNames = true;
    m_grid->setColWidth(0, static_cast<float>(width));
    m_fittingNames = false;
}

ulvo::String ChannelsView::headerText(int column) const
{
    return m_model.columnHeaderText(column);
}

void ChannelsView::onHeaderClick(int column)
{
    if (column == 0)
    {
        // Steps through the modes 0, 1, 2 and back to 0. setSortMode marks the project modified
        // itself, unlike the layer toggle below.
        setSortMode((m_model.sort() + 1) % 3);
        return;
    }
    if (column < 1)
        return;
    // Column 0 holds the names, so a click on column 3 toggles layer 2 as the reference. Negative
    // columns were turned away above.
    m_model.toggleDeltaLayer(column - 1);
    markModified();
}

// Names come in row order, not in the order of selection. Selected rows without a channel are left
// out, so the result can be empty although rows are selected.
std::vector<ulvo::String> ChannelsView::selectedChannelNames() const
{
    std::vector<ulvo::String> names;
    for (int row = 0; row < m_model.rowCount(); ++row)
    {
        if (!m_grid->isCellSelected(row, 0))
            continue;
        const ulvo::String name = m_model.channelNameAt(row);
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

void ChannelsView::showChannelProperties()
{
    const std::vector<ulvo::String> names = selectedChannelNames();
    if (names.empty() || project() == nullptr)
        return;
    ryn::openChannelProperties(this, project(), names);
}

void ChannelsView::announceChannel(int row)
{
    const ulvo::String name = m_model.channelNameAt(row);
    if (project() != nullptr && !name.empty())
        project()->getLogFileModel()->announceChannelSelected(name);
}

void ChannelsView::markModified()
{
    // Without a main frame there is nothing to mark, and the change itself still stands.
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
}

void ChannelsView::setShowAlarms(bool flag)
{
    // Also ends the round trip through the dialog: a control that writes the same value back while
    // being refreshed stops here.
    if (m_showAlarms == flag)
        return;
    m_showAlarms = flag;
    m_grid->refreshAll();
    refreshConfigDialog();
    markModified();
}

void ChannelsView::setShowAll(bool flag)
{
    if (m_model.showAll() == flag)
        return;
    m_model.setShowAll(flag);
    markModified();
}

void ChannelsView::setSortMode(int mode)
{
    if (m_model.sort() == mode)
        return;
    m_model.setSort(mode);
    // The header changes the sort as well, so an open dialog has to be told of the new mode.
    refreshConfigDialog();
    markModified();
}

void ChannelsView::setChannelList(const std::vector<ulvo::String>& names)
{
    // The comparison includes the order, so moving a channel within the list counts as a change.
    if (m_model.channels() == names)
        return;
    m_model.setChannels(names);
    markModified();
}

void ChannelsView::setMaxLayerColumns(int count)
{
    if (m_model.maxLayerColumns() == count)
        return;
    m_model.setMaxLayerColumns(count);
    markModified();
}

void ChannelsView::setTimePrecision(int decimals)
{
    if (m_model.timePrecision() == decimals)
        return;
    m_model.setTimePrecision(decimals);
    markModified();
}

void ChannelsView::setDistancePrecision(int decimals)
{
    if (m_model.distancePrecision() == decimals)
        return;
    m_model.setDistancePrecision(decimals);
    markModified();
}

void ChannelsView::setShowRawValues(bool flag)
{
    if (m_model.showRawValues() == flag)
        return;
    m_model.setShowRawValues(flag);
    m_grid->refreshAll();
    refreshConfigDialog();
    markModified();
}

void ChannelsView::setShowRawHex(bool flag)
{
    if (m_model.showRawHex() == flag)
        return;
    m_model.setShowRawHex(flag);
    m_grid->refreshAll();
    refreshConfigDialog();
    markModified();
}

void ChannelsView::setShowCursorDetails(bool flag)
{
    if (m_model.showCursorDetails() == flag)
        return;
    m_model.setShowCursorDetails(flag);
    m_grid->refreshAll();
    refreshConfigDialog();
    markModified();
}

void ChannelsView::setShowDetail(int kind, bool flag)
{
    // The range is tested first because kind is then used to ask the model; a kind outside 0 to
    // kDetailKindCount - 1 is ignored.
    if (kind < 0 || kind >= ryn::kDetailKindCount || m_model.showDetail(kind) == flag)
        return;
    m_model.setShowDetail(kind, flag);
    m_grid->refreshAll();
    refreshConfigDialog();
    markModified();
}

void registerChannelListTypes()
{
    registerWindowType<ChannelsView>(L"ChannelsView");
    // The docked type is registered with its singletonCreator, since the main frame has one such
    // list, while the plain type can be made many times.
    registerWindowType(typeid(ChannelsViewDocked), L"ChannelsViewDocked",
                       &ChannelsViewDocked::singletonCreator);
    // The Add menu's "Channel List".
    setAddViewBuild(L"ChannelsView",
                    [](wxWindow* parent, AppProject*, const ulvo::String&) -> AppPanel*
                    { return new ChannelsView(parent); });
}
