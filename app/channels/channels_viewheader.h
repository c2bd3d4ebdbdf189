#pragma once
// The channel list's column header: the name column shows the sort mode, each layer column its
// layer's picture and a delta sign while the list shows differences. It is a one-row grid of its
// own, kept in step with the list's columns and horizontal scroll.
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridheader.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"
#include "ulvo_stringarg.h"

class ChannelsView;

class ChannelsViewHeader : public ulvo::gui::wx::AbstractGrid
{
public:
    ChannelsViewHeader(ChannelsView* view, wxWindow* parent);

    ulvo::String cellText(int row, int column) const override;
    ulvo::String cellToolTip(int row, int column) const override;
    void drawCell(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;

    // The list's horizontal scroll in pixels; the header draws shifted by it.
    void setScrollOffset(int pixels);
    int scrollOffset() const { return m_scrollOffset; }
    // Follows the list model's column count.
    void syncColumnCount();
    // The view calls it before its model goes: the header, a child window, outlives the model.
    void stopFollowingModel();
    // The list's scroll bars serve the header too.
    void SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh = true) override;

    ulvo::Signal<int> columnClicked;

protected:
    // The cell under the pointer takes the hover colours.
    void onCellEnter(ulvo::gui::wx::GridCellEvent& event) override;
    void onCellLeave(ulvo::gui::wx::GridCellEvent& event) override;
    wxSize DoGetBestSize() const override;

private:
    wxBitmap columnIcon(int column) const;

    ChannelsView* m_view;
    ulvo::gui::wx::SmartColour m_background{"Preferences/GridHeaderBackground"};
    ulvo::gui::wx::SmartColour m_line{"Preferences/GridHeaderLine"};
    ulvo::gui::wx::SmartColour m_text{"Preferences/GridHeaderText"};
    ulvo::gui::wx::SmartColour m_hoverBackground{"Preferences/GridHeaderHoverBackground"};
    ulvo::gui::wx::SmartColour m_hoverText{"Preferences/GridHeaderHoverText"};
    int m_scrollOffset = 0;
};

// Hands the header to the list's grid, which owns this adapter through a counted reference.
class ChannelsViewHeaderAdapter : public ulvo::gui::wx::GridHeader
{
public:
    explicit ChannelsViewHeaderAdapter(ChannelsViewHeader* header) : m_header(header) {}

    wxWindow* window() const override;
    void setGridModel(ulvo::Model*) override {}
    int orientation() const override;
    wxSize headerSize() const override;
    int itemCount() const override;
    void setItemSize(int index, float size) override;
    void setUniformItemSize(float size) override;
    void setHeaderRect(const wxRect& rect) override;
    void setScrollOffset(int pixels) override;

private:
    ChannelsViewHeader* m_header;
};
