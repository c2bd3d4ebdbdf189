// The tab bar's looks, its behaviour under the mouse and its two pop-up menus.
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/image.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Draws the tab strip in a classic or a flat look, turns mouse input into selection, scrolling,
// reordering and button presses, and builds the two menus. Painting, hit testing and button
// release all take their rectangles from itemRect, so what is drawn and what can be clicked stay
// in step. A left press stores its state in m_pressedButton and m_pressedOnTab and hands over to
// the drag handler, whose callbacks then move the tab or run the button's action. Hover changes go
// through updateHover, which marks the animation as running, and the painters blend colours by
// each item's hoverAmount.
const wxColour kWindowListMark(51, 94, 168);

// Greys of the classic look, used in bottom and top pairs: 0 and 1 for an idle item, 2 and 3 for a
// hovered one, 4 for the active one. Adding 5 to an index gives the darkened shade for accented
// items, so an active accented tab uses 9.
struct ClassicPalette
{
    wxColour c[10];

    ClassicPalette()
    {
        const int greys[5] = {204, 221, 221, 238, 255};
        for (int i = 0; i < 5; ++i)
        {
            c[i] = wxColour(greys[i], greys[i], greys[i]);
            c[i + 5] = mixColours(c[i], *wxBLACK, 0.2);
        }
    }
};

// Colours of the flat look: 0 idle, 1 hovered, 2 active, 3 text on the active item. Entries 4 to 6
// are 0 to 2 mixed with black for accented items.
struct FlatPalette
{
    wxColour b[7];

    explicit FlatPalette(const wxColour& background)
    {
        b[0] = background;
        // Entry 2 is set before entry 1 because entry 1 is mixed from it.
        b[2] = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
        b[1] = mixColours(b[0], b[2], 0.5);
        b[3] = SystemColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        for (int i = 0; i < 3; ++i)
            b[i + 4] = mixColours(b[i], *wxBLACK, 0.2);
    }
};

// Straight alpha: the drawn pixel goes over what the image holds.
void compositeOver(wxImage& image, const wxImage& over, int left, int top)
{
    // There is no bounds check: `over`, shifted by left and top, must fit inside `image`, and
    // `image` must already have an alpha channel.
    for (int y = 0; y < over.GetHeight(); ++y)
    {
        for (int x = 0; x < over.GetWidth(); ++x)
        {
            const double a = (over.HasAlpha() ? over.GetAlpha(x, y) : 255) / 255.0;
            const double b = image.GetAlpha(left + x, top + y) / 255.0;
            // Colours are weighted by their alpha and divided by the resulting alpha. With both
            // alphas at 0.5, `out` is 0.75, and 200 over 100 gives (100 + 25) / 0.75, cut to 166.
            // Where both pixels are fully transparent `out` is 0, and the channel function returns
            // 0 instead of dividing by it.
            const double out = a + b * (1 - a);
            auto channel = [&](unsigned char top, unsigned char bottom)
            { return out <= 0 ? 0 : static_cast<unsigned char>((top * a + bottom * b * (1 - a)) / out); };
            image.SetRGB(left + x, top + y, channel(over.GetRed(x, y), image.GetRed(left + x, top + y)),
                         channel(over.GetGreen(x, y), image.GetGreen(left + x, top + y)),
                         channel(over.GetBlue(x, y), image.GetBlue(left + x, top + y)));
            image.SetAlpha(left + x, top + y, static_cast<unsigned char>(out * 255 + 0.5));
        }
    }
}

// InitAlpha makes a fresh image opaque, so the alpha bytes are zeroed afterwards. The colour stays
// black, which is what the shadow in drawShadow relies on.
wxImage transparentImage(int width, int height)
{
    wxImage image(width, height, true);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), width * height, 0);
    return image;
}

} // namespace

// ---- geometry and hover

wxRect TabBar::itemRect(const TabItem& item) const
{
    const int height = GetClientSize().y;
    // The rectangle starts one row above the window and so ends at row height - 2, leaving the
    // last row for the line that paintFlat draws.
    if (m_flat)
        return wxRect(item.x, -1, item.width, height);
    // One column is left free at the right as a gap between neighbours. At a height of 30 the item
    // covers rows 3 to 28: row 29 belongs to the bottom line, and row 28 is shared with the line
    // that paintClassic interrupts below the current tab.
    return wxRect(item.x, 3, item.width - 1, height - 4);
}

