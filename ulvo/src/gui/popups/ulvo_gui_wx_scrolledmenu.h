#pragma once
// A pop-up menu for long lists of commands, which a native menu cannot scroll: menu-like rows
// (icon gutter, text, a soft highlight) in a panel that scrolls by whole rows, inside a transient
// frame. The menu never takes the focus: mouse and keys reach it through the frame's event filter,
// so the window that opened it keeps the focus while the user navigates.
#include "ulvo_gui_wx_scrolledwindow.h"
#include "ulvo_gui_wx_transientwindow.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>

#include <functional>
#include <vector>

namespace ulvo::gui::wx
{

class ScrolledMenu;

struct ScrolledMenuItem
{
    String text;
    wxBitmap icon;
    std::function<void()> action;
};

class ScrolledMenuPanel : public ScrolledWindow
{
public:
    explicit ScrolledMenuPanel(ScrolledMenu* menu);

    void addItem(const String& text, const wxBitmap& icon, std::function<void()> action);
    void relayout();
    int menuWidth();
    int rowHeight() const { return m_rowHeight; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int currentRow() const { return m_current; }
    int hoverRow() const { return m_hover; }
    int highlightedRow() const { return m_highlighted; }
    // The first row shown at the top.
    int topRow() const;

    // The row under a point of the panel; -1 outside the rows.
    int indexAt(const wxPoint& point) const;
    int setHover(int index);
    void setCurrent(int index);
    void ensureVisible(int index);
    void activate(int index);

    // False when the event stays skipped.
    bool handleMouse(wxMouseEvent& event, const wxPoint& point);
    bool handleKey(wxKeyEvent& event);

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void drawSeparators(wxDC& dc, int top, int height);
    const wxBitmap& highlightBitmap(const wxSize& size);
    int verticalBarWidth() const;
    int viewTop() const;

    ScrolledMenu* m_menu;
    std::vector<ScrolledMenuItem> m_rows;
    int m_rowHeight;
    int m_current = -1;
    int m_hover = -1;
    int m_highlighted = -1;
    int m_pressed = -1;
    wxBitmap m_highlight;
};

class ScrolledMenu : public TransientFrame
{
public:
    explicit ScrolledMenu(wxWindow* parent);
    ~ScrolledMenu() override;

    ScrolledMenuPanel* panel() const { return m_panel; }
    void addItem(const String& text, const wxBitmap& icon, std::function<void()> action)
    {
        m_panel->addItem(text, icon, std::move(action));
    }
    // Sizes the menu to at most `maxRows` rows and places it against the anchor (screen pixels).
    void popupAt(const wxRect& anchor, int maxRows);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    int onMouseEvent(wxMouseEvent& event) override;
    int onKeyDown(wxKeyEvent& event) override;
    int onKeyUp(wxKeyEvent& event) override;

private:
    ScrolledMenuPanel* m_panel;
};

} // namespace ulvo::gui::wx
