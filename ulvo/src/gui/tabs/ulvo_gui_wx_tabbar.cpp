/*
 * Runs a bar of tabs sorted into groups, showing the tabs of one group at a time. m_tabs owns the
 * items, while the groups hold raw pointers to them in display order; renumber sorts the owning
 * list to match whenever the groups change. Selection passes through setCurrentIndex, which
 * records the tab in its group, scrolls it into view and raises the signals. layoutTabs measures
 * the current group, limits its scroll position and sets target positions and widths, which the
 * ticks of a shared timer ease towards. Tabs and buttons are the same item type and share the
 * hover fade.
 */
#include "ulvo_gui_wx_tabbar.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ulvo::gui::wx
{

namespace
{

constexpr const char* kWindowListPath = "m 4,6 4,4 4,-4 z";
constexpr const char* kClosePath =
    "M 4.7089844,3.2949219 3.2929688,4.7050781 6.5878906,8 3.2929688,11.291016 4.7089844,12.707031 "
    "8,9.4121094 11.294922,12.707031 12.705078,11.291016 9.4140625,8 12.705078,4.7050781 "
    "11.294922,3.2949219 8,6.5859375 Z";
constexpr const char* kScrollLeftPath = "M 10,12 10,4 6,8 Z";
constexpr const char* kScrollRightPath = "M 6,12 10,8 6,4 Z";

constexpr float kAnimationMs = 200.0f;
constexpr std::uint32_t kAutoScrollMs = 400;

template<class T>
void eraseValue(std::vector<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template<class T>
bool containsValue(const std::vector<T*>& list, const T* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The shown value of an animation: an ease-out from start to target.
int easedValue(int start, int target, float progress)
{
    // The exact target is returned at the end, because rounding in the sine and the cut to int
    // could leave the value a pixel off.
    if (progress >= 1.0f)
        return target;
    // The sine climbs quickly at first and flattens near the end. From 0 to 100 at progress 0.5,
    // the remaining share is 1 - 0.707 = 0.293, which gives 70.
    const double remaining = 1.0 - std::sin(progress * std::numbers::pi / 2.0);
    return static_cast<int>(target + (start - target) * remaining);
}

float advance(float value, float step)
{
    // Stopping at exactly 1.0 matters, because the layout and the tick treat a smaller progress as
    // an animation still running.
    return std::min(1.0f, value + step);
}

} // namespace

// The id is fixed rather than generated, so it names the built-in group in any tab bar. That group
// lives outside m_groups, which is why the group lookups test for this id before they search the
// list.
const Uuid& TabBar::ungroupedId()
{
    static const Uuid id = uuidFromString("00000000-0000-0000-0000-000000000001");
    return id;
}

TabBar::TabBar(wxWindow* parent) : Panel(parent, 0L)
{
    m_ungrouped = std::make_unique<TabGroup>();
    m_ungrouped->name = translate("Ungrouped");
    m_ungrouped->id = ungroupedId();
    m_newGroup = std::make_unique<TabGroup>();
    m_newGroup->name = translate("New Group...");
    // This entry is a command and holds no tabs: selectGroup compares against its id and raises
    // newGroupRequested instead of switching.
    m_newGroup->id = Uuid(true);

    const wxColour iconColour = SystemColour(wxSYS_COLOUR_BTNTEXT);
    const char* paths[5] = {kWindowListPath, kClosePath, kWindowListPath, kScrollLeftPath, kScrollRightPath};
    for (int i = 0; i < 5; ++i)
    {
        m_buttons[i] = std::make_unique<TabItem>();
        m_buttons[i]->info.icon = IconFromSvgPath(paths[i], iconColour);
    }
    buttonItem(TabBarButtonWindowList).action = [this] { showWindowList(); };
    buttonItem(TabBarButtonClose).action = [this] { requestClose(); };
    TabItem& group = buttonItem(TabBarButtonGroup);
    group.info.title = translate("Group");
    group.info.iconAfterText = true;
    group.accent = true;
    group.action = [this] { showGroupMenu(); };

    updateMinHeight();
    const int gap = static_cast<int>(ScaleForDpi(this, 4));
    for (int id :
         {TabBarButtonWindowList, TabBarButtonClose, TabBarButtonScrollLeft, TabBarButtonScrollRight})
        buttonItem(id).width = gap + iconWidth(buttonItem(id).info.icon);
    group.x = leftMargin();
    group.width = static_cast<int>(ScaleForDpi(this, 100));
    m_maxTabWidth = static_cast<int>(ScaleForDpi(this, 190));
    m_minTabWidth = static_cast<int>(ScaleForDpi(this, 10));
    // This comes after the buttons and width limits are set up, because it writes the group
    // button's title and runs a layout that reads button positions and both limits.
    setCurrentGroup(m_ungrouped.get());

    Bind(wxEVT_SIZE, &TabBar::onSize, this);
    Bind(wxEVT_LEFT_DOWN, &TabBar::onMouseDown, this);
    // The second press of a double click arrives as this event instead of a plain press, so quick
    // clicks would lose presses without it.
    Bind(wxEVT_LEFT_DCLICK, &TabBar::onMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &TabBar::onMouseDown, this);
    Bind(wxEVT_MOTION, &TabBar::onMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &TabBar::onMouseLeave, this);
}

TabBar::~TabBar()
{
    // The tick handler captures this, so it must not stay connected after the bar is gone.
    if (m_timerConnected)
        AnimTimer::instance().tick.disconnectReceiver(this);
}

// ---- tabs

void TabBar::insertTab(const TabPage& page, const PageInfo& info, int index)
{
    if (!m_currentGroup)
        return;
    auto tab = std::make_unique<TabItem>();
    tab->window = page.window();
    tab->info = info;
    tab->info.page = page;
    std::vector<TabItem*>& list = m_currentGroup->tabs;
    const auto count = static_cast<int>(list.size());
    // A negative index or one past the end appends: with three tabs, -1 and 7 both give 3, while 1
    // stays 1.
    const int position = index < 0 || index >= count ? count : index;
    // The new tab starts at its left neighbour's right edge with the minimum width, and the
    // animated layout below grows it from there.
    const int x = position > 0 ? list[position - 1]->x + list[position - 1]->width : tabsLeft();
    tab->x = tab->startX = tab->targetX = x;
    tab->width = tab->startWidth = tab->targetWidth = m_minTabWidth;
    tab->group = m_currentGroup;
    list.insert(list.begin() + position, tab.get());
    // The owning list takes the tab at its end, and renumber then sorts it into place. The pointer
    // already stored in the group stays valid, since moving a unique_ptr does not move the item.
    m_tabs.push_back(std::move(tab));
    renumber();
    pageAdded(page);
    windowAdded(page.window());
    layoutTabs(true);
}

void TabBar::removeTab(const TabPage& page)
{
    const int remembered = currentIndex();
    TabItem* tab = findTab(page);
    // Declared out here so that the item lives until the method returns; a page reference taken
    // from the item's own info then still holds for the signals below.
    std::unique_ptr<TabItem> removed;
    if (tab)
    {
        auto forget = [tab](TabGroup& group)
        {
            eraseValue(group.tabs, tab);
            if (group.rememberedTab == tab)
                group.rememberedTab = nullptr;
        };
        // Each group is searched instead of relying on tab->group, which removeGroup sets to null
        // before it calls this method.
        forget(*m_ungrouped);
        for (const auto& group : m_groups)
            forget(*group);
        if (m_currentTab == tab)
            m_currentTab = nullptr;
        auto owned =
            std::find_if(m_tabs.begin(), m_tabs.end(), [tab](const auto& item) { return item.get() == tab; });
        removed = std::move(*owned);
        m_tabs.erase(owned);
    }
    renumber();
    setCurrentIndex(remembered);
    pageRemoved(page);
    windowRemoved(page.window());
    layoutTabs(true);
}

bool TabBar::selectPage(const TabPage& page)
{
    if (!m_currentGroup)
        return false;
    // The current group is tried first. If the page is not in it, the bar switches to the tab's
    // own group and looks again, since the index counts within the current group.
    int index = indexOfWindow(page);
    if (index < 0)
    {
        TabItem* tab = findTab(page);
        if (!tab)
            return false;
        setCurrentGroup(tab->group ? tab->group : m_ungrouped.get());
        index = indexOfWindow(page);
        if (index < 0)
            return false;
    }
    setCurrentIndex(index);
    return true;
}

void TabBar::setCurrentIndex(int index)
{
    if (!m_currentGroup)
        return;
    const std::vector<TabItem*>& list = m_currentGroup->tabs;
    TabItem* chosen = nullptr;
    if (!list.empty())
    {
        // Out-of-range values are clamped: with four tabs, 9 selects the last and -1 the first.
        // setCurrentGroup relies on this, because a group with no remembered tab passes -1.
        chosen = list[std::clamp(index, 0, static_cast<int>(list.size()) - 1)];
        chosen->hoverAmount = 0.0f;
        m_currentGroup->rememberedTab = chosen;
    }
    // The remembered tab has been updated by now, but choosing the same tab again raises no
    // signals.
    if (chosen == m_currentTab)
        return;
    // Set before the signals, so that a handler asking for the current page gets the new one. An
    // empty group leaves it null and reports an empty page and a null window.
    m_currentTab = chosen;
    if (chosen)
        showPage(chosen->info.page);
    currentPageChanged(chosen ? chosen->info.page : TabPage());
    currentWindowChanged(chosen ? chosen->window : nullptr);
    Refresh();
}

TabItem* TabBar::findTab(const TabPage& page) const
{
    for (const auto& tab : m_tabs)
    {
        // A window match is enough, so a page built from just a window pointer finds its tab.
        if (page.isWindow && page.window() && tab->window == page.window())
            return tab.get();
        if (tab->info.page == page)
            return tab.get();
    }
    return nullptr;
}

TabPage TabBar::currentPage() const
{
    return m_currentTab ? m_currentTab->info.page : TabPage();
}

wxWindow* TabBar::currentWindow() const
{
    return m_currentTab ? m_currentTab->window : nullptr;
}

int TabBar::currentIndex() const
{
    return m_currentGroup ? indexInGroup(*m_currentGroup, m_currentTab) : -1;
}

TabPage TabBar::pageAt(int index) const
{
    if (index < 0 || index >= pageCount())
        return TabPage();
    // renumber keeps m_tabs in group order, so this index runs across all groups, ungrouped tabs
    // first, while currentIndex counts within the current group.
    return m_tabs[index]->info.page;
}

int TabBar::indexOfWindow(const TabPage& page) const
{
    const TabItem* tab = findTab(page);
    return tab && m_currentGroup ? indexInGroup(*m_currentGroup, tab) : -1;
}

const PageInfo& TabBar::pageInfo(const TabPage& page) const
{
    // Returned by reference for unknown pages, so it has to outlive the call. A reference to a
    // real tab's info lasts until that tab is removed.
    static const PageInfo defaultInfo;
    const TabItem* tab = findTab(page);
    return tab ? tab->info : defaultInfo;
}

void TabBar::setPageInfo(const TabPage& page, const PageInfo& info)
{
    TabItem* tab = findTab(page);
    if (!tab)
        return;
    // The tab keeps its own page whatever the new info carries, because findTab identifies tabs by
    // it.
    const TabPage kept = tab->info.page;
    tab->info = info;
    tab->info.page = kept;
    layoutTabs(true);
    Refresh();
}

void TabBar::showPage(const TabPage& page)
{
    TabItem* tab = findTab(page);
    if (!tab)
        return;
    if (tab->group && tab->group != m_currentGroup)
        setCurrentGroup(tab->group);
    TabGroup* group = tab->group ? tab->group : m_currentGroup;
    const int index = indexInGroup(*group, tab);
    if (index < 0)
        return;
    // The test below uses target positions, not the animated ones, so a tab still moving is judged
    // by where it will end up.
    const int left = tabsLeft();
    const int right = tabsRight();
    if (tab->targetX < left)
        group->firstVisible = index;
    else if (tab->targetX + tab->targetWidth > right)
    {
        // Walks back from the tab, adding widths while they fit, to scroll no further than needed.
        // With 300 pixels of room and tabs 100 wide, showing index 5 adds 4 and 3, stops at 2 and
        // makes 3 the first visible tab.
        int first = index;
        int sum = tab->targetWidth;
        for (int i = index - 1; i >= 0; --i)
        {
            sum += naturalWidth(*group->tabs[i]);
            if (sum > right - left)
                break;
            first = i;
        }
        group->firstVisible = first;
    }
    else
        return;
    layoutTabs(true);
}

void TabBar::clear()
{
    // The raw pointers are reset before the groups and tabs they refer to are destroyed. No
    // removal or selection signals are raised.
    m_currentTab = nullptr;
    m_currentGroup = m_ungrouped.get();
    m_groups.clear();
    m_ungrouped->tabs.clear();
    m_ungrouped->rememberedTab = nullptr;
    m_tabs.clear();
    setGroupButtonTitle(m_ungrouped->name);
    layoutTabs(true);
}

// ---- groups

Uuid TabBar::addGroup(const String& name)
{
    auto group = std::make_unique<TabGroup>();
    group->name = name;
    group->id = Uuid(true);
    // Copied before the group is moved into the list, after which the local pointer is empty.
    const Uuid id = group->id;
    m_groups.push_back(std::move(group));
    return id;
}

bool TabBar::addGroupWithId(const String& name, const Uuid& id)
{
    // Also refuses the id of the built-in group, which findGroup knows.
    if (findGroup(id))
        return false;
    auto group = std::make_unique<TabGroup>();
    group->name = name;
    group->id = id;
    m_groups.push_back(std::move(group));
    return true;
}

TabGroup* TabBar::findGroup(const Uuid& id) const
{
    if (id == ungroupedId())
        return m_ungrouped.get();
    for (const auto& group : m_groups)
    {
        if (group->id == id)
            return group.get();
    }
    return nullptr;
}

// Index 0 is the built-in group and user groups start at 1, so the result is one more than the
// position in m_groups. groupAt does the reverse: with two user groups it accepts 0 to 2.
int TabBar::groupIndex(const Uuid& id) const
{
    if (id == ungroupedId())
        return 0;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
    {
        if (m_groups[i]->id == id)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

TabGroup* TabBar::groupAt(int index) const
{
    if (index == 0)
        return m_ungrouped.get();
    if (index < 0 || index > static_cast<int>(m_groups.size()))
        return nullptr;
    return m_groups[index - 1].get();
}

Uuid TabBar::currentGroupId() const
{
    return m_currentGroup ? m_currentGroup->id : Uuid();
}

TabGroup* TabBar::groupOfWindow(const TabPage& page) const
{
    const TabItem* tab = findTab(page);
    return tab ? tab->group : nullptr;
}

void TabBar::renameGroup(const Uuid& id, const String& name)
{
    TabGroup* group = findGroup(id);
    if (!group)
        return;
    group->name = name;
    if (group == m_currentGroup)
        setGroupButtonTitle(name);
    Refresh();
}

void TabBar::removeGroup(const Uuid& id)
{
    TabGroup* group = findGroup(id);
    if (!group || group == m_ungrouped.get())
        return;
    // The pages are copied because the tabs holding them are destroyed one by one below. Emptying
    // the group before deleteGroup keeps that method from moving its tabs to the ungrouped list,
    // and clearing tab->group leaves no pointer to the deleted group.
    std::vector<TabPage> pages;
    for (TabItem* tab : group->tabs)
    {
        pages.push_back(tab->info.page);
        tab->group = nullptr;
    }
    group->tabs.clear();
    deleteGroup(group);
    for (const TabPage& page : pages)
        removeTab(page);
}

void TabBar::deleteGroup(TabGroup* group)
{
    if (!group || group == m_ungrouped.get())
        return;
    // The index has to be read while the group is still in the list. A null m_currentGroup then
    // marks that another one must be chosen: of A, B and C, deleting B selects C, and deleting C
    // selects B.
    int remembered = -1;
    if (group == m_currentGroup)
    {
        remembered = groupIndex(group->id);
        m_currentGroup = nullptr;
    }
    for (TabItem* tab : group->tabs)
    {
        // Tabs outlive their group here: they go to the end of the ungrouped list and are pointed
        // at it before the group is freed.
        m_ungrouped->tabs.push_back(tab);
        tab->group = m_ungrouped.get();
    }
    std::erase_if(m_groups, [group](const auto& item) { return item.get() == group; });
    renumber();
    if (!m_currentGroup)
        selectGroupByIndex(remembered);
    Refresh();
}

void TabBar::selectGroup(const Uuid& id)
{
    if (id == m_newGroup->id)
    {
        newGroupRequested();
        return;
    }
    if (TabGroup* group = findGroup(id))
        setCurrentGroup(group);
}

void TabBar::selectGroupByIndex(int index)
{
    // Zero and below mean the built-in group, so index - 1 cannot go negative in the other branch,
    // where an index past the end picks the last group.
    if (index <= 0 || m_groups.empty())
        setCurrentGroup(m_ungrouped.get());
    else
        setCurrentGroup(m_groups[std::min<std::size_t>(index - 1, m_groups.size() - 1)].get());
}

// The group must not be null. Its remembered tab becomes current again, or its first tab if it has
// none, and the layout jumps into place without animation.
void TabBar::setCurrentGroup(TabGroup* group)
{
    m_currentGroup = group;
    setGroupButtonTitle(group->name);
    setCurrentIndex(indexInGroup(*group, group->rememberedTab));
    layoutTabs(false);
}

void TabBar::moveTabToGroup(const TabPage& page, const Uuid& id)
{
    TabItem* tab = findTab(page);
    if (!tab)
        return;
    const bool wasCurrent = tab == m_currentTab;
    // An unknown id sends the tab to the ungrouped list.
    TabGroup* target = findGroup(id);
    if (!target)
        target = m_ungrouped.get();
    if (TabGroup* old = tab->group; old && old->id != id)
    {
        eraseValue(old->tabs, tab);
        if (old->rememberedTab == tab)
            old->rememberedTab = nullptr;
    }
    // A tab already in the target keeps its place and is not listed twice.
    if (!containsValue(target->tabs, tab))
        target->tabs.push_back(tab);
    tab->group = target;
    renumber();
    layoutTabs(true);
    if (wasCurrent)
    {
        // Remembering the tab first makes selectGroup land on it again. As it is still the current
        // tab, setCurrentIndex then returns before raising signals.
        target->rememberedTab = tab;
        selectGroup(target->id);
        showPage(page);
    }
    tabMovedToGroup(page);
}

void TabBar::moveTabsToGroup(const std::vector<wxWindow*>& windows, const Uuid& id)
{
    if (TabGroup* group = findGroup(id))
        moveTabs(windows, group, static_cast<int>(group->tabs.size()));
}

void TabBar::moveTabsNextTo(const std::vector<wxWindow*>& windows, wxWindow* reference, bool before)
{
    TabItem* tab = findTab(reference);
    if (!tab || !tab->group)
        return;
    const int index = indexInGroup(*tab->group, tab);
    // The index counts places as they are before the move, which is what moveTabs expects.
    moveTabs(windows, tab->group, before ? index : index + 1);
}

void TabBar::moveTabs(const std::vector<wxWindow*>& windows, TabGroup* target, int index)
{
    // Keeps the order in which the windows were given, leaving out unknown ones and repeats.
    std::vector<TabItem*> moving;
    for (wxWindow* window : windows)
    {
        TabItem* tab = findTab(window);
        if (tab && !containsValue(moving, tab))
            moving.push_back(tab);
    }
    std::vector<TabGroup*> groups{m_ungrouped.get()};
    for (const auto& group : m_groups)
        groups.push_back(group.get());
    // The moving tabs leave empty places, so the index still counts the places as they were.
    for (TabGroup* group : groups)
    {
        group->scratch = group->tabs;
        for (TabItem*& place : group->scratch)
        {
            if (containsValue(moving, place))
                place = nullptr;
        }
    }
    // With A B C D, moving A to index 3 first leaves an empty place, then gives _ B C A D and
    // finally B C A D. Had A been erased first, index 3 would have put it after D.
    const int position = std::clamp(index, 0, static_cast<int>(target->scratch.size()));
    target->scratch.insert(target->scratch.begin() + position, moving.begin(), moving.end());
    for (TabGroup* group : groups)
    {
        std::erase(group->scratch, nullptr);
        group->tabs = std::move(group->scratch);
        group->scratch.clear();
        for (TabItem* tab : group->tabs)
            tab->group = group;
        // A group must not remember a tab that has moved to another one, or switching to the group
        // would look for a tab it does not hold.
        if (!containsValue(group->tabs, group->rememberedTab))
            group->rememberedTab = nullptr;
    }
    renumber();
    // If the current tab has changed groups, the bar switches to the group that now holds it.
    if (m_currentTab && m_currentTab->group != m_currentGroup)
        selectGroup(m_currentTab->group->id);
    layoutTabs(true);
    Refresh();
    // Paints the new order at once, before the listeners of tabsMoved run.
    Update();
    tabsMoved();
}

// The index counts user groups alone, so it is one less than what groupIndex gives. Moving A in A
// B C to index 3 gives B C A.
void TabBar::reorderGroups(const std::vector<Uuid>& ids, int index)
{
    std::vector<std::unique_ptr<TabGroup>> moving;
    bool namesUserGroup = false;
    for (const Uuid& id : ids)
    {
        // The built-in group is not in m_groups and stays first.
        if (id == ungroupedId())
            continue;
        namesUserGroup = true;
        for (auto& group : m_groups)
        {
            // Groups already taken out leave null entries behind, so the null test is needed and a
            // repeated id has no further effect.
            if (group && group->id == id)
                moving.push_back(std::move(group));
        }
    }
    if (!namesUserGroup)
        return;
    // The moved groups' places stay empty until they are inserted.
    const int position = std::clamp(index, 0, static_cast<int>(m_groups.size()));
    m_groups.insert(m_groups.begin() + position, std::make_move_iterator(moving.begin()),
                    std::make_move_iterator(moving.end()));
    std::erase(m_groups, nullptr);
    renumber();
    groupsReordered();
}

// ---- options

void TabBar::setFlatStyle(bool flat)
{
    m_flat = flat;
    updateMinHeight();
    updateLayout();
    Refresh();
}

void TabBar::setShowCloseButton(bool show)
{
    m_showCloseButton = show;
    updateLayout();
}

void TabBar::hideGroupButton()
{
    m_showGroupButton = false;
    updateLayout();
}

void TabBar::hideScrollButtons()
{
    m_showScrollButtons = false;
    updateLayout();
}

void TabBar::hideWindowListButton()
{
    m_showWindowListButton = false;
    updateLayout();
}

void TabBar::setTransformer(TabBarTransformer* transformer)
{
    m_transformer = transformer;
    Refresh();
}

void TabBar::setPageTransformer(TabPageTransformer* transformer)
{
    m_pageTransformer = transformer;
    Refresh();
}

// Nothing is closed here; the listeners decide. The window signal is raised just when nobody
// listens to the page signal.
void TabBar::requestClose()
{
    if (!m_currentTab)
        return;
    if (closePageRequested.hasConnections())
        closePageRequested(m_currentTab->info.page);
    else if (closeWindowRequested.hasConnections())
        closeWindowRequested(m_currentTab->window);
}

// ---- layout

bool TabBar::buttonShown(int id) const
{
    switch (id)
    {
    case TabBarButtonWindowList:
        return m_showWindowListButton;
    case TabBarButtonClose:
        return m_showCloseButton;
    case TabBarButtonGroup:
        return m_showGroupButton;
    default:
        return m_showScrollButtons;
    }
}

// The tabs begin at the right edge of the innermost shown button on the left, and tabsRight
// mirrors this on the other side. Both read stored button positions, so updateLayout has to place
// the buttons before it lays out the tabs.
int TabBar::tabsLeft() const
{
    if (m_showScrollButtons)
        return button(TabBarButtonScrollLeft).x + button(TabBarButtonScrollLeft).width;
    if (m_showGroupButton)
        return button(TabBarButtonGroup).x + button(TabBarButtonGroup).width;
    return leftMargin();
}

int TabBar::tabsRight() const
{
    if (m_showScrollButtons)
        return button(TabBarButtonScrollRight).x;
    if (m_showWindowListButton)
        return button(TabBarButtonWindowList).x;
    if (m_showCloseButton)
        return button(TabBarButtonClose).x;
    return GetClientSize().x;
}

String TabBar::displayTitle(const TabItem& tab) const
{
    String text = tab.info.title;
    // A tab without a group, such as one that removeGroup is dropping, keeps its plain title.
    if (!tab.group)
        return text;
    if (m_pageTransformer)
        m_pageTransformer->adjustTitle(tab.info.page, text);
    // Runs second, so it works on the text the page transformer has already adjusted.
    if (m_transformer)
        m_transformer->adjustTitle(tab.window, text);
    return text;
}

String TabBar::displayTooltip(const TabItem& tab) const
{
    String text = tab.info.tooltip;
    if (m_pageTransformer)
        m_pageTransformer->adjustTooltip(tab.info.page, text);
    if (m_transformer)
        m_transformer->adjustTooltip(tab.window, text);
    return text;
}

int TabBar::iconWidth(const Icon& icon) const
{
    const wxBitmap bitmap = icon.getBitmap(const_cast<TabBar*>(this));
    // A missing icon counts as 0, and naturalWidth then leaves out the icon's gap as well.
    return bitmap.IsOk() ? static_cast<int>(bitmap.GetLogicalWidth()) : 0;
}

int TabBar::naturalWidth(const TabItem& tab) const
{
    int width = GetTextExtent(displayTitle(tab)).x;
    if (const int icon = iconWidth(tab.info.icon); icon > 0)
        width += icon + 2;
    // Padding on both sides plus the border. At a scale of 1, a text of 80 with an icon of 16
    // gives 80 + 18 + 11 = 109, or 108 in flat style.
    width += 2 * static_cast<int>(ScaleForDpi(this, 4)) + 2 + (m_flat ? 0 : 1);
    width = std::max(width, m_minTabWidth);
    // The upper limit applies when it lies above the lower one; otherwise the minimum alone holds.
    if (m_minTabWidth < m_maxTabWidth)
        width = std::min(width, m_maxTabWidth);
    return width;
}

void TabBar::updateLayout()
{
    TabItem& group = buttonItem(TabBarButtonGroup);
    // Measured from a fixed sample text, so the tabs do not shift when a group with a longer or
    // shorter name is shown.
    group.width = GetTextExtent("Ungrouped12345").x;
    int right = GetClientSize().x - leftMargin();
    // Placed from the right edge inwards, and a hidden button takes no room. With right at 496 and
    // buttons 20 wide, close goes to 476 and the window list to 456.
    for (int id : {TabBarButtonClose, TabBarButtonWindowList})
    {
        if (!buttonShown(id))
            continue;
        buttonItem(id).x = right - buttonItem(id).width;
        right = buttonItem(id).x;
    }
    if (m_showScrollButtons)
    {
        buttonItem(TabBarButtonScrollLeft).x = m_showGroupButton ? group.x + group.width : 0;
        buttonItem(TabBarButtonScrollRight).x = right - buttonItem(TabBarButtonScrollRight).width;
    }
    layoutTabs(false);
}

std::vector<int> TabBar::naturalWidths() const
{
    std::vector<int> widths;
    if (m_currentGroup)
    {
        widths.reserve(m_currentGroup->tabs.size());
        for (const TabItem* tab : m_currentGroup->tabs)
            widths.push_back(naturalWidth(*tab));
    }
    return widths;
}

void TabBar::clampScroll()
{
    clampScroll(naturalWidths());
}

// Finds the furthest scroll position that still fills the bar by adding widths from the last tab
// back. With room for 250 and four tabs of 100, the sum passes 250 at index 1, so the first
// visible tab can be at most 2. If all tabs fit, the limit is 0.
void TabBar::clampScroll(const std::vector<int>& widths)
{
    if (!m_currentGroup)
        return;
    const int available = tabsRight() - tabsLeft();
    const auto count = static_cast<int>(widths.size());
    int sum = 0;
    m_largestFirstVisible = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        sum += widths[i];
        if (sum > available)
        {
            // The last tab can always be scrolled to, even when it alone is too wide.
            m_largestFirstVisible = std::min(i + 1, count - 1);
            break;
        }
    }
    m_currentGroup->firstVisible = std::clamp(m_currentGroup->firstVisible, 0, m_largestFirstVisible);
}

void TabBar::layoutTabs(bool animate)
{
    // Measured once for the pass: titles are the costly part of a layout.
    const std::vector<int> widths = naturalWidths();
    // Must come before the positions are worked out, because it may change firstVisible.
    clampScroll(widths);
    if (!m_currentGroup || m_currentGroup->tabs.empty())
    {
        m_layoutAnimating = false;
        updateAnimationTimer();
        Refresh();
        return;
    }
    const std::vector<TabItem*>& list = m_currentGroup->tabs;
    // Tabs scrolled off lie to the left of the start, so that the first visible one lands on it.
    // With the start at 120, a first tab of 80 and firstVisible 1, the tabs are placed at 40 and
    // 120.
    int x = tabsLeft();
    for (int i = 0; i < m_currentGroup->firstVisible; ++i)
        x -= widths[i];
    bool running = false;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        TabItem* tab = list[i];
        const int v = x;
        // A dragged tab keeps its own position, though its width still counts for the tabs after
        // it. A tab still on its way passes this test too, so a new animated layout restarts its
        // ease from where it is now.
        if (!tab->dragged && (tab->targetX != v || tab->x != v))
        {
            tab->targetX = v;
            if (animate)
            {
                tab->startX = tab->x;
                tab->xProgress = 0.0f;
            }
            else
            {
                tab->x = tab->startX = v;
                tab->xProgress = 1.0f;
            }
        }
        x += widths[i];
        const int w = x - v;
        if (tab->targetWidth != w || tab->width != w)
        {
            tab->targetWidth = w;
            if (animate)
            {
                tab->startWidth = tab->width;
                tab->widthProgress = 0.0f;
            }
            else
            {
                tab->width = tab->startWidth = w;
                tab->widthProgress = 1.0f;
            }
        }
        running = running || tab->xProgress < 1.0f || tab->widthProgress < 1.0f;
    }
    m_layoutAnimating = running;
    updateAnimationTimer();
    Refresh();
}

void TabBar::scrollLeft()
{
    if (!m_currentGroup)
        return;
    // May drop to -1 for a moment; clampScroll brings it back to 0. scrollRight relies on the same
    // call for the upper limit.
    --m_currentGroup->firstVisible;
    clampScroll();
    layoutTabs(true);
}

void TabBar::scrollRight()
{
    if (!m_currentGroup)
        return;
    ++m_currentGroup->firstVisible;
    clampScroll();
    layoutTabs(true);
}

// ---- animation

void TabBar::updateAnimationTimer()
{
    // The timer stays connected while a hover fade, a layout animation or automatic scrolling
    // needs it, so an idle bar gets no ticks. Code that changes one of these three must call this
    // method afterwards.
    if (!m_hoverAnimating && !m_layoutAnimating && m_autoScroll == 0)
    {
        if (m_timerConnected)
        {
            AnimTimer::instance().tick.disconnectReceiver(this);
            m_timerConnected = false;
        }
        return;
    }
    if (m_timerConnected)
        return;
    AnimTimer::instance().tick.connect(this, [this] { animationTick(); });
    m_timerConnected = true;
    // Starting the clock afresh keeps the idle time out of the first step, which would otherwise
    // finish an animation at once.
    m_clock.restart();
    m_lastTick = m_clock.now();
}

void TabBar::animationTick()
{
    const std::uint32_t now = m_clock.now();
    // Unsigned subtraction gives the right difference even if the counter wraps around between two
    // ticks.
    const std::uint32_t elapsed = now - m_lastTick;
    m_lastTick = now;
    // The share of a whole animation that has passed: 50 ms of 200 gives 0.25.
    const float step = static_cast<float>(elapsed) / kAnimationMs;
    if (m_hoverAnimating)
    {
        bool moved = false;
        auto fade = [&](TabItem& item)
        {
            const float target = item.hovered ? 1.0f : 0.0f;
            if (item.hoverAmount == target)
                return;
            item.hoverAmount = item.hovered ? std::min(1.0f, item.hoverAmount + step)
                                            : std::max(0.0f, item.hoverAmount - step);
            moved = true;
        };
        if (m_currentGroup)
        {
            for (TabItem* tab : m_currentGroup->tabs)
                fade(*tab);
        }
        for (int id = TabBarButtonWindowList; id <= TabBarButtonScrollRight; ++id)
        {
            if (buttonShown(id))
                fade(buttonItem(id));
        }
        // The fade ends on the first tick in which no item had to change, one tick after the last
        // one reached its target.
        m_hoverAnimating = moved;
    }
    if (m_layoutAnimating && m_currentGroup)
    {
        bool running = false;
        for (TabItem* tab : m_currentGroup->tabs)
        {
            // Read before the progress advances, so the tick that reaches the target still counts
            // as running and the next one ends the animation.
            running = running || tab->widthProgress < 1.0f || (!tab->dragged && tab->xProgress < 1.0f);
            tab->widthProgress = advance(tab->widthProgress, step);
            tab->width = easedValue(tab->startWidth, tab->targetWidth, tab->widthProgress);
            if (!tab->dragged)
            {
                tab->xProgress = advance(tab->xProgress, step);
                tab->x = easedValue(tab->startX, tab->targetX, tab->xProgress);
            }
        }
        m_layoutAnimating = running;
    }
    updateAnimationTimer();
    if (m_autoScroll != 0)
    {
        m_autoScrollMs += elapsed;
        if (m_autoScrollMs > kAutoScrollMs)
        {
            // The remainder is carried over to keep the pace even: 390 + 30 = 420 scrolls once and
            // leaves 20.
            m_autoScrollMs -= kAutoScrollMs;
            if (m_autoScroll < 0)
                scrollLeft();
            else
                scrollRight();
            // After a long pause the backlog is dropped, or the tabs would go on scrolling on the
            // following ticks to catch up.
            if (m_autoScrollMs > kAutoScrollMs)
                m_autoScrollMs = 0;
        }
    }
    Refresh();
    // Paints now instead of waiting for the event loop, so each step of the animation is seen.
    Update();
}

// ---- helpers

int TabBar::indexInGroup(const TabGroup& group, const TabItem* tab) const
{
    if (!tab)
        return -1;
    // Gives -1 for a tab the group does not hold, which callers use to tell membership.
    const auto found = std::find(group.tabs.begin(), group.tabs.end(), tab);
    return found == group.tabs.end() ? -1 : static_cast<int>(found - group.tabs.begin());
}

void TabBar::renumber()
{
    // A tab that is in no group keeps 0 and so sorts to the front.
    for (const auto& tab : m_tabs)
        tab->order = 0;
    int order = 0;
    for (TabItem* tab : m_ungrouped->tabs)
        tab->order = order++;
    for (const auto& group : m_groups)
    {
        for (TabItem* tab : group->tabs)
            tab->order = order++;
    }
    // Ungrouped A and B followed by a group holding C get 0, 1 and 2. Sorting moves just the
    // owning pointers, so the raw pointers in the groups stay valid, and the stable sort keeps
    // tabs of equal order as they were.
    std::stable_sort(m_tabs.begin(), m_tabs.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
}

void TabBar::updateMinHeight()
{
    int height = 0;
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        height = std::max(16, dc.GetTextExtent("Ag").y);
    }
    // A width of -1 sets no minimum, so the bar can be made as narrow as its parent wants.
    SetMinSize(wxSize(-1, static_cast<int>(ScaleForDpi(this, 4)) + leftMargin() + height + 2));
    buttonItem(TabBarButtonGroup).x = leftMargin();
}

void TabBar::setGroupButtonTitle(const String& title)
{
    buttonItem(TabBarButtonGroup).info.title = title;
}

void TabBar::onSize(wxSizeEvent& event)
{
    event.Skip();
    // The buttons on the right follow the new edge, and the tabs are laid out without animation so
    // that they keep up with a window being resized.
    updateLayout();
}

} // namespace ulvo::gui::wx