// Buttons take precedence over tabs, so a result never names both. The tab number is a position in
// the shown group's list, not among all tabs.
TabBar::HitResult TabBar::hitTest(const wxPoint& point) const
{
    HitResult hit;
    for (int id = TabBarButtonWindowList; id <= TabBarButtonScrollRight; ++id)
    {
        if (buttonShown(id) && itemRect(button(static_cast<TabBarButton>(id))).Contains(point))
            hit.button = id;
    }
    if (hit.button != TabBarButtonNone || !m_currentGroup)
        return hit;
    // Tabs can be scrolled partly or wholly out of the strip. Their rectangles still exist there,
    // so points outside the strip are rejected before the tabs are tested.
    if (point.x < tabsLeft() || point.x > tabsRight())
        return hit;
    const std::vector<TabItem*>& list = m_currentGroup->tabs;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (itemRect(*list[i]).Contains(point))
        {
            hit.tab = static_cast<int>(i);
            break;
        }
    }
    return hit;
}

// Returns whether hoverAmount still has to move towards its target. A hovered item that is current
// or pressed is drawn in its active colours, so its amount drops to 0 at once and it asks for no
// animation.
bool TabBar::setHover(TabItem& item, bool hovered, bool currentOrPressed)
{
    item.hovered = hovered;
    float target = hovered ? 1.0f : 0.0f;
    if (hovered && currentOrPressed)
    {
        item.hoverAmount = 0.0f;
        target = 0.0f;
    }
    return item.hoverAmount != target;
}

// Visits every tab of the shown group and every shown button, not just the one hit, so that items
// the mouse has left start fading out.
void TabBar::updateHover(const HitResult& hit)
{
    bool animate = false;
    String tooltip;
    if (m_currentGroup)
    {
        const std::vector<TabItem*>& list = m_currentGroup->tabs;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const bool hovered = static_cast<int>(i) == hit.tab;
            // setHover stands before the `||` on purpose: the other way round, the first animating
            // item would short-circuit the call for all later ones and leave their hover state
            // stale.
            animate = setHover(*list[i], hovered, list[i] == m_currentTab) || animate;
            if (hovered)
                tooltip = displayTooltip(*list[i]);
        }
    }
    for (int id = TabBarButtonWindowList; id <= TabBarButtonScrollRight; ++id)
    {
        if (!buttonShown(id))
            continue;
        TabItem& item = buttonItem(id);
        const bool hovered = id == hit.button;
        animate = setHover(item, hovered, item.pressed) || animate;
        if (!hovered)
            continue;
        switch (id)
        {
        case TabBarButtonWindowList:
            tooltip = translate("Tabs...");
            break;
        case TabBarButtonScrollLeft:
            tooltip = translate("Scroll Left");
            break;
        case TabBarButtonScrollRight:
            tooltip = translate("Scroll Right");
            break;
        case TabBarButtonClose:
            tooltip = translate("Close Selected Tab");
            break;
        default:
            break;
        }
    }
    // The text is still empty when nothing is hit or the group button is, which removes the
    // tooltip of the item hovered before.
    SetToolTip(tooltip);
    if (animate)
        m_hoverAnimating = true;
    updateAnimationTimer();
}

// ---- mouse

void TabBar::releasePressedButton()
{
    // The early return also keeps id 0 away from buttonItem, which indexes with id - 1. The flag
    // on the item and m_pressedButton are cleared together, as the painters read the first and the
    // mouse code the second.
    if (m_pressedButton == TabBarButtonNone)
        return;
    buttonItem(m_pressedButton).pressed = false;
    m_pressedButton = TabBarButtonNone;
    Refresh();
}

