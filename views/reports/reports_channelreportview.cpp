/*
 * Connects one ChannelReportModel to three grids: the body, a column header and a row header, the
 * headers reading the model's two grouped axes. Settings, channel edits, drops and project changes
 * go to the model; its reset signal comes back to autoSizeColumns(), which measures the texts and
 * sizes the three grids together. Double clicks take the ranges stored in the model's cell and
 * hand them to the shared report action. The configuration dialog is created on demand and
 * refreshed when the view itself changes the channel list.
 */
#include "reports_channelreportview.h"

#include "project_appproject.h"
#include "reports_channelreportconfigdialog.h"
#include "reports_reportgrid.h"
#include "tools_placedialog.h"
#include "views_channelpicker.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_propertymodel.h"

#include <algorithm>

namespace
{

// Width an entry needs for its icon: the bitmap's logical width plus 2 pixels, so a 16 pixel icon
// takes 18. An entry without an icon or with an invalid bitmap takes 0.
int iconWidth(const ulvo::Model& axis, const ulvo::ModelIndex& index, wxWindow* window)
{
    const ulvo::Variant icon = axis.data(index, ulvo::RoleIcon);
    if (icon.kind() != ulvo::Variant::Kind::Icon)
        return 0;
    const wxBitmap bitmap = icon.toIcon().getBitmap(window);
    return bitmap.IsOk() ? static_cast<int>(bitmap.GetLogicalWidth()) + 2 : 0;
}

} // namespace

// Changes info.contentRect in place, so a second call on the same info shrinks it again. With the
// default margins a 100 by 20 cell at (0, 0) becomes 98 by 17 at (0, 2).
void ChannelReportHeaderRendererPolicy::shrinkByMargins(ulvo::gui::wx::GridCellRenderInfo& info) const
{
    const auto [left, top, right, bottom] = margins;
    wxRect& rect = info.contentRect;
    rect.x += left;
    rect.y += top;
    rect.width -= left + right;
    rect.height -= top + bottom;
}

void ChannelReportHeaderRendererPolicy::fetchIcon(ulvo::gui::wx::GridCellRenderInfo& info)
{
    // Cleared first because one renderer serves every cell of both header grids; otherwise an
    // entry without an icon would show the bitmap of the cell drawn before it.
    bitmap = wxNullBitmap;
    const ulvo::Model* model = info.grid.model();
    if (!model)
        return;
    const ulvo::Variant icon = model->data(info.index(), ulvo::RoleIcon);
    if (icon.kind() == ulvo::Variant::Kind::Icon)
        bitmap = icon.toIcon().getBitmap(&info.grid);
}

void ChannelReportHeaderRendererPolicy::draw(ulvo::gui::wx::GridCellRenderInfo& info)
{
    prepare(info);
    drawParts(info, ulvo::gui::wx::kCellPartMargins | ulvo::gui::wx::kCellPartBackground |
                        ulvo::gui::wx::kCellPartText);
}

// The order matters: the margins narrow the rectangle that the icon and the text are then drawn
// in. The icon belongs to the background part, so a call for the text alone neither fetches nor
// draws it.
void ChannelReportHeaderRendererPolicy::drawParts(ulvo::gui::wx::GridCellRenderInfo& info, int parts)
{
    if (parts & ulvo::gui::wx::kCellPartMargins)
        shrinkByMargins(info);
    if (parts & ulvo::gui::wx::kCellPartBackground)
    {
        fetchIcon(info);
        drawBitmap(info);
    }
    if (parts & ulvo::gui::wx::kCellPartText)
        drawCellText(info);
}

ChannelReportView::ChannelReportView(wxWindow* parent)
    : ReportView(parent, "ChannelReportView"), m_model(std::make_unique<ChannelReportModel>())
{
    setAcceptsChannelDrops(true);
    m_grid->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ChannelReportCellRenderer()));
    m_grid->setModel(m_model.get());
    // The slot uses both header adapters, so the model must not be reset before they are created
    // below.
    m_model->resetSignal().connect(this, [this] { autoSizeColumns(); });
    m_columnHeader = m_grid->createGenericHeader(&m_model->columnHeaderAxis(), wxHORIZONTAL);
    m_rowHeader = m_grid->createGenericHeader(&m_model->rowHeaderAxis(), wxVERTICAL);
    const ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> headerRenderer(new ChannelReportHeaderRenderer());
    m_columnHeader->headerGrid()->setCellRenderer(headerRenderer);
    m_rowHeader->headerGrid()->setCellRenderer(headerRenderer);
    addCorner(m_columnHeader->headerGrid(), m_rowHeader->headerGrid());
    const float height = float(rowHeight());
    // Body and row header get the same fixed row height, which keeps their rows level with each
    // other. The column header is left out, as autoSizeColumns() sets its height per level.
    for (ulvo::gui::wx::AbstractGrid* grid :
         {static_cast<ulvo::gui::wx::AbstractGrid*>(m_grid),
          static_cast<ulvo::gui::wx::AbstractGrid*>(m_rowHeader->headerGrid())})
        grid->setFixedAxisSize(height);
    bindDragEvents(m_columnHeader->headerGrid());
    bindDragEvents(m_rowHeader->headerGrid());
    SetMinSize(bindGrid());
    // Gives the grids their first sizes without waiting for a model reset.
    autoSizeColumns();
}

