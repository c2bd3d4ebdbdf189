#pragma once
// The check list of maths channel definitions the user picks from when maths channels are
// imported or exported, and the dialog around it with its three-state "Select All".
#include "log_channel.h"
#include "log_channelinfo.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_signal.h"

#include <wx/panel.h>

#include <vector>

namespace ulvo::gui::wx
{
class CheckBox;
class ModelGrid;
} // namespace ulvo::gui::wx

namespace ryn
{

struct MathChannelListItem
{
    LogChannelInfoPtr definition;
    bool selected = true;
};

// 0 "Selected" (a check box), 1 "Name", 2 "Script".
class MathChannelListTraits : public ulvo::ModelTraits<MathChannelListItem>
{
public:
    MathChannelListTraits();
    ulvo::String getDisplayText(const MathChannelListItem& row, int column) const override;
};

using MathChannelListModel = ulvo::DequeModel<MathChannelListItem, MathChannelListTraits>;

class MathChannelSelectPanel : public wxPanel
{
public:
    explicit MathChannelSelectPanel(wxWindow* parent);
    ~MathChannelSelectPanel() override;

    void setChannels(const std::vector<LogChannelInfoPtr>& channels);
    void selectedChannels(std::vector<LogChannelInfoPtr>& out) const;
    int rowCount() const { return m_model.count(); }
    int selectedCount() const;
    void selectAll();
    void selectNone();
    // Selects every row unless all are, then clears them.
    void toggleAll();
    void toggleRow(int row);

    MathChannelListModel& model() { return m_model; }
    ulvo::gui::wx::ModelGrid& grid() { return *m_grid; }

    ulvo::Signal0 changed;

private:
    void fitColumns();
    void fitLastColumn(int least);

    MathChannelListModel m_model;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    struct Receiver : ulvo::GuardedObject
    {
    } m_receiver;
};

class MathImportExportDialog : public ulvo::gui::wx::Dialog
{
public:
    MathImportExportDialog(wxWindow* parent, const ulvo::String& title);

    MathChannelSelectPanel& panel() { return *m_panel; }
    ulvo::gui::wx::CheckBox& selectAllBox() { return *m_selectAll; }

private:
    void updateSelectAll();

    MathChannelSelectPanel* m_panel = nullptr;
    ulvo::gui::wx::CheckBox* m_selectAll = nullptr;
};

} // namespace ryn