void TabBar::onMouseDown(wxMouseEvent& event)
{
    const HitResult hit = hitTest(event.GetPosition());
    if (hit.tab >= 0)
        setCurrentIndex(hit.tab);
    m_autoScroll = 0;
    m_autoScrollMs = 0;
    // A scroll button acts on the press itself, with one step, and then leaves a direction in
    // m_autoScroll, which drop and finished reset to 0.
    if (hit.button == TabBarButtonScrollLeft)
    {
        scrollLeft();
        m_autoScroll = -1;
    }
    else if (hit.button == TabBarButtonScrollRight)
    {
        scrollRight();
        m_autoScroll = 1;
    }
    // The second press of a quick pair arrives as a double click instead of a button-down, so
    // without the second test fast repeated clicks on a button would lose every other press.
    if (event.LeftDown() || event.LeftDClick())
    {
        if (hit.button != m_pressedButton)
        {
            releasePressedButton();
            if (hit.button != TabBarButtonNone)
            {
                buttonItem(hit.button).pressed = true;
                m_pressedButton = hit.button;
                Refresh();
            }
        }
        // dragStarted reads this to tell a press on a tab from one on a button or on empty space,
        // where moving the mouse must not drag the current tab.
        m_pressedOnTab = hit.tab >= 0;
        DragEventHandler::instance().beginDrag(this, wxMOUSE_BTN_LEFT, ClientToScreen(event.GetPosition()),
                                               nullptr, this);
    }
    updateHover(hit);
    updateAnimationTimer();
}

void TabBar::onMouseMove(wxMouseEvent& event)
{
    updateHover(hitTest(event.GetPosition()));
}

void TabBar::onMouseLeave(wxMouseEvent&)
{
    layoutTabs(true);
    // An empty hit matches no tab and no button, so every highlight fades out and the tooltip
    // goes.
    updateHover(HitResult());
}

void TabBar::dragStarted(DragInfo&)
{
    if (!m_allowReorder || !m_currentTab)
        return;
    // dragMoved works from this fixed start and the total mouse distance. Adding up single steps
    // would let the tab drift from the mouse after it was held at an edge.
    m_dragStartX = m_currentTab->x;
    if (m_pressedOnTab)
        m_currentTab->dragged = true;
}

// Does nothing unless dragStarted marked the current tab as dragged, so reordering being switched
// off and presses on buttons end here. The current tab has to be in the shown group, since it is
// looked up in that list.
void TabBar::dragMoved(DragInfo& info)
{
    if (!m_currentTab || !m_currentTab->dragged)
        return;
    TabItem& dragged = *m_currentTab;
    int x = std::max(m_dragStartX + (info.current.x - info.start.x), tabsLeft());
    // The right limit is applied last, so a tab wider than the strip lines up with its right end.
    if (x + dragged.width > tabsRight())
        x = tabsRight() - dragged.width;
    dragged.x = x;
    const int centre = x + dragged.width / 2;
    std::vector<TabItem*>& list = m_currentGroup->tabs;
    const auto self = std::find(list.begin(), list.end(), &dragged);
    for (auto other = list.begin(); other != list.end(); ++other)
    {
        if (*other == &dragged)
            continue;
        // Compares with where the neighbours are heading, not where they are drawn: during the
        // slide their drawn positions pass under the mouse and would trigger swaps back and forth.
        // Example: start x 100 and a mouse move of 40 give x 140; at width 80 the centre is 180,
        // which lies in a neighbour whose target range is 180 to 259, so the two swap.
        if (centre >= (*other)->targetX && centre < (*other)->targetX + (*other)->targetWidth)
        {
            // The two tabs trade places and those between them stay put. Afterwards `self` points
            // at the other tab, so the loop has to stop here; a further swap waits for the next
            // mouse move.
            std::iter_swap(self, other);
            renumber();
            layoutTabs(true);
            break;
        }
    }
    Refresh();
}

// dragMoved has already reordered the list step by step, so nothing is left to commit, and a
// cancelled drag keeps the order reached so far. Clearing `dragged` lets the layout take the tab
// in again and slide it into its slot.
bool TabBar::drop(bool, DragInfo&)
{
    m_autoScroll = 0;
    if (m_currentTab)
        m_currentTab->dragged = false;
    layoutTabs(true);
    updateAnimationTimer();
    return true;
}

// Repeats the clean-up of drop, which does no harm when both run, and then completes a button
// press. The action runs only if the mouse is still over the button, so moving away before release
// cancels it.
void TabBar::finished(bool, DragInfo& info)
{
    m_autoScroll = 0;
    if (m_currentTab)
        m_currentTab->dragged = false;
    layoutTabs(true);
    if (m_pressedButton != TabBarButtonNone)
    {
        const int pressed = m_pressedButton;
        // The action and the hit are read before releasePressedButton resets the id. The copy
        // keeps the function object alive while it runs, whatever the action does to the button.
        const std::function<void()> action = buttonItem(pressed).action;
        const bool over = itemRect(buttonItem(pressed)).Contains(ScreenToClient(info.current));
        releasePressedButton();
        if (over && action)
            action();
    }
    updateAnimationTimer();
}

