#include "reports_timereportview.h"

#include "project_appproject.h"
#include "reports_cornercontrol.h"
#include "reports_reportgrid.h"
#include "reports_timereportconfigdialog.h"
#include "tools_placedialog.h"

#include "dock_windowinfo.h"

#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_propertymodel.h"

#include <wx/sizer.h>

namespace
{

constexpr int kRollingMarkWidth = 4;

template<class Owner, class Value, class Policy>
ulvo::RCPtr<ulvo::Property> reportProperty(Owner* owner, const wchar_t* key, const wchar_t* label,
                                           Value (Owner::*getter)() const, void (Owner::*setter)(Value),
                                           const Policy& policy)
{
    return ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(key, ulvo::translate(label), ulvo::String()), owner, getter, setter,
        policy);
}

template<class E>
ReportEnumPolicy<E> enumPolicy(E initial)
{
    ReportEnumPolicy<E> policy;
    policy.defaultValue = initial;
    // Always written: a view restored over other values must not keep them.
    policy.persistence = ulvo::kAlwaysStored;
    return policy;
}

ulvo::BoolPropertyPolicy alwaysStored()
{
    ulvo::BoolPropertyPolicy policy;
    policy.persistence = ulvo::kAlwaysStored;
    return policy;
}

} // namespace

void TimeReportCellRendererPolicy::drawBackground(ulvo::gui::wx::GridCellRenderInfo& info)
{
    BasicGridCellRenderPolicy::drawBackground(info);
    const TimeReportCell* cell = model ? model->cellAt(info.index()) : nullptr;
    if (!cell || !cell->inRolling)
        return;
    const wxRect& rect = info.cellRect;
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(model->rollingFastestColour().colour())));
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
    : AppPanel(parent, 0, "TimeReportView"), m_model(std::make_unique<TimeReportModel>())
{
    m_grid = new ReportGrid(this);
    m_grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new TimeReportCellRenderer(*m_model)));
    m_grid->setModel(m_model.get());
    m_model->resetSignal().connect(this, [this] { autoSizeColumns(); });
    m_columnHeader = m_grid->createModelHeader(wxHORIZONTAL, -1);
    m_rowHeader = m_grid->createModelHeader(wxVERTICAL, -1);
    m_corner = new ReportCornerControl(m_grid);
    m_grid->setCornerWindow(m_corner);
    m_colours.apply(*m_grid, m_columnHeader->headerGrid(), m_rowHeader->headerGrid(), *m_corner);
    m_grid->doubleClicked.connect(this, [this](ulvo::ModelIndex index) { onCellActivated(index); });
    m_grid->viewport()->Bind(wxEVT_KEY_DOWN,
                             [this](wxKeyEvent& event)
                             {
                                 if (!onGridKey(event.GetKeyCode()))
                                     event.Skip();
                             });
    bindDragEvents(m_grid);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(sizer);
    const wxSize size = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(500, 400));
    setBestSize(size.x, size.y);
    m_grid->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { popupContextMenu(event); });
}

