#pragma once
// An ordered list of channel names, the user's priority order: added through the channel
// selection dialog, removed, and moved up and down. Names the main log cannot use are greyed.
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_panel.h"

#include <vector>

namespace ulvo::gui::wx
{
class Button;
class ModelGridAuto;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogContext;

class ChannelNameTraits : public ulvo::ModelTraits<ulvo::String>
{
public:
    ChannelNameTraits()
    {
        addColumn(ulvo::translate("Channel")).textFunction = [](const ulvo::String& name) { return name; };
    }
    ulvo::String getDisplayText(const ulvo::String& name, int) const override { return name; }
};

using ChannelNameListModel = ulvo::DequeModel<ulvo::String, ChannelNameTraits>;

class ChannelListCellRenderer
    : public ulvo::gui::wx::TemplateGridCellRenderer<ulvo::gui::wx::BasicGridCellRenderPolicy>
{
public:
    explicit ChannelListCellRenderer(LogContext* context) : m_context(context) {}

    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;
    wxSize bestSize(ulvo::gui::wx::GridCellRenderInfo& info) override;
    // In the channel list, in the main log, and not a distance channel.
    bool isUsable(const ulvo::String& name) const;

private:
    LogContext* m_context;
};

class ChannelListPicker : public ulvo::gui::wx::Panel
{
public:
    ChannelListPicker(wxWindow* parent, LogContext* context);
    ~ChannelListPicker() override;

    void setChannels(const std::vector<ulvo::String>& names);
    void channels(std::vector<ulvo::String>& out) const;

    void addChannels();
    // Inserts before the first selected row, else appends; a block keeps its order.
    void insertNames(const std::vector<ulvo::String>& names);
    void removeSelected();
    void moveSelectedUp();
    void moveSelectedDown();

    ulvo::gui::wx::ModelGridAuto& grid() { return *m_grid; }
    ChannelNameListModel& model() { return m_model; }

private:
    LogContext* m_context;
    ChannelNameListModel m_model;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_add = nullptr;
    ulvo::gui::wx::Button* m_remove = nullptr;
    ulvo::gui::wx::Button* m_up = nullptr;
    ulvo::gui::wx::Button* m_down = nullptr;
};

} // namespace ryn