bool TabBar::startsAtOnce(DragInfo&)
{
    return false;
}

// ---- painting

void TabBar::onEraseBackground(wxEraseEvent& event)
{
    // Paints the whole bar straight onto the given DC on the first erase, then switches the
    // background style, so later erase events return here and onPaint does the drawing alone.
    // Erasing again before each buffered paint would flicker.
    if (GetBackgroundStyle() == wxBG_STYLE_PAINT)
        return;
    if (wxDC* dc = event.GetDC())
    {
        dc->SetBackground(wxBrush(GetBackgroundColour()));
        dc->Clear();
        if (m_flat)
            paintFlat(*dc);
        else
            paintClassic(*dc);
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void TabBar::onPaint(wxPaintEvent&)
{
    // One buffer serves every tab bar; bars paint one at a time.
    static wxBitmap buffer;
    BufferedPaintDC dc(buffer, this);
    if (m_flat)
        paintFlat(dc);
    else
        paintClassic(dc);
}

void TabBar::drawShadow(wxDC& dc, const TabItem& item)
{
    const int height = GetClientSize().y;
    if (height <= 0)
        return;
    // The two strips depend on the bar's height alone, not on the item's width, so they are built
    // once and shared by all items until the height changes.
    if (!m_shadowLeft.IsOk() || m_shadowHeight != height)
    {
        const int itemHeight = height - 4;
        wxImage image = transparentImage(18, height + 12);
        // At height 30 the image is 18 by 42 and rows 10 to 37 of columns 6 to 11 become opaque.
        // The strips keep rows 0 to 29, so the blur fades the shadow out towards the top but
        // leaves it at full strength down to the bottom edge.
        for (int y = std::max(0, height - itemHeight + 6); y < std::min(itemHeight + 12, height + 12); ++y)
        {
            for (int x = 6; x <= 11; ++x)
                image.SetAlpha(x, y, 255);
        }
        image = image.Blur(6);
        m_shadowLeft = wxBitmap(image.GetSubImage(wxRect(0, 0, 6, height)), 32);
        m_shadowRight = wxBitmap(image.GetSubImage(wxRect(11, 0, 6, height)), 32);
        m_shadowHeight = height;
    }
    // The left strip ends on the item's first column and the right one starts in the gap column
    // after it. The item must therefore be painted after its shadow to cover the overlap.
    dc.DrawBitmap(m_shadowLeft, item.x - 5, 0, true);
    dc.DrawBitmap(m_shadowRight, item.x + item.width - 1, 0, true);
}

// Returns the area left for the text. Its width can be zero or negative on a narrow tab, so
// callers check it before drawing.
wxRect TabBar::placeIcon(wxDC& dc, TabItem& item, const wxRect& rect, const Icon& icon)
{
    wxRect content = rect;
    content.Deflate(static_cast<int>(ScaleForDpi(this, 4)), static_cast<int>(ScaleForDpi(this, 2)));
    const wxBitmap bitmap = icon.getBitmap(this);
    if (!bitmap.IsOk())
        return content;
    const int width = static_cast<int>(bitmap.GetLogicalWidth());
    const int height = static_cast<int>(bitmap.GetLogicalHeight());
    // For a rectangle at x 100, 120 wide, a padding of 4 and a 16 pixel icon, the icon goes to 102
    // and the text gets 92 pixels from 124. With the icon after the text, the icon goes to 199 and
    // the text starts at 104, again 92 wide.
    int x = rect.x + 2;
    if (item.info.iconAfterText)
        x = rect.x + rect.width - width - 5;
    else
        content.x += width + 4;
    content.width -= width + 4;
    // The room is reserved even when the icon is hidden, so the content does not shift as showIcon
    // changes.
    if (item.showIcon)
        dc.DrawBitmap(bitmap, x, rect.y + (rect.height - height) / 2, true);
    return content;
}

void TabBar::paintItemClassic(wxDC& dc, TabItem& item, bool active, const wxRect& clip)
{
    wxDCClipper clipper(dc, clip);
    const ClassicPalette p;
    wxColour top;
    wxColour bottom;
    if (active)
        top = bottom = item.accent ? p.c[9] : p.c[4];
    else if (item.accent)
    {
        bottom = mixColours(p.c[5], p.c[7], item.hoverAmount);
        top = mixColours(p.c[6], p.c[8], item.hoverAmount);
    }
    else
    {
        bottom = mixColours(p.c[0], p.c[2], item.hoverAmount);
        top = mixColours(p.c[1], p.c[3], item.hoverAmount);
    }
    // The text has to be readable over the whole gradient, so its contrast is judged against the
    // middle colour.
    const wxColour text = item.enabled ? contrastingTextColour(mixColours(bottom, top, 0.5))
                                       : SystemColour(wxSYS_COLOUR_GRAYTEXT);
    const wxRect r = itemRect(item);
    // The two top corner pixels stay unpainted.
    dc.GradientFillLinear(wxRect(r.x + 1, r.y, r.width - 2, r.height), top, bottom, wxSOUTH);
    dc.GradientFillLinear(wxRect(r.x, r.y + 1, 1, r.height - 1), top, bottom, wxSOUTH);
    dc.GradientFillLinear(wxRect(r.x + r.width - 1, r.y + 1, 1, r.height - 1), top, bottom, wxSOUTH);
    const wxRect content = placeIcon(dc, item, r, item.info.icon);
    if (content.width <= 0)
        return;
    wxDCClipper textClipper(dc, content.Intersect(clip));
    dc.SetTextForeground(text);
    dc.DrawText(displayTitle(item), content.x, content.y);
}

void TabBar::paintItemFlat(wxDC& dc, TabItem& item, bool active, const wxRect& clip)
{
    wxDCClipper clipper(dc, clip);
    const FlatPalette p(GetBackgroundColour());
    wxColour fill;
    if (active)
        fill = item.accent ? p.b[6] : p.b[2];
    else
        fill = item.accent ? mixColours(p.b[4], p.b[5], item.hoverAmount)
                           : mixColours(p.b[0], p.b[1], item.hoverAmount);
    // The system's highlight text colour belongs to the plain highlight fill only; accented and
    // inactive fills are mixed colours and need a computed contrast.
    wxColour text = active && !item.accent ? p.b[3] : contrastingTextColour(fill);
    if (!item.enabled)
    {
        text = SystemColour(wxSYS_COLOUR_GRAYTEXT);
        fill = mixColours(p.b[0], fill, 0.5);
    }
    const wxRect r = itemRect(item);
    // DrawRectangle also outlines with the current pen, so the pen is made transparent to leave
    // just the fill.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(r);
    const wxRect content =
        placeIcon(dc, item, r, item.enabled ? item.info.icon : DisabledIcon(item.info.icon));
    if (content.width <= 0)
        return;
    const String title = displayTitle(item);
    const int textHeight = dc.GetTextExtent(title).y;
    wxDCClipper textClipper(dc, content.Intersect(clip));
    dc.SetTextForeground(text);
    // The text sits at the bottom, not the top as in the classic look: with content from y 1, 26
    // high, and text 15 high, it is drawn at y 11.
    dc.DrawText(title, content.x, content.y + content.height - textHeight - 1);
}

void TabBar::drawButtons(wxDC& dc, bool classic)
{
    const wxRect client(GetClientSize());
    if (m_currentGroup)
    {
        // The classic look blanks the arrow of a direction that cannot scroll further but keeps
        // the button. With a largest first tab of 3, position 0 hides the left arrow and position
        // 3 the right one. The flat look shows both.
        buttonItem(TabBarButtonScrollLeft).showIcon = !classic || m_currentGroup->firstVisible > 0;
        buttonItem(TabBarButtonScrollRight).showIcon =
            !classic || m_currentGroup->firstVisible < m_largestFirstVisible;
    }
    for (int id = TabBarButtonWindowList; id <= TabBarButtonScrollRight; ++id)
    {
        if (!buttonShown(id))
            continue;
        TabItem& item = buttonItem(id);
        if (classic)
            paintItemClassic(dc, item, item.pressed, client);
        else
            paintItemFlat(dc, item, item.pressed, client);
    }
}

// The drawing order makes the depth. Shadows of all other tabs come before those tabs, so none
// falls on a neighbour; the current tab and its shadow follow and lie over them; the buttons come
// last.
void TabBar::paintClassic(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const int height = size.y;
    dc.SetTextForeground(*wxBLACK);
    dc.SetFont(GetFont());
    dc.GradientFillLinear(wxRect(size), wxColour(187, 187, 187), wxColour(170, 170, 170), wxSOUTH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int left = tabsLeft();
    const int right = tabsRight();
    // tabsRight is itself part of the strip, hence the extra 1.
    const wxRect area(left, 0, right - left + 1, height);
    TabItem* current = m_currentTab;
    auto touchesArea = [&](const TabItem& tab) { return tab.x + tab.width >= left && tab.x <= right; };
    if (m_currentGroup)
    {
        {
            wxDCClipper clipper(dc, area);
            for (TabItem* tab : m_currentGroup->tabs)
            {
                if (tab != current)
                    drawShadow(dc, *tab);
            }
        }
        for (TabItem* tab : m_currentGroup->tabs)
        {
            if (tab != current && touchesArea(*tab))
                paintItemClassic(dc, *tab, false, area);
        }
    }
    if (m_showGroupButton)
        drawShadow(dc, button(TabBarButtonGroup));
    if (m_showScrollButtons)
        drawShadow(dc, button(TabBarButtonScrollLeft));
    if (current)
    {
        wxDCClipper clipper(dc, area);
        drawShadow(dc, *current);
        if (touchesArea(*current))
            paintItemClassic(dc, *current, true, area);
    }
    for (int id : {TabBarButtonWindowList, TabBarButtonClose, TabBarButtonScrollRight})
    {
        if (buttonShown(id))
            drawShadow(dc, button(static_cast<TabBarButton>(id)));
    }
    drawButtons(dc, true);

    const ClassicPalette p;
    dc.SetPen(wxPen(p.c[4]));
    dc.DrawLine(0, height - 1, size.x, height - 1);
    dc.SetPen(wxPen(wxColour(170, 170, 170)));
    if (current)
    {
        // The line breaks below the current tab so that the tab joins the page. A tab at 100, 80
        // wide, leaves the gap 100 to 180. If it is scrolled out to the left, both ends become
        // `left`; if out to the right, the two pieces overlap. Either way the line has no gap.
        const int gapStart = std::max(left, current->x);
        const int gapEnd = std::min(std::max(current->x + current->width, gapStart), right);
        dc.DrawLine(0, height - 2, gapStart, height - 2);
        dc.DrawLine(gapEnd, height - 2, size.x, height - 2);
    }
    else
        dc.DrawLine(0, height - 2, size.x, height - 2);
}

void TabBar::paintFlat(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const FlatPalette p(GetBackgroundColour());
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int left = tabsLeft();
    const int right = tabsRight();
    const wxRect area(left, 0, right - left + 1, size.y);
    auto shows = [&](const TabItem& tab)
    { return tab.width > 0 && tab.x + tab.width >= left && tab.x <= right; };
    if (m_currentGroup)
    {
        for (TabItem* tab : m_currentGroup->tabs)
        {
            if (tab != m_currentTab && shows(*tab))
                paintItemFlat(dc, *tab, false, area);
        }
    }
    // The current tab is painted after the others, and its unaccented fill is the colour of the
    // line drawn last along the bottom, so the two merge.
    if (m_currentTab && shows(*m_currentTab))
        paintItemFlat(dc, *m_currentTab, true, area);
    drawButtons(dc, false);
    dc.SetPen(wxPen(p.b[2]));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
}

// ---- menus

wxBitmap TabBar::windowListIcon(const TabItem& tab, bool current)
{
    // The result is 4 pixels larger than the icon each way, marked or not, so the entries of the
    // menu line up. A tab without an icon gives an invalid bitmap, which buildWindowListMenu
    // replaces with an empty icon.
    const wxBitmap bitmap = tab.info.icon.getBitmap(this);
    if (!bitmap.IsOk())
        return wxBitmap();
    wxImage icon = bitmap.ConvertToImage();
    const int width = icon.GetWidth() + 4;
    const int height = icon.GetHeight() + 4;
    wxImage image = transparentImage(width, height);
    if (current)
    {
        image.SetRGB(wxRect(0, 0, width, height), kWindowListMark.Red(), kWindowListMark.Green(),
                     kWindowListMark.Blue());
        // A half-transparent tint goes below the icon; the opaque frame is drawn after
        // compositing. A 16 pixel icon fills 2 to 17 of 20, so it never touches the frame at 0 and
        // 19.
        std::fill_n(image.GetAlpha(), width * height, 127);
    }
    compositeOver(image, icon, 2, 2);
    if (current)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int y : {0, height - 1})
            {
                image.SetRGB(x, y, kWindowListMark.Red(), kWindowListMark.Green(), kWindowListMark.Blue());
                image.SetAlpha(x, y, 255);
            }
        }
        for (int y = 0; y < height; ++y)
        {
            for (int x : {0, width - 1})
            {
                image.SetRGB(x, y, kWindowListMark.Red(), kWindowListMark.Green(), kWindowListMark.Blue());
                image.SetAlpha(x, y, 255);
            }
        }
    }
    return wxBitmap(image, 32);
}