// The model is a member and dies before the base class destroys the child grids, so all three
// grids must let go of it here. The signal is disconnected first, so that no reset can start
// autoSizeColumns() on grids that have lost their model.
ChannelReportView::~ChannelReportView()
{
    m_model->resetSignal().disconnectReceiver(this);
    m_grid->setModel(nullptr);
    m_columnHeader->headerGrid()->setModel(nullptr);
    m_rowHeader->headerGrid()->setModel(nullptr);
    if (ChannelReportConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
}

ulvo::gui::wx::AbstractModelGrid& ChannelReportView::columnHeaderGrid() const
{
    return *m_columnHeader->headerGrid();
}

ulvo::gui::wx::AbstractModelGrid& ChannelReportView::rowHeaderGrid() const
{
    return *m_rowHeader->headerGrid();
}

// The larger of a DPI-scaled height and the text height plus 8. Both scaled terms are cut to whole
// pixels on their own: 96 DPI gives 16 + 2 = 18, 120 DPI gives 20 + 2 = 22. A DPI of 0 counts as
// scale 1.
int ChannelReportView::rowHeight() const
{
    const double scale = GetDPI().y > 0 ? GetDPI().y / 96.0 : 1.0;
    const int byDpi = static_cast<int>(16 * scale) + static_cast<int>(2 * scale);
    return std::max(byDpi, ulvo::gui::wx::DefaultTextHeight() + 8);
}

bool ChannelReportView::Show(bool show)
{
    const bool changed = AppPanel::Show(show);
    // The model follows the requested state even when the base reports that nothing changed.
    m_model->setActive(show);
    return changed;
}

// Report settings are bound to the model's getters and setters, so an edit goes straight to the
// model; the double-click properties come from the base class.
void ChannelReportView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    using M = ChannelReportModel;
    const ulvo::BoolPropertyPolicy flag = alwaysStoredFlag();
    M* m = m_model.get();
    model.add(reportProperty(m, L"report_type", L"Report type", &M::timeFilter, &M::setTimeFilter,
                             reportEnumPolicy(ReportTimeLaps)));
    model.add(reportProperty(m, L"layers", L"Layers", &M::showOverlays, &M::setShowOverlays, flag));
    model.add(reportProperty(m, L"layer_delta", L"Layer Differences", &M::showLayerDelta,
                             &M::setShowLayerDelta, flag));
    model.add(reportProperty(m, L"show_in_and_out_laps", L"Show in/out laps", &M::showInAndOutLaps,
                             &M::setShowInAndOutLaps, flag));
    model.add(reportProperty(m, L"segments_as_subgroup", L"Segments as subgroup", &M::segmentsAsSubgroup,
                             &M::setSegmentsAsSubgroup, flag));
    model.add(reportProperty(m, L"stats_as_subgroup", L"Stats as subgroup", &M::statsAsSubgroup,
                             &M::setStatsAsSubgroup, flag));
    model.add(reportProperty(m, L"channels_as_columns", L"Channels as columns", &M::channelsAsColumns,
                             &M::setChannelsAsColumns, flag));
    model.add(dclickZoomProperty());
    model.add(dclickSelectProperty());
    model.add(dclickCentreCursorProperty());
    model.add(dclickSetCursorProperty());
}

void ChannelReportView::setProject(AppProject* project)
{
    AppPanel::setProject(project);
    m_model->setContext(project);
}

void ChannelReportView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"model"))
        m_model->serialize(archive);
    // Loading may have replaced the channels under an open dialog, whose rows would then be stale.
    // Saving changes nothing, so it skips this.
    if (archive.isLoading())
        if (ChannelReportConfigDialog* dialog = m_configDialog.get())
            dialog->reloadChannels();
}

