#pragma once
// The strip of tabs above a tabbed page area. It keeps the tabs in named groups of which one is
// shown, lays the shown group out in one scrolling row, animates every move and resize, and
// offers a window list, a close button, a group button and two scroll buttons. It never owns
// the pages: its owner adds and removes tabs and follows its signals. GUI thread only.
#include "ulvo_animtimer.h"
#include "ulvo_clock.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_tabpage.h"
#include "ulvo_signal.h"
#include "ulvo_uuid.h"

#include <wx/bitmap.h>

#include <functional>
#include <memory>
#include <vector>

class wxDC;

namespace ulvo::gui::wx
{

class MenuPopup;
struct TabGroup;

enum TabBarButton
{
    TabBarButtonNone = 0,
    TabBarButtonWindowList = 1,
    TabBarButtonClose = 2,
    TabBarButtonGroup = 3,
    TabBarButtonScrollLeft = 4,
    TabBarButtonScrollRight = 5,
};

// One tab or one built-in button.
struct TabItem
{
    // Null for a sizer page.
    wxWindow* window = nullptr;
    PageInfo info;
    bool enabled = true;
    int x = 0;
    int width = 0;
    // Animation of x and width: progress 1 means the value reached its target.
    int startX = 0;
    int targetX = 0;
    float xProgress = 1.0f;
    int startWidth = 0;
    int targetWidth = 0;
    float widthProgress = 1.0f;
    bool hovered = false;
    float hoverAmount = 0.0f;
    // Follows the mouse and is left out of the layout.
    bool dragged = false;
    bool pressed = false;
    TabGroup* group = nullptr;
    bool showIcon = true;
    bool accent = false;
    int order = 0;
    std::function<void()> action;
};

struct TabGroup
{
    String name;
    Uuid id;
    std::vector<TabItem*> tabs;
    // Used while tabs move between groups.
    std::vector<TabItem*> scratch;
    TabItem* rememberedTab = nullptr;
    int firstVisible = 0;
};

// Rewrites the title and tooltip shown for a tab; implemented by the owners.
class TabBarTransformer
{
public:
    virtual ~TabBarTransformer() = default;
    // `window` is null for a sizer page.
    virtual void adjustTitle(wxWindow* window, String& text) = 0;
    virtual void adjustTooltip(wxWindow* window, String& text) = 0;
};

class TabPageTransformer
{
public:
    virtual ~TabPageTransformer() = default;
    virtual void adjustTitle(const TabPage& page, String& text) = 0;
    virtual void adjustTooltip(const TabPage& page, String& text) = 0;
};

class TabBar : public Panel, public IDragHandler
{
public:
    struct HitResult
    {
        int tab = -1;
        int button = TabBarButtonNone;
        friend bool operator==(const HitResult&, const HitResult&) = default;
    };

    static const Uuid& ungroupedId();

    explicit TabBar(wxWindow* parent);
    ~TabBar() override;

    // Tabs.
    void insertTab(const TabPage& page, const PageInfo& info, int index);
    void removeTab(const TabPage& page);
    bool selectPage(const TabPage& page);
    // Clamped: below 0 the first tab, beyond the end the last.
    void setCurrentIndex(int index);
    TabItem* findTab(const TabPage& page) const;
    TabPage currentPage() const;
    wxWindow* currentWindow() const;
    int currentIndex() const;
    // In the order of all tabs; the empty page when out of range.
    TabPage pageAt(int index) const;
    int pageCount() const { return static_cast<int>(m_tabs.size()); }
    int indexOfWindow(const TabPage& page) const;
    // A shared default description for an unknown page.
    const PageInfo& pageInfo(const TabPage& page) const;
    void setPageInfo(const TabPage& page, const PageInfo& info);
    void showPage(const TabPage& page);
    void clear();

    // Groups; the Ungrouped id selects Ungrouped everywhere.
    Uuid addGroup(const String& name);
    bool addGroupWithId(const String& name, const Uuid& id);
    TabGroup* findGroup(const Uuid& id) const;
    // 0 for Ungrouped, 1 + position for a user group, -1 when unknown.
    int groupIndex(const Uuid& id) const;
    // Ungrouped included, at index 0.
    int groupCount() const { return 1 + static_cast<int>(m_groups.size()); }
    TabGroup* groupAt(int index) const;
    Uuid currentGroupId() const;
    TabGroup* groupOfWindow(const TabPage& page) const;
    TabGroup* currentGroup() const { return m_currentGroup; }
    const TabGroup& ungrouped() const { return *m_ungrouped; }
    const TabGroup& newGroupItem() const { return *m_newGroup; }
    void renameGroup(const Uuid& id, const String& name);
    void removeGroup(const Uuid& id);
    void deleteGroup(TabGroup* group);
    void selectGroup(const Uuid& id);
    void selectGroupByIndex(int index);
    void setCurrentGroup(TabGroup* group);
    void moveTabToGroup(const TabPage& page, const Uuid& id);
    void moveTabsToGroup(const std::vector<wxWindow*>& windows, const Uuid& id);
    void moveTabsNextTo(const std::vector<wxWindow*>& windows, wxWindow* reference, bool before);
    void moveTabs(const std::vector<wxWindow*>& windows, TabGroup* target, int index);
    void reorderGroups(const std::vector<Uuid>& ids, int index);

    // Options.
    void setFlatStyle(bool flat);
    bool isFlatStyle() const { return m_flat; }
    void setAllowReorder(bool allow) { m_allowReorder = allow; }
    void setShowNewGroupItem(bool show) { m_showNewGroupItem = show; }
    void setShowManageItem(bool show) { m_showManageItem = show; }
    void setShowCloseButton(bool show);
    void hideGroupButton();
    void hideScrollButtons();
    void hideWindowListButton();
    void setTransformer(TabBarTransformer* transformer);
    void setPageTransformer(TabPageTransformer* transformer);

