#pragma once
// The dockable time report: the table of split or segment times per lap in a grid with lap and
// row headers, its settings as properties, a configuration dialog, copying as tab-separated text,
// and double clicks (or Enter) that select, zoom, move the cursor and centre the log views.
#include "reportdata_timereportmodel.h"
#include "reports_support.h"
#include "workspace_apppanel.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

#include <memory>

class ReportCornerControl;
class ReportGrid;
class TimeReportConfigDialog;

namespace ulvo::gui::wx
{
class GridAxisGridAdapter;
}

// Cells in the model's colours, with the rolling-fastest run marked at both edges.
struct TimeReportCellRendererPolicy : ulvo::gui::wx::BasicGridCellRenderPolicy
{
    const TimeReportModel* model = nullptr;

    void drawBackground(ulvo::gui::wx::GridCellRenderInfo& info);
    void draw(ulvo::gui::wx::GridCellRenderInfo& info);
    void drawParts(ulvo::gui::wx::GridCellRenderInfo& info, int parts);
};

class TimeReportCellRenderer : public ulvo::gui::wx::TemplateGridCellRenderer<TimeReportCellRendererPolicy>
{
public:
    explicit TimeReportCellRenderer(const TimeReportModel& model) { m_policy.model = &model; }
};

class TimeReportView : public AppPanel
{
public:
    explicit TimeReportView(wxWindow* parent);
    ~TimeReportView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void selectNone() override;
    void copy() override;
    bool canCopy() const override { return true; }
    bool canSelectNone() const override { return true; }
    bool canSelectAll() const override { return false; }
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    // One dialog per view, moved beside the view each time.
    void configure() override;

    // Each setter marks the project modified.
    bool dclickSelect() const { return m_dclick.select; }
    void setDClickSelect(bool on);
    DClickZoom dclickZoom() const { return m_dclick.zoom; }
    void setDClickZoom(DClickZoom zoom);
    DClickSetCursor dclickSetCursor() const { return m_dclick.setCursor; }
    void setDClickSetCursor(DClickSetCursor mode);
    bool dclickCentreCursor() const { return m_dclick.centre; }
    void setDClickCentreCursor(bool on);

    void onCellActivated(const ulvo::ModelIndex& index);
    // Escape clears the selection, Enter acts on its first cell; false for keys passed on.
    bool onGridKey(int keyCode);
    void autoSizeColumns();
    // The whole table as the grid shows it.
    ulvo::String tableText() const;

    TimeReportModel& model() { return *m_model; }
    ReportGrid& grid() const { return *m_grid; }
    TimeReportConfigDialog* configDialog() const { return m_configDialog.get(); }

private:
    void markModified();

    ReportGrid* m_grid = nullptr;
    ulvo::gui::wx::GridAxisGridAdapter* m_columnHeader = nullptr;
    ulvo::gui::wx::GridAxisGridAdapter* m_rowHeader = nullptr;
    ReportCornerControl* m_corner = nullptr;
    std::unique_ptr<TimeReportModel> m_model;
    ReportDClickSettings m_dclick;
    ReportColours m_colours;
    ulvo::GuardedPtr<TimeReportConfigDialog> m_configDialog;
};
