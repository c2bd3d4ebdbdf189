#pragma once
// The dockable channel report: the statistics of chosen channels per layer, lap, split or
// segment in a grid with nested row and column headers, its settings as properties, a
// configuration dialog, copying as tab-separated text, dropped channel names and double clicks
// (or Enter) that select, zoom, move the cursor and centre the log views.
#include "reportdata_channelreportmodel.h"
#include "reports_reportview.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

#include <memory>

class ChannelReportConfigDialog;

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class GenericGridAxisGridAdapter;
} // namespace ulvo::gui::wx

// Cells in the model's background colours with 2-pixel margins.
class ChannelReportCellRenderer
    : public ulvo::gui::wx::TemplateGridCellRenderer<ulvo::gui::wx::BasicGridCellRenderPolicy>
{
};

// Header entries: the item's icon (layer entries carry one) before its text.
struct ChannelReportHeaderRendererPolicy : ulvo::gui::wx::BitmapGridCellRenderPolicy
{
    // Left, top, right, bottom.
    int margins[4] = {0, 2, 2, 1};

    void shrinkByMargins(ulvo::gui::wx::GridCellRenderInfo& info) const;
    // The header model's icon of the cell, or none.
    void fetchIcon(ulvo::gui::wx::GridCellRenderInfo& info);
    void draw(ulvo::gui::wx::GridCellRenderInfo& info);
    void drawParts(ulvo::gui::wx::GridCellRenderInfo& info, int parts);
};

class ChannelReportHeaderRenderer
    : public ulvo::gui::wx::TemplateGridCellRenderer<ChannelReportHeaderRendererPolicy>
{
};

class ChannelReportView : public ReportView
{
public:
    explicit ChannelReportView(wxWindow* parent);
    ~ChannelReportView() override;

    bool Show(bool show = true) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    // The common part, then the model under "model".
    void serialize(ulvo::Archive& archive) override;
    void onChannelRenamed(const ryn::ChannelName& oldName, const ryn::ChannelName& newName) override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    void configure() override;

    // The new channel takes the last channel's statistics, or the default mask.
    void addChannel(const ulvo::String& name);
    // Listed names keep their statistics; new ones take the last entry's, else the default mask.
    void setChannelNames(const std::vector<ulvo::String>& names);
    std::uint32_t defaultFilter() const { return m_defaultFilter; }
    void setDefaultFilter(std::uint32_t mask) { m_defaultFilter = mask; }
    bool channelListEditable() const { return m_channelListEditable; }
    void setChannelListEditable(bool editable) { m_channelListEditable = editable; }

    void onCellActivated(const ulvo::ModelIndex& index) override;
    void autoSizeColumns();
    ulvo::String tableText() const override;

    ChannelReportModel& model() { return *m_model; }
    ulvo::gui::wx::AbstractModelGrid& columnHeaderGrid() const;
    ulvo::gui::wx::AbstractModelGrid& rowHeaderGrid() const;
    ChannelReportConfigDialog* configDialog() const { return m_configDialog.get(); }
    const std::vector<int>& columnWidths() const { return m_columnWidths; }

private:
    ulvo::String configureMenuLabel() const override;
    int rowHeight() const;

    ulvo::gui::wx::GenericGridAxisGridAdapter* m_columnHeader = nullptr;
    ulvo::gui::wx::GenericGridAxisGridAdapter* m_rowHeader = nullptr;
    std::unique_ptr<ChannelReportModel> m_model;
    ulvo::GuardedPtr<ChannelReportConfigDialog> m_configDialog;
    std::vector<int> m_columnWidths;
    bool m_channelListEditable = true;
    std::uint32_t m_defaultFilter = ChannelReportModel::kDefaultMask;
};
