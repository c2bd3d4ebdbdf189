#pragma once
// The dockable channel list: every channel's value at the shared cursor, one column per layer,
// under optional time and distance rows. Header clicks cycle the name sort and pick the layer
// that the others show their differences to.
#include "channellist_viewmodel.h"

#include "workspace_apppanel.h"
#include "workspace_singleton.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_refcount.h"

#include <memory>
#include <optional>

class ChannelsViewHeader;

namespace ulvo::gui::wx
{
class ModelGrid;
struct GridCellRenderInfo;
} // namespace ulvo::gui::wx

namespace ulvo::gui::wx
{
class NameListClipboardData;
}

class ChannelViewCellRenderer;
class ChannelsViewConfigDialog;
class DragFrame;

class ChannelsView : public AppPanel, public ulvo::gui::wx::IDragSource, public ulvo::gui::wx::IDragHandler
{
public:
    // The drag image shows at most this many names; the drag carries all of them.
    static constexpr int kMaxDragImageRows = 32;

    explicit ChannelsView(wxWindow* parent);
    ~ChannelsView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    // Opens the one configuration dialog of the view beside it.
    void configure() override;
    ChannelsViewConfigDialog* configDialog() const;

    // Text, alarm background and such for one cell, as the renderer draws it.
    void fillCell(ulvo::gui::wx::GridCellRenderInfo& info);
    void onHeaderClick(int column);
    // The column's header: the layer's name, with a delta sign while it shows differences.
    ulvo::String headerText(int column) const;
    // The channel names among the selected rows.
    std::vector<ulvo::String> selectedChannelNames() const;
    void showChannelProperties();
    // The grid rows selected, in order.
    std::vector<int> selectedRows() const;
    // The channel of the first selected row; empty for a detail row or none.
    ulvo::String subjectChannel() const;
    // The main log's value of the channel at the main layer's cursor, converted to its units or
    // not; none when there is no number there.
    std::optional<double> valueAtCursor(const ulvo::String& name, bool converted) const;
    // One row selected, a project whose main log has the subject channel.
    bool hasSingleChannelBlock() const;
    void newZeroOffsetChannel();
    void newAdjustmentChannel();
    void removeAdjustmentChannel();
    // Units, view range, alarms (shifted by the new channel's offset) and decimals of the base.
    void copyDisplaySettings(const ulvo::String& baseName, const ulvo::String& newName);

    // Dragging the selected channels' names out of the list.
    void beginDrag(int button, const wxPoint& screenStart);
    wxDataObject* dataObject() override;
    void dragDone(bool) override {}
    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    using AppPanel::drop;
    // The names of the drag that runs or ran last; none when it started nothing.
    const ulvo::gui::wx::NameListClipboardData* dragData() const { return m_dragData.get(); }
    // The image of the dragged rows: as wide as the widest, at most kMaxDragImageRows high.
    wxBitmap dragImage(const std::vector<int>& rows);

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
    const ryn::ChannelViewModel& model() const { return m_model; }
    ulvo::gui::wx::ModelGrid* grid() const { return m_grid; }
    ChannelsViewHeader* header() const { return m_header; }

private:
    void markModified();
    void refreshConfigDialog();
    void announceChannel(int row);
    // Adds the definition to the project, lists it behind the base and gives it the base's looks.
    void addAdjustment(const ryn::LogChannelInfoPtr& definition, const ulvo::String& baseName);
    // A name no channel and no adjustment definition (still compiling) has.
    ulvo::String freeAdjustmentName(const ulvo::String& base, const ulvo::String& suffix) const;
    // Copies the looks of bases whose adjustment channels the log files have made by now.
    void copyPendingDisplaySettings();
    // Widens the name column to the longest listed name, up to a limit, until the user or a
    // restored layout has chosen its width.
    void fitNameColumn();
    // The names give way to the layer columns, down to a layer column's width, so that a layer
    // added after the pane was made shows beside them; cut names read whole in the tool-tip.
    void fitNamesBesideLayers();

    ryn::ChannelViewModel m_model;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    ChannelsViewHeader* m_header = nullptr;
    ulvo::RCPtr<ChannelViewCellRenderer> m_renderer;
    bool m_showAlarms = true;
    ulvo::GuardedPtr<ChannelsViewConfigDialog> m_configDialog;
    std::unique_ptr<ulvo::gui::wx::NameListClipboardData> m_dragData;
    // (base, new) pairs whose new channel the log files compile later.
    std::vector<std::pair<ulvo::String, ulvo::String>> m_pendingDisplayCopies;
    bool m_nameWidthChosen = false;
    bool m_fittingNames = false;
    int m_fittedRows = -1;
    int m_fittedColumns = -1;
    // What the longest name needs, up to the limit.
    int m_namesWidth = 0;
};

// The one channel list of the main frame, moved under whichever pane shows it.
class ChannelsViewDocked : public ChannelsView, public AppPanelSingletonMixin<ChannelsViewDocked>
{
public:
    explicit ChannelsViewDocked(wxWindow* parent) : ChannelsView(parent) {}
};

// "ChannelsView" and "ChannelsViewDocked" for layouts, and the channel list of the add-view menus;
// start-up calls it once.
void registerChannelListTypes();
