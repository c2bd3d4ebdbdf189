/*
 * Keeps a row of header items in a vector, draws them with the native renderer and turns mouse
 * input into header events. Positions are not stored: drawing and hit testing add up the widths
 * from the left, starting at the scroll offset. A left press starts either a divider drag, held in
 * m_tracked, or a possible click, held in m_pressed, and motion and release act on whichever is
 * set. During a drag the new width is stored before handlers hear of it.
 */
#include "ulvo_gui_wx_headerctrl.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_logging.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

wxIMPLEMENT_DYNAMIC_CLASS(UlvoWxHeaderItem, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(UlvoWxHeaderEvent, wxNotifyEvent);
wxIMPLEMENT_DYNAMIC_CLASS(UlvoWxHeaderCtrl, wxControl);

wxDEFINE_EVENT(ulvoEVT_HEADER_CLICK, UlvoWxHeaderEvent);
wxDEFINE_EVENT(ulvoEVT_HEADER_RIGHT_CLICK, UlvoWxHeaderEvent);
wxDEFINE_EVENT(ulvoEVT_HEADER_BEGIN_TRACK, UlvoWxHeaderEvent);
wxDEFINE_EVENT(ulvoEVT_HEADER_TRACK, UlvoWxHeaderEvent);
wxDEFINE_EVENT(ulvoEVT_HEADER_END_TRACK, UlvoWxHeaderEvent);

wxBEGIN_EVENT_TABLE(UlvoWxHeaderCtrl, wxControl) EVT_PAINT(UlvoWxHeaderCtrl::onPaint)
    EVT_ERASE_BACKGROUND(UlvoWxHeaderCtrl::onEraseBackground) EVT_LEFT_DOWN(UlvoWxHeaderCtrl::onLeftDown)
        EVT_LEFT_UP(UlvoWxHeaderCtrl::onLeftUp) EVT_MOTION(UlvoWxHeaderCtrl::onMotion)
            EVT_RIGHT_UP(UlvoWxHeaderCtrl::onRightUp) EVT_LEAVE_WINDOW(UlvoWxHeaderCtrl::onLeaveWindow)
                EVT_MOUSE_CAPTURE_LOST(UlvoWxHeaderCtrl::onCaptureLost) wxEND_EVENT_TABLE()

                    namespace
{

    // How far from a divider a press still grabs it, in design pixels.
    constexpr unsigned kDividerReach = 4;

    int labelAlignment(int format)
    {
        switch (format)
        {
        case UlvoWxHeaderItem::kFormatRight:
            return wxALIGN_RIGHT;
        case UlvoWxHeaderItem::kFormatCentre:
            return wxALIGN_CENTRE;
        default:
            return wxALIGN_LEFT;
        }
    }

    wxHeaderSortIconType sortIcon(UlvoWxHeaderSort sort)
    {
        switch (sort)
        {
        case UlvoWxHeaderSortUp:
            return wxHDR_SORT_ICON_UP;
        case UlvoWxHeaderSortDown:
            return wxHDR_SORT_ICON_DOWN;
        default:
            return wxHDR_SORT_ICON_NONE;
        }
    }

} // namespace

// The attributes sit behind a unique_ptr, so they are copied in depth here; each copy of an item,
// such as the one inside an event, has its own set.
UlvoWxHeaderItem::UlvoWxHeaderItem(const UlvoWxHeaderItem& other)
    : wxObject(), mask(other.mask), state(other.state), text(other.text), image(other.image),
      format(other.format), width(other.width), sort(other.sort)
{
    std::copy(std::begin(other.data), std::end(other.data), std::begin(data));
    if (other.m_attributes)
        m_attributes = std::make_unique<UlvoWxHeaderItemAttributes>(*other.m_attributes);
}

UlvoWxHeaderItem& UlvoWxHeaderItem::operator=(const UlvoWxHeaderItem& other)
{
    if (this != &other)
    {
        // Building the copy first means that a failed allocation of the attributes leaves this
        // item as it was. Moving the pointer over also drops old attributes when the source has
        // none.
        UlvoWxHeaderItem copy(other);
        mask = copy.mask;
        std::copy(std::begin(copy.data), std::end(copy.data), std::begin(data));
        state = copy.state;
        text = copy.text;
        image = copy.image;
        format = copy.format;
        width = copy.width;
        sort = copy.sort;
        m_attributes = std::move(copy.m_attributes);
    }
    return *this;
}

UlvoWxHeaderItem::~UlvoWxHeaderItem() = default;

UlvoWxHeaderItemAttributes& UlvoWxHeaderItem::attributes()
{
    if (!m_attributes)
        m_attributes = std::make_unique<UlvoWxHeaderItemAttributes>();
    return *m_attributes;
}

UlvoWxHeaderCtrl::~UlvoWxHeaderCtrl()
{
    if (m_ownsImages)
        delete m_images;
}

bool UlvoWxHeaderCtrl::Create(wxWindow* parent)
{
    if (!wxControl::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                           wxDefaultValidator, "headerCtrl"))
        return false;
    const int height = wxRendererNative::Get().GetHeaderButtonHeight(this);
    SetSize(0, 0, parent->GetClientSize().x, height);
    return true;
}