// The shown group's tabs stand at the top level. Once user groups exist, each group, Ungrouped and
// the shown one included, also gets a submenu. Without a current group the menu is empty, not
// null.
std::unique_ptr<MenuPopup> TabBar::buildWindowListMenu()
{
    auto menu = std::make_unique<MenuPopup>();
    if (!m_currentGroup)
        return menu;
    if (m_showGroupButton)
        menu->setTitle(m_currentGroup->name);
    // Entries hold a guarded pointer and their own copy of the page, so choosing one after the bar
    // is gone does nothing.
    const GuardedPtr<TabBar> self(this);
    auto selector = [self](const TabPage& page)
    {
        return [self, page]
        {
            if (TabBar* bar = self.get())
                bar->selectPage(page);
        };
    };
    for (TabItem* tab : m_currentGroup->tabs)
    {
        const wxBitmap icon = windowListIcon(*tab, tab == m_currentTab);
        // A title may contain `&`, which a menu would take as a shortcut marker, so it is escaped.
        menu->Append(escapeMnemonics(tab->info.title), icon.IsOk() ? Icon(icon) : Icon(),
                     selector(tab->info.page));
    }
    if (m_groups.empty())
        return menu;
    menu->AppendSeparator();
    std::vector<TabGroup*> groups{m_ungrouped.get()};
    for (const auto& group : m_groups)
        groups.push_back(group.get());
    for (TabGroup* group : groups)
    {
        MenuPopup* sub = menu->AppendSubMenu(escapeMnemonics(group->name), Icon());
        for (TabItem* tab : group->tabs)
            sub->Append(escapeMnemonics(tab->info.title), tab->info.icon, selector(tab->info.page));
    }
    return menu;
}

