/*
 * Connects a TimeReportModel to the shared report panel: the model supplies texts, ranges and
 * colours, and the view draws, sizes, copies and acts on them. Setting a project passes it to the
 * model as context, and each model reset makes the view size its columns again. An activated cell
 * is turned into a ReportDClickTarget for runReportDoubleClick. The view owns the model, while the
 * grid and the cell renderer refer to it by plain pointer, so the order of construction and
 * teardown matters.
 */
#include "reports_timereportview.h"

#include "project_appproject.h"
#include "reports_reportgrid.h"
#include "reports_timereportconfigdialog.h"
#include "tools_placedialog.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_propertymodel.h"

namespace
{

constexpr int kRollingMarkWidth = 4;

} // namespace

void TimeReportCellRendererPolicy::drawBackground(ulvo::gui::wx::GridCellRenderInfo& info)
{
    // The normal background has to come first, as it would otherwise paint over the marks.
    BasicGridCellRenderPolicy::drawBackground(info);
    const TimeReportCell* cell = model ? model->cellAt(info.index()) : nullptr;
    if (!cell || !cell->inRolling)
        return;
    const wxRect& rect = info.cellRect;
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(model->rollingFastestColour().colour())));
    // A cell at x 100 with width 60 gets marks over pixels 100 to 103 and 156 to 159, both over
    // its full height.
    info.dc.DrawRectangle(rect.x, rect.y, kRollingMarkWidth, rect.height);
    info.dc.DrawRectangle(rect.x + rect.width - kRollingMarkWidth, rect.y, kRollingMarkWidth, rect.height);
}

void TimeReportCellRendererPolicy::draw(ulvo::gui::wx::GridCellRenderInfo& info)
{
    prepare(info);
    shrinkByMargins(info);
    drawBackground(info);
    drawCellText(info);
}

// The mask chooses the steps, which keep the order used in draw: margins, background, then text,
// so that the text stays on top.
void TimeReportCellRendererPolicy::drawParts(ulvo::gui::wx::GridCellRenderInfo& info, int parts)
{
    if (parts & ulvo::gui::wx::kCellPartMargins)
        shrinkByMargins(info);
    if (parts & ulvo::gui::wx::kCellPartBackground)
        drawBackground(info);
    if (parts & ulvo::gui::wx::kCellPartText)
        drawCellText(info);
}

TimeReportView::TimeReportView(wxWindow* parent)
    : ReportView(parent, "TimeReportView"), m_model(std::make_unique<TimeReportModel>())
{
    m_grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new TimeReportCellRenderer(*m_model)));
    m_grid->setModel(m_model.get());
    // autoSizeColumns uses m_rowHeader, so the model must not be reset before the headers below
    // have been created.
    m_model->resetSignal().connect(this, [this] { autoSizeColumns(); });
    m_columnHeader = m_grid->createModelHeader(wxHORIZONTAL, -1);
    m_rowHeader = m_grid->createModelHeader(wxVERTICAL, -1);
    addCorner(m_columnHeader->headerGrid(), m_rowHeader->headerGrid());
    // Comes last because it lays out the panel around a grid that already has its model, headers
    // and corner.
    bindGrid();
}

TimeReportView::~TimeReportView()
{
    // m_model is destroyed before the base class takes down the child windows, so the signal and
    // the grid have to let go of it here first.
    m_model->resetSignal().disconnectReceiver(this);
    m_grid->setModel(nullptr);
    if (TimeReportConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
}

void TimeReportView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    using M = TimeReportModel;
    // The report settings are bound to the model and the double-click settings to the view, which
    // is why the owners differ below.
    const ulvo::BoolPropertyPolicy flag = alwaysStoredFlag();
    model.add(reportProperty(m_model.get(), L"report_type", L"Report Type", &M::reportType, &M::setReportType,
                             reportEnumPolicy(TimeReportSegmentTimes)));
    model.add(reportProperty(m_model.get(), L"show_in_and_out_laps", L"Show out/in laps",
                             &M::showInAndOutLaps, &M::setShowInAndOutLaps, flag));
    model.add(reportProperty(m_model.get(), L"show_composite_fastest", L"Show composite fastest",
                             &M::showCompositeFastest, &M::setShowCompositeFastest, flag));
    model.add(reportProperty(m_model.get(), L"show_rolling_fastest", L"Show rolling fastest",
                             &M::showRollingFastest, &M::setShowRollingFastest, flag));
    model.add(reportProperty(m_model.get(), L"swap_xy", L"Swap x/y", &M::swapXY, &M::setSwapXY, flag));
    model.add(dclickZoomProperty());
    model.add(dclickSelectProperty());
    model.add(dclickSetCursorProperty());
    model.add(dclickCentreCursorProperty());
}

