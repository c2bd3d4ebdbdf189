#pragma once
// "Logged Channels" and "Gauge Channels": the display logger's channels as a grid of check boxes,
// rows by display name and columns by source, each change written straight into the channel list.
#include "px10pages_channelmodel.h"
#include "px10pages_page.h"

#include "ulvo_standarditemmodel.h"

namespace ulvo::gui::wx
{
class Button;
class GridAxisGridAdapter;
class HeaderView;
class HeaderViewGridAdapter;
class ModelGrid;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupPX10ChannelGridPage : public SetupPX10Page
{
public:
    ~SetupPX10ChannelGridPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_model.rowCount(); }

    SetupPX10ChannelModel& model() { return m_model; }
    ulvo::gui::wx::ModelGrid* grid() const { return m_grid; }
    ulvo::gui::wx::GridAxisGridAdapter* rowHeader() const { return m_rowHeader; }
    ulvo::gui::wx::HeaderView* columnHeader() const;
    ulvo::gui::wx::HeaderView* corner() const { return m_corner; }

    virtual void onColumnClicked(int column);
    void onCornerResized(int column, int width);

protected:
    SetupPX10ChannelGridPage(SetupEditor* editor, const char* title);
    // The box with the grid, then the column goes in as the page's sizer.
    void placeGrid(wxWindow* below);
    // One output of the setup into the model.
    virtual void addOutput(LegacySetup& setup, const ulvo::String& name) = 0;
    virtual void finishFill() {}
    // The check marks into the channel entries' flags.
    virtual void storeFlags(LegacySetup& setup) = 0;
    void onChannelsChanged();

    SetupPX10ChannelModel m_model;

private:
    ulvo::StandardItemModel m_cornerModel;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    ulvo::gui::wx::GridAxisGridAdapter* m_rowHeader = nullptr;
    ulvo::gui::wx::HeaderViewGridAdapter* m_columnHeader = nullptr;
    ulvo::gui::wx::HeaderView* m_corner = nullptr;
    wxSizer* m_box = nullptr;
};

class SetupPX10Channels : public SetupPX10ChannelGridPage
{
public:
    explicit SetupPX10Channels(SetupEditor* editor);

    ulvo::gui::wx::Button* infoButton() const { return m_info; }
    // Leaves the text as it is when the setup is no display-logger setup.
    void buildConfigurationReport(ulvo::String& out);
    void showChannelInfo();

private:
    void addOutput(LegacySetup& setup, const ulvo::String& name) override;
    void storeFlags(LegacySetup& setup) override;

    ulvo::gui::wx::Button* m_info = nullptr;
};

class SetupPX10GaugeChannels : public SetupPX10ChannelGridPage
{
public:
    explicit SetupPX10GaugeChannels(SetupEditor* editor);

    void onColumnClicked(int column) override;

private:
    void addOutput(LegacySetup& setup, const ulvo::String& name) override;
    void finishFill() override { m_model.makeExclusive(); }
    void storeFlags(LegacySetup& setup) override;
};

} // namespace ryn