std::unique_ptr<MenuPopup> TabBar::buildGroupMenu()
{
    auto menu = std::make_unique<MenuPopup>();
    const GuardedPtr<TabBar> self(this);
    auto selectGroupOf = [self](const Uuid& id)
    {
        return [self, id]
        {
            if (TabBar* bar = self.get())
                bar->selectGroup(id);
        };
    };
    if (m_showNewGroupItem)
        menu->Append(m_newGroup->name, selectGroupOf(m_newGroup->id));
    if (m_showManageItem)
        menu->Append(translate("Manage..."),
                     [self]
                     {
                         if (TabBar* bar = self.get())
                             bar->manageGroupsRequested();
                     });
    // Both entries above can be switched off, and then the menu must not open with a separator.
    if (menu->GetMenuItemCount() > 0)
        menu->AppendSeparator();
    std::vector<TabGroup*> groups{m_ungrouped.get()};
    for (const auto& group : m_groups)
        groups.push_back(group.get());
    for (TabGroup* group : groups)
    {
        auto* item = new MenuItem(menu.get(), wxID_ANY, escapeMnemonics(group->name));
        item->SetCheckable(true);
        item->setClosure(selectGroupOf(group->id));
        // Calls the base class's Append directly to add a ready-made item; the menu owns it from
        // here on. The item is made checkable beforehand, as wxWidgets allows Check only on such
        // items.
        menu->wxMenu::Append(item);
        item->Check(group == m_currentGroup);
    }
    return menu;
}

void TabBar::showWindowList()
{
    if (!m_showWindowListButton)
        return;
    // The menu is built anew for each use and so shows the present tabs. It must live until
    // PopupMenu returns, which is when the menu has closed.
    const std::unique_ptr<MenuPopup> menu = buildWindowListMenu();
    PopupMenu(menu.get(), button(TabBarButtonWindowList).x, GetClientSize().y);
}

void TabBar::showGroupMenu()
{
    const std::unique_ptr<MenuPopup> menu = buildGroupMenu();
    PopupMenu(menu.get(), button(TabBarButtonGroup).x, GetClientSize().y);
}

} // namespace ulvo::gui::wx