void UlvoWxHeaderCtrl::SetWindowStyleFlag(long style)
{
    if (style == GetWindowStyleFlag())
        return;
    wxControl::SetWindowStyleFlag(style);
    repaint();
}

wxVisualAttributes UlvoWxHeaderCtrl::GetDefaultAttributes() const
{
    wxVisualAttributes attributes;
    attributes.font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return attributes;
}

// The list is borrowed: with the flag cleared the destructor leaves it alone, so it must live as
// long as drawItem may use it. A null pointer turns images off.
void UlvoWxHeaderCtrl::SetImageList(wxImageList* images)
{
    if (m_ownsImages)
        delete m_images;
    m_ownsImages = false;
    m_images = images;
    repaint();
}

int UlvoWxHeaderCtrl::GetItemImage(int column) const
{
    UlvoWxHeaderItem item;
    item.mask = UlvoWxHeaderItem::kMaskImage;
    return GetItem(column, item) ? item.image : -1;
}

bool UlvoWxHeaderCtrl::SetItemImage(int column, int image)
{
    if (!hasItem(column))
        return false;
    m_items[column].image = image;
    repaint();
    return true;
}

// The item is copied whatever its mask says, but its width is replaced by kInsertedWidth. A
// position past the end appends: with 3 items, position 9 becomes index 3. A negative position is
// logged and refused.
int UlvoWxHeaderCtrl::InsertItem(int position, const UlvoWxHeaderItem& item)
{
    if (position < 0)
    {
        if (ulvo::logging::Logger* logger = ulvo::logging::logger())
            logger->write(
                ulvo::logging::Level::Debug,
                ulvo::String(wxString::Format("ulvo_gui_wx_headerctrl: UlvoWxHeaderCtrl::InsertItem: "
                                              "Failed to insert the item '%s' into header control!",
                                              item.text.wc_str())));
        return -1;
    }
    const int index = std::min(position, GetItemCount());
    UlvoWxHeaderItem inserted(item);
    inserted.width = kInsertedWidth;
    m_items.insert(m_items.begin() + index, inserted);
    repaint();
    return index;
}

int UlvoWxHeaderCtrl::InsertTextItem(int position, const ulvo::String& text)
{
    UlvoWxHeaderItem item;
    item.mask = UlvoWxHeaderItem::kMaskText | UlvoWxHeaderItem::kMaskFormat;
    item.text = text;
    item.format = UlvoWxHeaderItem::kFormatLeft;
    return InsertItem(position, item);
}

// The mask governs state, text, image and format only. The sort mark is applied every time, so an
// item left at its default clears the arrow. Attributes are copied when the source has them, but
// never removed.
bool UlvoWxHeaderCtrl::SetItem(int column, const UlvoWxHeaderItem& item)
{
    if (!hasItem(column))
        return false;
    UlvoWxHeaderItem& target = m_items[column];
    if (item.mask & UlvoWxHeaderItem::kMaskState)
        target.state = item.state;
    if (item.mask & UlvoWxHeaderItem::kMaskText)
        target.text = item.text;
    if (item.mask & UlvoWxHeaderItem::kMaskImage)
        target.image = item.image;
    if (item.mask & UlvoWxHeaderItem::kMaskFormat)
        target.format = item.format;
    target.sort = item.sort;
    if (const UlvoWxHeaderItemAttributes* attributes = item.attributesIfAny())
        target.attributes() = *attributes;
    repaint();
    return true;
}