    void requestClose();

    // Layout.
    int tabsLeft() const;
    int tabsRight() const;
    int naturalWidth(const TabItem& tab) const;
    String displayTitle(const TabItem& tab) const;
    String displayTooltip(const TabItem& tab) const;
    void updateLayout();
    void clampScroll();
    void clampScroll(const std::vector<int>& widths);
    // Of the shown group's tabs, in order.
    std::vector<int> naturalWidths() const;
    void layoutTabs(bool animate);
    void scrollLeft();
    void scrollRight();
    int largestFirstVisible() const { return m_largestFirstVisible; }
    int minTabWidth() const { return m_minTabWidth; }
    int maxTabWidth() const { return m_maxTabWidth; }
    const TabItem& button(TabBarButton id) const { return *m_buttons[id - 1]; }

    // Animation, driven by the shared timer while anything moves.
    void updateAnimationTimer();
    void animationTick();
    bool isHoverAnimating() const { return m_hoverAnimating; }
    bool isLayoutAnimating() const { return m_layoutAnimating; }
    bool hasAnimationTimer() const { return m_timerConnected; }
    int autoScrollDirection() const { return m_autoScroll; }

    // Mouse and painting.
    wxRect itemRect(const TabItem& item) const;
    HitResult hitTest(const wxPoint& point) const;
    void updateHover(const HitResult& hit);
    int pressedButton() const { return m_pressedButton; }
    void paintClassic(wxDC& dc);
    void paintFlat(wxDC& dc);
    // The menus behind the window-list and group buttons; the show operations pop them up.
    std::unique_ptr<MenuPopup> buildWindowListMenu();
    std::unique_ptr<MenuPopup> buildGroupMenu();
    void showWindowList();
    void showGroupMenu();

    void dragStarted(DragInfo& info) override;
    void dragMoved(DragInfo& info) override;
    bool drop(bool cancelled, DragInfo& info) override;
    void finished(bool nothingDropped, DragInfo& info) override;
    bool startsAtOnce(DragInfo& info) override;

    Signal<TabPage> currentPageChanged;
    Signal<wxWindow*> currentWindowChanged;
    Signal<TabPage> pageAdded;
    Signal<wxWindow*> windowAdded;
    Signal<TabPage> pageRemoved;
    Signal<wxWindow*> windowRemoved;
    Signal<TabPage> closePageRequested;
    Signal<wxWindow*> closeWindowRequested;
    Signal<TabPage> tabMovedToGroup;
    Signal0 newGroupRequested;
    Signal0 manageGroupsRequested;
    Signal0 groupsReordered;
    Signal0 tabsMoved;

protected:
    void onEraseBackground(wxEraseEvent& event) override;
    void onPaint(wxPaintEvent& event) override;

private:
    TabItem& buttonItem(int id) { return *m_buttons[id - 1]; }
    bool buttonShown(int id) const;
    int indexInGroup(const TabGroup& group, const TabItem* tab) const;
    void renumber();
    void updateMinHeight();
    int leftMargin() const { return m_flat ? 0 : 2; }
    void setGroupButtonTitle(const String& title);
    int iconWidth(const Icon& icon) const;
    bool setHover(TabItem& item, bool hovered, bool currentOrPressed);
    void releasePressedButton();

    void onSize(wxSizeEvent& event);
    void onMouseDown(wxMouseEvent& event);
    void onMouseMove(wxMouseEvent& event);
    void onMouseLeave(wxMouseEvent& event);

    void paintItemClassic(wxDC& dc, TabItem& item, bool active, const wxRect& clip);
    void paintItemFlat(wxDC& dc, TabItem& item, bool active, const wxRect& clip);
    // Where the content goes once the icon has its place; draws the icon.
    wxRect placeIcon(wxDC& dc, TabItem& item, const wxRect& rect, const Icon& icon);
    void drawShadow(wxDC& dc, const TabItem& item);
    void drawButtons(wxDC& dc, bool classic);
    wxBitmap windowListIcon(const TabItem& tab, bool current);

    std::vector<std::unique_ptr<TabItem>> m_tabs;
    std::unique_ptr<TabGroup> m_ungrouped;
    std::unique_ptr<TabGroup> m_newGroup;
    std::vector<std::unique_ptr<TabGroup>> m_groups;
    TabGroup* m_currentGroup = nullptr;
    TabItem* m_currentTab = nullptr;
    std::unique_ptr<TabItem> m_buttons[5];

    int m_maxTabWidth = 190;
    int m_minTabWidth = 10;
    bool m_flat = false;
    bool m_allowReorder = false;
    bool m_showCloseButton = false;
    bool m_showNewGroupItem = true;
    bool m_showManageItem = true;
    bool m_showGroupButton = true;
    bool m_showScrollButtons = true;
    bool m_showWindowListButton = true;
    bool m_pressedOnTab = false;

    int m_pressedButton = TabBarButtonNone;
    int m_autoScroll = 0;
    std::uint32_t m_autoScrollMs = 0;
    int m_largestFirstVisible = 0;
    int m_dragStartX = 0;

    bool m_hoverAnimating = false;
    bool m_layoutAnimating = false;
    bool m_timerConnected = false;
    MillisecondClock m_clock;
    std::uint32_t m_lastTick = 0;

    TabBarTransformer* m_transformer = nullptr;
    TabPageTransformer* m_pageTransformer = nullptr;

    wxBitmap m_shadowLeft;
    wxBitmap m_shadowRight;
    int m_shadowHeight = -1;
};

} // namespace ulvo::gui::wx
