#pragma once
// The "Outputs" page: every output channel of a KVT setup as a grid row with its rate, name,
// units, source, sample format, scaling, interpolation, display format and zero flag; rows are
// added, removed, moved, copied and pasted, and the setup's zero trigger sits in a bar above.
#include "kvt_channelgridpage.h"
#include "kvt_outputtraits.h"

#include "log_lcinterpolation.h"

#include "ulvo_gui_wx_taggedcolumnwidths.h"
#include "ulvo_unitid.h"

namespace ulvo::gui::wx
{
class Button;
class Label;
class Panel;
} // namespace ulvo::gui::wx

namespace ryn
{

class TextClipboard;

class SetupOutputsPage : public SetupChannelGridPage
{
public:
    using RowModel = ChannelRowModel<SetupOutputTraits>;

    explicit SetupOutputsPage(SetupEditor* editor);
    ~SetupOutputsPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }
    bool canCopy() override;
    bool canPaste() override;
    void copy() override;
    void paste() override;

    // A new output at the end, as the Add button makes it.
    LogChannelInfo::Ptr addOutput();
    // A new output moved up to the position (a negative one counts as 0).
    LogChannelInfo::Ptr insertOutput(int position);
    // "Channel " and one more than the largest number after it in a row name.
    ulvo::String nextChannelName() const;
    void onGridContextMenu();
    void updateZeroTriggerBar();
    void updateZeroTriggerLabel();
    void openZeroTriggerDialog();

    // The cell setters: the name goes to the edited row, every other value to the target rows
    // (the selected rows and the edited one).
    void setName(int row, const ulvo::String& name) { renameRow(m_rows, row, name); }
    void setRate(int row, const LogRate& rate);
    void setUnits(int row, const ulvo::units::UnitID& units);
    void setSource(int row, const LogChannelInfo::Ptr& source);
    void setSensor(int row, const ulvo::RCPtr<LogSensorInfo>& sensor);
    void setInterpolation(int row, LCInterpolation mode);
    void setFormat(int row, const ulvo::String& text);
    void copySampleFormat(int row);
    // The selected rows of the row model, sorted, and the edited row when it is not among them.
    std::vector<int> targetRows(int editedRow);
    // The row model's rows of the grid's selection, sorted and distinct.
    std::vector<int> selectedRows();

    // Tests replace the desktop clipboard.
    void setClipboard(TextClipboard& clipboard) { m_clipboard = &clipboard; }
    RowModel& rows() { return m_rows; }
    ulvo::gui::wx::Panel* zeroTriggerPanel() const { return m_zeroPanel; }
    ulvo::gui::wx::Label* zeroTriggerLabel() const { return m_zeroLabel; }
    ulvo::gui::wx::Button* zeroTriggerButton() const { return m_zeroButton; }

protected:
    ulvo::Model& rowModel() override { return m_rows; }

private:
    void buildZeroTriggerBar();
    void layoutPage();
    void connectControls();
    void updateButtons();
    void rebuildColumns();
    void writeTargets(int row, const std::function<void(LogChannelInfo&)>& write, bool updateStatus);
    void statusChanged();
    LogChannelInfo::Ptr appendNewOutput();
    void moveToPosition(int position);
    void removeSelected();
    void moveSelected(int direction);
    void onGridKey(wxKeyEvent& event);
    void pasteText(const ulvo::String& text);

    RowModel m_rows;
    ulvo::TaggedGridColumnWidths m_widths;
    ulvo::gui::wx::Panel* m_zeroPanel = nullptr;
    ulvo::gui::wx::Button* m_zeroButton = nullptr;
    ulvo::gui::wx::Label* m_zeroLabel = nullptr;
    TextClipboard* m_clipboard;
};

} // namespace ryn