TimeReportView::~TimeReportView()
{
    m_model->resetSignal().disconnectReceiver(this);
    m_grid->setModel(nullptr);
    if (TimeReportConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
}

void TimeReportView::markModified()
{
    if (AppProject* bound = project())
        bound->setModified();
}

void TimeReportView::setDClickSelect(bool on)
{
    m_dclick.select = on;
    markModified();
}

void TimeReportView::setDClickZoom(DClickZoom zoom)
{
    m_dclick.zoom = zoom;
    markModified();
}

void TimeReportView::setDClickSetCursor(DClickSetCursor mode)
{
    m_dclick.setCursor = mode;
    markModified();
}

void TimeReportView::setDClickCentreCursor(bool on)
{
    m_dclick.centre = on;
    markModified();
}

void TimeReportView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    using M = TimeReportModel;
    using V = TimeReportView;
    const ulvo::BoolPropertyPolicy flag = alwaysStored();
    model.add(reportProperty(m_model.get(), L"report_type", L"Report Type", &M::reportType, &M::setReportType,
                             enumPolicy(TimeReportSegmentTimes)));
    model.add(reportProperty(m_model.get(), L"show_in_and_out_laps", L"Show out/in laps",
                             &M::showInAndOutLaps, &M::setShowInAndOutLaps, flag));
    model.add(reportProperty(m_model.get(), L"show_composite_fastest", L"Show composite fastest",
                             &M::showCompositeFastest, &M::setShowCompositeFastest, flag));
    model.add(reportProperty(m_model.get(), L"show_rolling_fastest", L"Show rolling fastest",
                             &M::showRollingFastest, &M::setShowRollingFastest, flag));
    model.add(reportProperty(m_model.get(), L"swap_xy", L"Swap x/y", &M::swapXY, &M::setSwapXY, flag));
    model.add(reportProperty(this, L"dclick_zoom", L"Zoom on double click", &V::dclickZoom, &V::setDClickZoom,
                             enumPolicy(DClickZoomOff)));
    model.add(reportProperty(this, L"dclick_select", L"Select on double click", &V::dclickSelect,
                             &V::setDClickSelect, flag));
    model.add(reportProperty(this, L"dclick_set_cursor", L"Set cursor on double click", &V::dclickSetCursor,
                             &V::setDClickSetCursor, enumPolicy(DClickSetCursorSample)));
    model.add(reportProperty(this, L"dclick_centre_cursor", L"Centre cursor on double click",
                             &V::dclickCentreCursor, &V::setDClickCentreCursor, flag));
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

void TimeReportView::selectNone()
{
    m_grid->setSelection(ulvo::ModelSelection());
}

ulvo::String TimeReportView::tableText() const
{
    const TimeReportModel& model = *m_model;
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

void TimeReportView::copy()
{
    copyReportText(tableText());
}

void TimeReportView::autoSizeColumns()
{
    ReportTextMeasure dc(m_grid->GetFont());
    const TimeReportModel& model = *m_model;
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    for (int c = 0; c < columns; ++c)
    {
        int widest = dc.width(model.columnHeaderText(c));
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, dc.width(model.cellText(model.index(r, c))));
        m_grid->columnAxis()->setItemSize(c, float(widest + kReportColumnPadding));
    }
    m_grid->updateLayout();
    int rowHeader = 0;
    for (int r = 0; r < rows; ++r)
        rowHeader = std::max(rowHeader, dc.width(model.rowHeaderText(r)));
    m_rowHeader->headerGrid()->setColWidth(0, float(rowHeader + kReportColumnPadding));
    m_grid->syncColumnHeader();
    m_rowHeader->relayout();
    m_grid->layoutHeaders();
}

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
    target.sampleTime = cell->timeRange.first;
    runReportDoubleClick(*bound, m_dclick, target);
}

bool TimeReportView::onGridKey(int keyCode)
{
    if (keyCode == WXK_ESCAPE)
    {
        selectNone();
        return true;
    }
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER)
    {
        if (!m_grid->selection().isEmpty())
            onCellActivated(m_grid->selection().first());
        return true;
    }
    return false;
}

void TimeReportView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

void TimeReportView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                         wxContextMenuEvent* event)
{
    menu.Append(ulvo::translate(L"Configure Time Report...") + AppPanel::configureShortcutSuffix(),
                ulvo::translate(L"Configure the report."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [self = ulvo::GuardedPtr<TimeReportView>(this)]
                {
                    if (self)
                        self->configure();
                });
    AppPanel::addCopyMenu(menu, this);
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

void TimeReportView::configure()
{
    if (!m_configDialog)
        m_configDialog = new TimeReportConfigDialog(*this);
    TimeReportConfigDialog* dialog = m_configDialog.get();
    ryn::placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}
