/*
 * Holds a reference to the ChannelReportView it configures and owns the channel rows and their
 * editor, while its controls are kept as plain pointers. ChannelReportView::configure() creates
 * the dialog; the view calls reloadChannels() after loading, after a drop and when
 * setChannelNames() changed the list, so that the rows follow changes made outside the dialog. The
 * header arrangement passes between two item grids and vectors of ChannelReportAxisItem through
 * readList() and fillList().
 */
#pragma once
// "Configure Channel Report": the double-click action, the time ranges and the minimum and
// maximum marking, layers and limits, the arrangement of the header levels on rows and columns,
// and the channels with their statistics; every change goes to the view or its model at once.
#include "reports_channellist.h"
#include "reports_configframe.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"

#include <memory>

class ChannelReportView;

namespace ulvo::gui::wx
{
class DragDropEvent;
class StandardItemGrid;
} // namespace ulvo::gui::wx

class ChannelReportConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // The values index m_format, so they must stay gapless from 0, with FormatButtonCount last:
    // RowUp is 0, ColumnDown is 6 and the count is 7, the size of the array.
    enum FormatButton
    {
        RowUp,
        RowDown,
        ColumnToRows,
        RowToColumns,
        Swap,
        ColumnUp,
        ColumnDown,
        FormatButtonCount,
    };

    // The dialog stores the reference, not a copy or a guarded pointer, so it must not use the
    // view once that is gone; the view's destructor destroys the dialog for this reason.
    explicit ChannelReportConfigDialog(ChannelReportView& view);
    ~ChannelReportConfigDialog() override;

    ChannelReportView& view() const { return m_view; }
    // The view passes its own flag here right after creating the dialog.
    void setChannelListEditable(bool editable);
    bool channelListEditable() const { return m_editable; }

    // The channel rows.
    void reloadChannels();
    void commitChannels();
    void addChannel(const ulvo::String& name);
    void onAddChannels();
    void onRemoveChannels();
    void onHeaderClicked(int column);
    void onCellPressed(int row, int column);
    void setChannelName(int row, const ulvo::String& name);
    void cancelNameEdit();
    void onDragOver(ulvo::gui::wx::DragDropEvent& event);
    void onDrop(ulvo::gui::wx::DragDropEvent& event);
    void autoSizeChannelColumns();

    // The arrangement.
    void fillAxisLists();
    void commitAxes();
    void moveEntries(ulvo::gui::wx::StandardItemGrid& list, int direction);
    void transfer(ulvo::gui::wx::StandardItemGrid& from, ulvo::gui::wx::StandardItemGrid& to);
    void swapRowsAndColumns();
    static std::vector<ChannelReportAxisItem> readList(ulvo::gui::wx::StandardItemGrid& list);
    static void fillList(ulvo::gui::wx::StandardItemGrid& list,
                         const std::vector<ChannelReportAxisItem>& items);

    ReportConfigFrame& frame() { return *m_frame; }
    ReportDClickSection& dclick() { return *m_dclick; }
    ulvo::gui::wx::DataBoundComboBox<ReportTimeFilter>* range() const { return m_range; }
    ulvo::gui::wx::DataBoundComboBox<ChannelReportMinMaxMode>* minMax() const { return m_minMax; }
    ulvo::gui::wx::CheckBox* layers() const { return m_layers; }
    ulvo::gui::wx::CheckBox* layerDelta() const { return m_layerDelta; }
    ulvo::gui::wx::CheckBox* inAndOut() const { return m_inAndOut; }
    ulvo::gui::wx::CheckBox* limits() const { return m_limits; }
    // Dereferences the pointer without a test, as columnsList() does, so the grids must have been
    // built before either is called.
    ulvo::gui::wx::StandardItemGrid& rowsList() const { return *m_rowsList; }
    ulvo::gui::wx::StandardItemGrid& columnsList() const { return *m_columnsList; }
    // Unchecked index: FormatButtonCount itself is one past the last button and must not be
    // passed.
    ulvo::gui::wx::Button* formatButton(FormatButton which) const { return m_format[which]; }
    ulvo::gui::wx::GenericModelEditor& channelEditor() { return m_editor; }
    ChannelReportChannelRows& channelRows() { return m_rows; }

private:
    wxSizer* buildOptions(wxWindow* page);
    wxSizer* buildFormat(wxWindow* page);
    wxSizer* buildChannels(wxWindow* page);
    void connectControls();
    void onClose(wxCloseEvent& event);

    ChannelReportView& m_view;
    // Declared before m_editor, so the editor is destroyed first and the rows are still there
    // while it goes.
    ChannelReportChannelRows m_rows;
    ulvo::gui::wx::GenericModelEditor m_editor;
    bool m_editable = true;
    std::unique_ptr<ReportConfigFrame> m_frame;
    std::unique_ptr<ReportDClickSection> m_dclick;
    // These control pointers own nothing. They start as null, and the accessors that return
    // pointers pass that null on.
    ulvo::gui::wx::DataBoundComboBox<ReportTimeFilter>* m_range = nullptr;
    ulvo::gui::wx::DataBoundComboBox<ChannelReportMinMaxMode>* m_minMax = nullptr;
    ulvo::gui::wx::CheckBox* m_layers = nullptr;
    ulvo::gui::wx::CheckBox* m_layerDelta = nullptr;
    ulvo::gui::wx::CheckBox* m_inAndOut = nullptr;
    ulvo::gui::wx::CheckBox* m_limits = nullptr;
    ulvo::gui::wx::StandardItemGrid* m_rowsList = nullptr;
    ulvo::gui::wx::StandardItemGrid* m_columnsList = nullptr;
    std::array<ulvo::gui::wx::Button*, FormatButtonCount> m_format{};
};

// "Lap" for the group kind, else the kind's text.
ulvo::String channelReportAxisDisplayName(ChannelReportAxis kind);
