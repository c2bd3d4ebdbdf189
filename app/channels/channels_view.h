#pragma once
// The dockable channel list: every channel's value at the shared cursor, one column per layer,
// under optional time and distance rows. Header clicks cycle the name sort and pick the layer
// that the others show their differences to.
#include "channellist_viewmodel.h"

#include "workspace_apppanel.h"
#include "workspace_singleton.h"

#include "ulvo_refcount.h"

namespace ulvo::gui::wx
{
class HeaderViewGridAdapter;
class ModelGrid;
struct GridCellRenderInfo;
} // namespace ulvo::gui::wx

class ChannelViewCellRenderer;

class ChannelsView : public AppPanel
{
public:
    explicit ChannelsView(wxWindow* parent);
    ~ChannelsView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;

    // Text, alarm background and such for one cell, as the renderer draws it.
    void fillCell(ulvo::gui::wx::GridCellRenderInfo& info);
    void onHeaderClick(int column);
    // The column's header: the layer's name, with a delta sign while it shows differences.
    ulvo::String headerText(int column) const;
    // The channel names among the selected rows.
    std::vector<ulvo::String> selectedChannelNames() const;
    void showChannelProperties();

    bool showAlarms() const { return m_showAlarms; }
    void setShowAlarms(bool flag);
    void setShowAll(bool flag);
    void setSortMode(int mode);
    void setChannelList(const std::vector<ulvo::String>& names);
    void setMaxLayerColumns(int count);
    void setTimePrecision(int decimals);
    void setDistancePrecision(int decimals);
    void setShowRawValues(bool flag);
    void setShowRawHex(bool flag);
    void setShowCursorDetails(bool flag);
    void setShowDetail(int kind, bool flag);

    ryn::ChannelViewModel& model() { return m_model; }
    ulvo::gui::wx::ModelGrid* grid() const { return m_grid; }

private:
    void markModified();
    void refreshHeader();
    void announceChannel(int row);

    ryn::ChannelViewModel m_model;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    ulvo::gui::wx::HeaderViewGridAdapter* m_header = nullptr;
    ulvo::RCPtr<ChannelViewCellRenderer> m_renderer;
    bool m_showAlarms = true;
};

// The one channel list of the main frame, moved under whichever pane shows it.
class ChannelsViewDocked : public ChannelsView, public AppPanelSingletonMixin<ChannelsViewDocked>
{
public:
    explicit ChannelsViewDocked(wxWindow* parent) : ChannelsView(parent) {}
};

// "ChannelsView" and "ChannelsViewDocked" for layouts; start-up calls it once.
void registerChannelListTypes();
