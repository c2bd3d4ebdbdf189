#pragma once
// The dockable time report: the table of split or segment times per lap in a grid with lap and
// row headers, its settings as properties, a configuration dialog, copying as tab-separated text,
// and double clicks (or Enter) that select, zoom, move the cursor and centre the log views.
#include "reportdata_timereportmodel.h"
#include "reports_reportview.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

#include <memory>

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

class TimeReportView : public ReportView
{
public:
    explicit TimeReportView(wxWindow* parent);
    ~TimeReportView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    // One dialog per view, moved beside the view each time.
    void configure() override;

    void onCellActivated(const ulvo::ModelIndex& index) override;
    void autoSizeColumns();
    ulvo::String tableText() const override;

    TimeReportModel& model() { return *m_model; }
    TimeReportConfigDialog* configDialog() const { return m_configDialog.get(); }

private:
    ulvo::String configureMenuLabel() const override;

    ulvo::gui::wx::GridAxisGridAdapter* m_columnHeader = nullptr;
    ulvo::gui::wx::GridAxisGridAdapter* m_rowHeader = nullptr;
    std::unique_ptr<TimeReportModel> m_model;
    ulvo::GuardedPtr<TimeReportConfigDialog> m_configDialog;
};