// Writes one line per column header level, then one per row. Header lines begin with an empty
// field for each row header level, so the columns line up: with 2 row levels and 3 columns each
// line has 5 fields, each closed by a tab. The column axis is indexed by level and column, the row
// axis by row and level.
ulvo::String ChannelReportView::tableText() const
{
    ChannelReportModel& model = *m_model;
    ulvo::ModelGroupedGridAxis& columns = model.columnHeaderAxis();
    ulvo::ModelGroupedGridAxis& rows = model.rowHeaderAxis();
    const int rowLevels = static_cast<int>(rows.levelCount());
    const int columnCount = model.columnCount();
    ulvo::String text;
    for (int level = 0; level < static_cast<int>(columns.levelCount()); ++level)
    {
        for (int i = 0; i < rowLevels; ++i)
            text += L"\t";
        for (int c = 0; c < columnCount; ++c)
            text += columns.text(columns.index(level, c), ulvo::RoleText) + L"\t";
        text += L"\r\n";
    }
    for (int r = 0; r < model.rowCount(); ++r)
    {
        for (int level = 0; level < rowLevels; ++level)
            text += rows.text(rows.index(r, level), ulvo::RoleText) + L"\t";
        for (int c = 0; c < columnCount; ++c)
            text += model.text(model.index(r, c), ulvo::RoleText) + L"\t";
        text += L"\r\n";
    }
    return text;
}

// Measures every cell text, then widens the columns until the header entries fit, and only then
// applies the widths. It runs on each model reset, and its cost grows with rows times columns.
// m_columnWidths keeps the result for columnWidths(). Without rows the header texts alone decide
// the widths.
void ChannelReportView::autoSizeColumns()
{
    ReportTextMeasure dc(m_grid->GetFont());
    ChannelReportModel& model = *m_model;
    ulvo::ModelGroupedGridAxis& columns = model.columnHeaderAxis();
    ulvo::ModelGroupedGridAxis& rows = model.rowHeaderAxis();
    const int columnCount = model.columnCount();
    const int rowCount = model.rowCount();
    m_columnWidths.assign(static_cast<std::size_t>(columnCount), 0);
    for (int c = 0; c < columnCount; ++c)
        for (int r = 0; r < rowCount; ++r)
            m_columnWidths[static_cast<std::size_t>(c)] =
                std::max(m_columnWidths[static_cast<std::size_t>(c)],
                         dc.width(model.text(model.index(r, c), ulvo::RoleText)) + kReportColumnPadding);
    for (int level = 0; level < static_cast<int>(columns.levelCount()); ++level)
        for (int c = 0; c < columnCount;)
        {
            const ulvo::ModelIndex index = columns.index(level, c);
            const int span = columns.columnSpan(index);
            // An entry that reports no span of its own still has to move c on by one, or the loop
            // would not end.
            if (span < 1)
            {
                ++c;
                continue;
            }
            const int width = dc.width(columns.text(index, ulvo::RoleText)) +
                              iconWidth(columns, index, this) + kReportColumnPadding;
            // Spreads an entry's width over the columns it spans; the extra pixel makes up for the
            // integer division. A width of 100 over 3 columns gives 33 + 1 = 34 each, 102 in
            // total.
            const int share = width / span + (span > 1 ? 1 : 0);
            // The second bound keeps the index inside m_columnWidths if a span reaches past the
            // last column.
            for (int i = c; i < c + span && i < columnCount; ++i)
                m_columnWidths[static_cast<std::size_t>(i)] =
                    std::max(m_columnWidths[static_cast<std::size_t>(i)], share);
            c += span;
        }
    ulvo::gui::wx::AbstractModelGrid* columnGrid = m_columnHeader->headerGrid();
    // Straight into the axes and one layout after: a width set through the grid lays it out
    // and syncs its header each time, which for thousands of columns costs frames.
    for (int c = 0; c < columnCount; ++c)
    {
        // Both grids get the same width, so each header entry stays above its column.
        m_grid->columnAxis()->setItemSize(c, float(m_columnWidths[static_cast<std::size_t>(c)]));
        columnGrid->columnAxis()->setItemSize(c, float(m_columnWidths[static_cast<std::size_t>(c)]));
    }
    m_grid->updateLayout();
    columnGrid->updateLayout();
    const float height = float(rowHeight());
    // In the column header grid the levels are the rows, so the height is set once per level.
    for (int level = 0; level < static_cast<int>(columns.levelCount()); ++level)
        columnGrid->setRowHeight(level, height);
    ulvo::gui::wx::AbstractModelGrid* rowGrid = m_rowHeader->headerGrid();
    // In the row header grid the levels are the columns: each becomes as wide as its widest text
    // plus icon. Without rows only the padding is left.
    for (int level = 0; level < static_cast<int>(rows.levelCount()); ++level)
    {
        int widest = 0;
        for (int r = 0; r < rowCount; ++r)
        {
            const ulvo::ModelIndex index = rows.index(r, level);
            widest =
                std::max(widest, dc.width(rows.text(index, ulvo::RoleText)) + iconWidth(rows, index, this));
        }
        rowGrid->setColWidth(level, float(widest + kReportColumnPadding));
    }
    m_columnHeader->relayout();
    m_rowHeader->relayout();
    m_grid->layoutHeaders();
    m_grid->Refresh();
}