// The caller sets the mask before the call. Fields it does not name keep what the item held, and
// the sort mark, data and attributes are not filled in.
bool UlvoWxHeaderCtrl::GetItem(int column, UlvoWxHeaderItem& item) const
{
    if (!hasItem(column))
        return false;
    const UlvoWxHeaderItem& source = m_items[column];
    item.width = source.width;
    if (item.mask & UlvoWxHeaderItem::kMaskState)
        item.state = source.state;
    if (item.mask & UlvoWxHeaderItem::kMaskText)
        item.text = source.text;
    if (item.mask & UlvoWxHeaderItem::kMaskImage)
        item.image = source.image;
    if (item.mask & UlvoWxHeaderItem::kMaskFormat)
        item.format = source.format;
    return true;
}

bool UlvoWxHeaderCtrl::SetItemText(int column, const ulvo::String& text)
{
    if (!hasItem(column))
        return false;
    if (m_items[column].text != text)
    {
        m_items[column].text = text;
        repaint();
    }
    return true;
}

int UlvoWxHeaderCtrl::GetItemWidth(int column) const
{
    return hasItem(column) ? m_items[column].width : 0;
}

bool UlvoWxHeaderCtrl::SetItemWidth(int column, int width)
{
    if (!hasItem(column))
        return false;
    // With no negative widths, the running sums in itemRect and hitTest never step back.
    m_items[column].width = std::max(width, 0);
    repaint();
    return true;
}

UlvoWxHeaderSort UlvoWxHeaderCtrl::GetItemSort(int column) const
{
    return hasItem(column) ? m_items[column].sort : UlvoWxHeaderSortNone;
}

bool UlvoWxHeaderCtrl::SetItemSort(int column, UlvoWxHeaderSort sort)
{
    if (!hasItem(column))
        return false;
    m_items[column].sort = sort;
    repaint();
    return true;
}

bool UlvoWxHeaderCtrl::DeleteItem(int column)
{
    if (!hasItem(column))
        return false;
    m_items.erase(m_items.begin() + column);
    // An index past the new end would make later code read beyond the vector. The hot item is
    // forgotten in every case, because items may have moved under the pointer; a later motion
    // finds it again.
    if (m_tracked >= GetItemCount())
        m_tracked = -1;
    if (m_pressed >= GetItemCount())
        m_pressed = -1;
    m_hot = -1;
    repaint();
    return true;
}

void UlvoWxHeaderCtrl::SetScrollOffset(int x)
{
    m_offset = -x;
    repaint();
}

wxRect UlvoWxHeaderCtrl::itemRect(int column) const
{
    if (!hasItem(column))
        return {};
    int x = m_offset;
    for (int k = 0; k < column; ++k)
        x += m_items[k].width;
    return {x, 0, m_items[column].width, GetClientSize().y};
}

// A left edge belongs to its item and a right edge to the next one. With offset -30 and items 80
// wide, item 0 takes x from -30 to 49 and x = 50 is item 1. An item of width 0 cannot be hit.
int UlvoWxHeaderCtrl::hitTest(const wxPoint& point) const
{
    const int height = GetClientSize().y;
    if (point.y < 0 || point.y >= height)
        return -1;
    int x = m_offset;
    for (int k = 0; k < GetItemCount(); ++k)
    {
        const int width = m_items[k].width;
        if (point.x >= x && point.x < x + width)
            return k;
        x += width;
    }
    return -1;
}

// With a reach of 4, no offset and widths 80, 0 and 60, the dividers lie at 80, 80 and 140. A
// point at x = 82 matches items 0 and 1, so 1 is kept; 140 is beyond 82 + 4, which ends the loop,
// as later dividers lie no further left.
int UlvoWxHeaderCtrl::dividerAt(const wxPoint& point) const
{
    if (point.y < 0 || point.y >= GetClientSize().y)
        return -1;
    const int reach = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, kDividerReach));
    int found = -1;
    int x = m_offset;
    for (int k = 0; k < GetItemCount(); ++k)
    {
        x += m_items[k].width;
        // Of dividers that lie together (narrow or empty items) the last one is taken, so an
        // empty item can be dragged open again.
        if (std::abs(point.x - x) <= reach)
            found = k;
        else if (x > point.x + reach)
            break;
    }
    return found;
}

