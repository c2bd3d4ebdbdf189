#pragma once
// The channel report as the statistics window embeds it: its settings, one row per channel with
// the statistics chosen for it, the "model" archive and the menu. The statistics themselves are
// computed by the reports.
#include "workspace_apppanel.h"

#include "ulvo_string.h"

#include <cstdint>
#include <vector>

class wxListView;

// Statistics bits of a row.
enum ChannelStatistic : std::uint32_t
{
    kStatMinimum = 1u << 0,
    kStatMaximum = 1u << 1,
    kStatStartValue = 1u << 4,
    kStatChange = 1u << 6,
    kStatTimeDelta = 1u << 10,
    kStatDistanceDelta = 1u << 15,
};

struct ChannelReportRow
{
    ulvo::String name;
    std::int32_t statistics = 0;
    friend bool operator==(const ChannelReportRow&, const ChannelReportRow&) = default;
};

struct ChannelReportAxisItem
{
    std::int32_t item = 0;
    bool shown = true;
    friend bool operator==(const ChannelReportAxisItem&, const ChannelReportAxisItem&) = default;
};

class ChannelReportView : public AppPanel
{
public:
    // Minimum, maximum, start value, change in value, time and distance delta.
    static constexpr std::int32_t kDefaultStatistics = 0x8453;

    explicit ChannelReportView(wxWindow* parent);

    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;

    // Each setter marks the project modified when the value changes.
    void setTimeFilter(std::int32_t filter);
    void setShowOverlays(bool on);
    void setShowLayerDelta(bool on);
    void setMinMaxMode(std::int32_t mode);
    void setRowAxis(std::vector<ChannelReportAxisItem> items);
    void setColumnAxis(std::vector<ChannelReportAxisItem> items);
    void setDefaultStatistics(std::int32_t bits);
    void setDoubleClickOptions(bool enabled, std::int32_t action);
    void setConfigOption(std::int32_t option);

    // Names keep their row's statistics; new names take the last row's, else the default.
    void setChannels(const std::vector<ulvo::String>& names);
    void setRows(std::vector<ChannelReportRow> rows);
    const std::vector<ChannelReportRow>& rows() const { return m_rows; }
    std::int32_t defaultStatistics() const { return m_defaultStatistics; }
    std::int32_t timeFilter() const { return m_timeFilter; }
    bool showOverlays() const { return m_showOverlays; }
    bool showLayerDelta() const { return m_showLayerDelta; }
    std::int32_t minMaxMode() const { return m_minMaxMode; }
    const std::vector<ChannelReportAxisItem>& rowAxis() const { return m_rowAxis; }
    const std::vector<ChannelReportAxisItem>& columnAxis() const { return m_columnAxis; }
    wxListView* list() const { return m_list; }

    // "Minimum, Maximum, ..." of a row's bits.
    static ulvo::String statisticsText(std::int32_t bits);

private:
    template<class T>
    void change(T& field, T value);
    void refill();

    wxListView* m_list = nullptr;
    std::vector<ChannelReportRow> m_rows;
    std::int32_t m_timeFilter = 0;
    bool m_showOverlays = true;
    bool m_showLayerDelta = true;
    std::int32_t m_minMaxMode = 0;
    std::vector<ChannelReportAxisItem> m_rowAxis;
    std::vector<ChannelReportAxisItem> m_columnAxis;
    std::int32_t m_defaultStatistics = kDefaultStatistics;
    bool m_doubleClickEnabled = true;
    std::int32_t m_doubleClickAction = 0;
    std::int32_t m_configOption = 1;
};