// Does nothing for an index without a cell, without a project, or for a cell not flagged HasValue.
// Otherwise the cell's own ranges and time point become the target, and m_dclick decides what is
// done with them.
void ChannelReportView::onCellActivated(const ulvo::ModelIndex& index)
{
    const ChannelReportGridCell* cell = m_model->cellAt(index);
    AppProject* bound = project();
    if (!cell || !bound || (cell->flags & ChannelReportGridCell::HasValue) == 0)
        return;
    ReportDClickTarget target;
    target.range = cell->rowRange;
    target.layer = cell->layerRange;
    target.group = cell->groupRange;
    target.sampleTime = cell->timePoint;
    runReportDoubleClick(*bound, m_dclick, target);
}

// Works on a copy of the list and appends without looking for an equal name. An open dialog is not
// reloaded here; the caller does that.
void ChannelReportView::addChannel(const ulvo::String& name)
{
    std::vector<ChannelReportChannel> channels = m_model->channels();
    const std::uint32_t mask = channels.empty() ? m_defaultFilter : channels.back().mask;
    channels.push_back({name, mask});
    m_model->setChannels(channels);
}

// Builds the new list in the order of the names and skips repeated ones. With A on mask 1 and B on
// mask 2, the names C, A, C give C with mask 2, from the last entry B, and A with mask 1.
void ChannelReportView::setChannelNames(const std::vector<ulvo::String>& names)
{
    const std::vector<ChannelReportChannel>& current = m_model->channels();
    const std::uint32_t fallback = current.empty() ? m_defaultFilter : current.back().mask;
    std::vector<ChannelReportChannel> channels;
    for (const ulvo::String& name : names)
    {
        const auto same = [&](const ChannelReportChannel& c) { return c.name == name; };
        if (std::any_of(channels.begin(), channels.end(), same))
            continue;
        const auto old = std::find_if(current.begin(), current.end(), same);
        channels.push_back({name, old != current.end() ? old->mask : fallback});
    }
    // Order counts in this comparison, so a mere reordering is still applied, while an identical
    // list causes neither a model update nor a dialog reload. current refers to the model's own
    // list and is not read after setChannels().
    if (channels == current)
        return;
    m_model->setChannels(channels);
    if (ChannelReportConfigDialog* dialog = m_configDialog.get())
        dialog->reloadChannels();
}

int ChannelReportView::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                                    int proposed)
{
    // A hostile drop of a huge list adds no more names than a picker would take.
    const std::size_t taken = std::min(names.size(), ryn::ChannelPicker::kMaxDroppedNames);
    for (std::size_t i = 0; i < taken; ++i)
        addChannel(names[i]);
    // One reload after the loop shows all the new rows at once. The proposed drop effect is
    // returned unchanged.
    if (ChannelReportConfigDialog* dialog = m_configDialog.get())
        dialog->reloadChannels();
    return proposed;
}

void ChannelReportView::onChannelRenamed(const ryn::ChannelName& oldName, const ryn::ChannelName& newName)
{
    m_model->renameChannel(oldName.text(), newName.text());
}

ulvo::String ChannelReportView::configureMenuLabel() const
{
    return ulvo::translate(L"Configure Channel Report...");
}

// A dialog that still exists is reused, so a second call moves it beside the view, shows it and
// raises it instead of opening another. The editable flag is handed over only on creation.
void ChannelReportView::configure()
{
    if (!m_configDialog)
    {
        m_configDialog = new ChannelReportConfigDialog(*this);
        m_configDialog->setChannelListEditable(m_channelListEditable);
    }
    ChannelReportConfigDialog* dialog = m_configDialog.get();
    ryn::placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}