wxSize UlvoWxHeaderCtrl::DoGetBestSize() const
{
    int width = 0;
    for (const UlvoWxHeaderItem& item : m_items)
        width += item.width;
    return {width, wxRendererNative::Get().GetHeaderButtonHeight(const_cast<UlvoWxHeaderCtrl*>(this))};
}

void UlvoWxHeaderCtrl::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    int right = m_offset;
    for (int k = 0; k < GetItemCount(); ++k)
    {
        const wxRect rect = itemRect(k);
        right = rect.GetRight() + 1;
        if (rect.GetRight() >= 0 && rect.x < client.x && rect.width > 0)
            drawItem(dc, k, rect);
    }
    // The strip right of the last item.
    const int left = std::clamp(right, 0, client.x);
    // With offset -30 and two items of 80 in a client width of 200, right is 130 and 70 pixels are
    // left to fill.
    if (left < client.x)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.DrawRectangle(left, 0, client.x - left, client.y);
    }
}

void UlvoWxHeaderCtrl::drawItem(wxDC& dc, int column, const wxRect& rect)
{
    const UlvoWxHeaderItem& item = m_items[column];
    wxHeaderButtonParams params;
    params.m_labelText = item.text;
    params.m_labelAlignment = labelAlignment(item.format);
    params.m_labelFont = GetFont();
    params.m_labelColour = GetForegroundColour();
    const UlvoWxHeaderItemAttributes* attributes = item.attributesIfAny();
    if (attributes && attributes->font.IsOk())
        params.m_labelFont = attributes->font;
    if (attributes && attributes->textColour.IsOk())
        params.m_labelColour = attributes->textColour;
    if (m_images && item.image >= 0 && item.image < m_images->GetImageCount())
        params.m_labelBitmap = m_images->GetBitmap(item.image);
    // A pressed item looks pressed only while the pointer is over it, in line with onLeftUp, which
    // reports a click only when the release lands on the same item.
    int flags = 0;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    else if (column == m_pressed && column == m_hot)
        flags |= wxCONTROL_PRESSED;
    else if (column == m_hot)
        flags |= wxCONTROL_CURRENT;
    if (item.state & UlvoWxHeaderItem::kStateFocused)
        flags |= wxCONTROL_FOCUSED;
    wxRendererNative& renderer = wxRendererNative::Get();
    // DrawHeaderButton would paint the native background over the custom colour, so the rectangle
    // is filled first and the renderer adds only the button's contents.
    if (attributes && attributes->backgroundColour.IsOk())
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(attributes->backgroundColour));
        dc.DrawRectangle(rect);
        renderer.DrawHeaderButtonContents(this, dc, rect, flags, sortIcon(item.sort), &params);
        return;
    }
    renderer.DrawHeaderButton(this, dc, rect, flags, sortIcon(item.sort), &params);
}