void TimeReportView::setProject(AppProject* project)
{
    AppPanel::setProject(project);
    m_model->setContext(project);
}

void TimeReportView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

ulvo::String TimeReportView::tableText() const
{
    const TimeReportModel& model = *m_model;
    // The leading tab stands for the empty corner and keeps the headers above their columns when
    // pasted. Each text is followed by a tab, the last one in a line too: a row S1 with 30.1 and
    // 29.8 becomes S1, tab, 30.1, tab, 29.8, tab, CR LF.
    ulvo::String text = L"\t";
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    for (int c = 0; c < columns; ++c)
        text += model.columnHeaderText(c) + L"\t";
    text += L"\r\n";
    for (int r = 0; r < rows; ++r)
    {
        text += model.rowHeaderText(r) + L"\t";
        for (int c = 0; c < columns; ++c)
            text += model.cellText(model.index(r, c)) + L"\t";
        text += L"\r\n";
    }
    return text;
}

void TimeReportView::autoSizeColumns()
{
    // Created anew on each call, so it follows the grid's current font, and shared by all columns
    // so that repeated digits are measured once.
    ReportTextMeasure dc(m_grid->GetFont());
    const TimeReportModel& model = *m_model;
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    for (int c = 0; c < columns; ++c)
    {
        // The header text is the starting width, so a column without rows still fits its title. A
        // widest text of 58 pixels gives a column of 78.
        int widest = dc.width(model.columnHeaderText(c));
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, dc.width(model.cellText(model.index(r, c))));
        m_grid->columnAxis()->setItemSize(c, float(widest + kReportColumnPadding));
    }
    // The column sizes are all set before the layout is updated; the headers are brought into line
    // with the grid afterwards.
    m_grid->updateLayout();
    int rowHeader = 0;
    for (int r = 0; r < rows; ++r)
        rowHeader = std::max(rowHeader, dc.width(model.rowHeaderText(r)));
    m_rowHeader->headerGrid()->setColWidth(0, float(rowHeader + kReportColumnPadding));
    m_grid->syncColumnHeader();
    m_rowHeader->relayout();
    m_grid->layoutHeaders();
}

// Reached by a double click and by Enter. Without a cell at the index or without a project it does
// nothing.
void TimeReportView::onCellActivated(const ulvo::ModelIndex& index)
{
    const TimeReportCell* cell = m_model->cellAt(index);
    AppProject* bound = project();
    if (!cell || !bound)
        return;
    ReportDClickTarget target;
    target.range = cell->timeRange;
    target.layer = cell->layerRange;
    target.group = cell->groupRange;
    // A time cell has no separate sample, so the sample and start cursor modes both lead to the
    // beginning of its range.
    target.sampleTime = cell->timeRange.first;
    runReportDoubleClick(*bound, m_dclick, target);
}

ulvo::String TimeReportView::configureMenuLabel() const
{
    return ulvo::translate(L"Configure Time Report...");
}

void TimeReportView::configure()
{
    // The guarded pointer is empty before the first call and after the dialog has been destroyed;
    // otherwise the open dialog is reused and raised.
    if (!m_configDialog)
        m_configDialog = new TimeReportConfigDialog(*this);
    TimeReportConfigDialog* dialog = m_configDialog.get();
    ryn::placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}
