#pragma once
// The column header above grids and lists: a generic control that keeps its items itself and
// draws each as the platform's header button. It reports clicks (press and release over one
// item), right clicks and divider drags (begin, track and end; a handler may veto begin or track
// to stop the drag) as UlvoWxHeaderEvent. The items scroll with a horizontal offset.
#include "ulvo_string.h"

#include <wx/control.h>
#include <wx/event.h>
#include <wx/font.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxImageList;

enum UlvoWxHeaderSort : int
{
    UlvoWxHeaderSortNone = 0,
    UlvoWxHeaderSortUp = 1,
    UlvoWxHeaderSortDown = 2,
};

struct UlvoWxHeaderItemAttributes
{
    wxColour textColour;
    wxColour backgroundColour;
    wxFont font;
};

class UlvoWxHeaderItem : public wxObject
{
public:
    // Which fields an item carries into or out of the control.
    enum : std::uint32_t
    {
        kMaskState = 0x01,
        kMaskText = 0x02,
        kMaskImage = 0x04,
        kMaskFormat = 0x40,
    };
    enum : int
    {
        kFormatLeft = 0,
        kFormatRight = 1,
        kFormatCentre = 2,
        kFormatUnknown = -1,
    };
    // State bit: drawn focused.
    static constexpr std::uint32_t kStateFocused = 0x01;

    UlvoWxHeaderItem() = default;
    UlvoWxHeaderItem(const UlvoWxHeaderItem& other);
    UlvoWxHeaderItem& operator=(const UlvoWxHeaderItem& other);
    ~UlvoWxHeaderItem() override;

    // Made on first use.
    UlvoWxHeaderItemAttributes& attributes();
    bool hasAttributes() const { return m_attributes != nullptr; }
    const UlvoWxHeaderItemAttributes* attributesIfAny() const { return m_attributes.get(); }

    std::uint32_t mask = 0;
    // Carried unchanged for the owner.
    std::uint64_t data[2] = {0, 0};
    std::uint32_t state = 0;
    ulvo::String text;
    // Into the control's image list; -1 for none.
    int image = 0;
    int format = kFormatCentre;
    // Pixels; read from the control and set by track events, never applied by SetItem.
    int width = 0;
    UlvoWxHeaderSort sort = UlvoWxHeaderSortNone;

private:
    std::unique_ptr<UlvoWxHeaderItemAttributes> m_attributes;

    wxDECLARE_DYNAMIC_CLASS(UlvoWxHeaderItem);
};

class UlvoWxHeaderEvent : public wxNotifyEvent
{
public:
    explicit UlvoWxHeaderEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    UlvoWxHeaderEvent(const UlvoWxHeaderEvent& other) = default;

    wxEvent* Clone() const override { return new UlvoWxHeaderEvent(*this); }

    int reserved[2] = {0, 0};
    // -1 when no column applies.
    int column = 0;
    // Client coordinates; filled for right clicks.
    wxPoint position{0, 0};
    // During track events the width holds the width being tracked.
    UlvoWxHeaderItem item;

    wxDECLARE_DYNAMIC_CLASS(UlvoWxHeaderEvent);
};

wxDECLARE_EVENT(ulvoEVT_HEADER_CLICK, UlvoWxHeaderEvent);
wxDECLARE_EVENT(ulvoEVT_HEADER_RIGHT_CLICK, UlvoWxHeaderEvent);
wxDECLARE_EVENT(ulvoEVT_HEADER_BEGIN_TRACK, UlvoWxHeaderEvent);
wxDECLARE_EVENT(ulvoEVT_HEADER_TRACK, UlvoWxHeaderEvent);
wxDECLARE_EVENT(ulvoEVT_HEADER_END_TRACK, UlvoWxHeaderEvent);

class UlvoWxHeaderCtrl : public wxControl
{
public:
    // A new item's width.
    static constexpr int kInsertedWidth = 80;

    UlvoWxHeaderCtrl() = default;
    ~UlvoWxHeaderCtrl() override;

    // Spans the parent's client width at the platform's header height.
    bool Create(wxWindow* parent);

    void SetWindowStyleFlag(long style) override;
    wxVisualAttributes GetDefaultAttributes() const override;

    virtual void SetImageList(wxImageList* images);
    virtual int GetItemImage(int column) const;
    virtual bool SetItemImage(int column, int image);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    bool hasItem(int column) const { return column >= 0 && column < GetItemCount(); }
    // The new index, or -1.
    int InsertItem(int position, const UlvoWxHeaderItem& item);
    // Left-aligned.
    int InsertTextItem(int position, const ulvo::String& text);
    bool SetItem(int column, const UlvoWxHeaderItem& item);
    // Fills the fields the item's mask names, and the width.
    bool GetItem(int column, UlvoWxHeaderItem& item) const;
    bool SetItemText(int column, const ulvo::String& text);
    // 0 for a column the control lacks.
    int GetItemWidth(int column) const;
    bool SetItemWidth(int column, int width);
    UlvoWxHeaderSort GetItemSort(int column) const;
    bool SetItemSort(int column, UlvoWxHeaderSort sort);
    bool DeleteItem(int column);
    void DeleteFirstItem() { DeleteItem(0); }

    // The items move left by x pixels.
    void SetScrollOffset(int x);
    // 0 or negative.
    int scrollOffset() const { return m_offset; }
    // Client coordinates, the offset applied; empty for a column the control lacks.
    wxRect itemRect(int column) const;
    // The first item whose rectangle holds the point, or -1.
    int hitTest(const wxPoint& point) const;
    // The item whose right edge lies within reach of the point, or -1.
    int dividerAt(const wxPoint& point) const;
    int pressedItem() const { return m_pressed; }
    int trackedItem() const { return m_tracked; }

protected:
    wxSize DoGetBestSize() const override;
    // Repaints without the re-reading a derived Refresh may do.
    void repaint() { wxControl::Refresh(false); }

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onRightUp(wxMouseEvent& event);
    void onLeaveWindow(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    void drawItem(wxDC& dc, int column, const wxRect& rect);
    // True when no handler vetoed.
    bool sendEvent(wxEventType type, int column, const wxPoint& position);
    bool sendTrackEvent(wxEventType type, int width);
    void endTracking(int width);
    void releaseMouse();

    std::vector<UlvoWxHeaderItem> m_items;
    int m_offset = 0;
    int m_pressed = -1;
    int m_tracked = -1;
    int m_hot = -1;
    wxImageList* m_images = nullptr;
    bool m_ownsImages = false;

    wxDECLARE_DYNAMIC_CLASS(UlvoWxHeaderCtrl);
    wxDECLARE_EVENT_TABLE();
};