void UlvoWxHeaderCtrl::onEraseBackground(wxEraseEvent& event)
{
    if (wxDC* dc = event.GetDC())
    {
        dc->SetBackground(wxBrush(GetBackgroundColour()));
        dc->Clear();
    }
    if (ulvo::gui::wx::App::themeMode() == 1)
        SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// The event carries a copy of the item, or a default one when the column does not exist. Handlers
// have run by the time ProcessEvent returns, so IsAllowed() already reflects a Veto().
bool UlvoWxHeaderCtrl::sendEvent(wxEventType type, int column, const wxPoint& position)
{
    UlvoWxHeaderEvent event(type, GetId());
    event.SetEventObject(this);
    event.column = column;
    event.position = position;
    if (type != ulvoEVT_HEADER_CLICK)
        event.reserved[1] = -1;
    if (hasItem(column))
    {
        event.item = m_items[column];
        event.item.mask = UlvoWxHeaderItem::kMaskState | UlvoWxHeaderItem::kMaskText |
                          UlvoWxHeaderItem::kMaskImage | UlvoWxHeaderItem::kMaskFormat;
    }
    GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

// Needs a valid m_tracked, since it indexes the vector unchecked.
bool UlvoWxHeaderCtrl::sendTrackEvent(wxEventType type, int width)
{
    // Handlers already see the new width in the control.
    m_items[m_tracked].width = std::max(width, 0);
    repaint();
    return sendEvent(type, m_tracked, wxPoint(0, 0));
}

// The capture goes first, so handlers of the end event run with the mouse free. m_tracked is
// cleared last because sendTrackEvent needs it to find the item. A veto has no effect here.
void UlvoWxHeaderCtrl::endTracking(int width)
{
    releaseMouse();
    if (m_tracked < 0)
        return;
    sendTrackEvent(ulvoEVT_HEADER_END_TRACK, width);
    m_tracked = -1;
}

// wxWidgets asserts when a window releases a capture it does not hold.
void UlvoWxHeaderCtrl::releaseMouse()
{
    if (HasCapture())
        ReleaseMouse();
}

void UlvoWxHeaderCtrl::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    // Dividers are tested before items because their grab zone overlaps the items beside them. The
    // capture waits until the begin event has passed, so a vetoed drag does not take the mouse.
    const int divider = dividerAt(event.GetPosition());
    if (divider >= 0)
    {
        m_pressed = -1;
        m_tracked = divider;
        if (!sendTrackEvent(ulvoEVT_HEADER_BEGIN_TRACK, m_items[divider].width))
        {
            m_tracked = -1;
            return;
        }
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    m_pressed = hitTest(event.GetPosition());
    m_hot = m_pressed;
    if (m_pressed >= 0 && !HasCapture())
        CaptureMouse();
    repaint();
}

void UlvoWxHeaderCtrl::onMotion(wxMouseEvent& event)
{
    event.Skip();
    if (m_tracked >= 0)
    {
        // The width is the pointer's distance from the item's left edge: for an item starting at x
        // = 50, a pointer at 170 gives 120, and one left of the edge gives 0.
        const int width = std::max(0, event.GetX() - itemRect(m_tracked).x);
        // A veto ends the drag at once; the width just tracked stays, and the end event is still
        // sent.
        if (!sendTrackEvent(ulvoEVT_HEADER_TRACK, width))
            endTracking(m_items[m_tracked].width);
        return;
    }
    const int hot = hitTest(event.GetPosition());
    SetCursor(dividerAt(event.GetPosition()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    if (hot != m_hot)
    {
        m_hot = hot;
        repaint();
    }
}

void UlvoWxHeaderCtrl::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (m_tracked >= 0)
    {
        endTracking(std::max(0, event.GetX() - itemRect(m_tracked).x));
        return;
    }
    // The press is cleared and the capture released before the click goes out, so a handler finds
    // the control idle. Pressing item 2 and releasing over item 3 sends no click.
    const int pressed = m_pressed;
    m_pressed = -1;
    releaseMouse();
    repaint();
    if (pressed >= 0 && hitTest(event.GetPosition()) == pressed)
        sendEvent(ulvoEVT_HEADER_CLICK, pressed, event.GetPosition());
}

void UlvoWxHeaderCtrl::onRightUp(wxMouseEvent& event)
{
    event.Skip();
    m_pressed = -1;
    // The column is -1 when the release falls outside the items, so handlers must check it.
    sendEvent(ulvoEVT_HEADER_RIGHT_CLICK, hitTest(event.GetPosition()), event.GetPosition());
}

void UlvoWxHeaderCtrl::onLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
    if (m_hot >= 0 && !HasCapture())
    {
        m_hot = -1;
        repaint();
    }
}

// wxWidgets expects this handler from a window that captures the mouse. The capture is already
// gone, so nothing is released; an open drag ends at its last tracked width, and a press is
// dropped without a click.
void UlvoWxHeaderCtrl::onCaptureLost(wxMouseCaptureLostEvent&)
{
    m_pressed = -1;
    if (m_tracked >= 0)
    {
        sendTrackEvent(ulvoEVT_HEADER_END_TRACK, m_items[m_tracked].width);
        m_tracked = -1;
    }
    repaint();
}
