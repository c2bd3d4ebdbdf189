#pragma once
// One tab of the workspace: a page on which the user places views freely. It paints a hint while
// empty, places new views into free space, copies and pastes panes through the clipboard as XML,
// and a page that is not shown keeps its saved layout until it is first shown.
#include "dock_placedpanel.h"

#include "ulvo_archivememento.h"
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

#include <vector>

class WorkPage : public MainDockPanelPlaced
{
public:
    // Longer clipboard texts are not read.
    static constexpr std::size_t kMaxClipboardText = 4u * 1024u * 1024u;

    explicit WorkPage(wxWindow* parent);
    ~WorkPage() override;

    bool Show(bool show = true) override;
    void placeInFreeSpace(wxWindow* window) override;
    // Older name of the same placement.
    void placeNewWindow(wxWindow* window) { placeInFreeSpace(window); }
    // Gives a view added by a command the page's room (newViewPlace), where it and a view it
    // shares with each keep room for their texts; where there is none, the free-space placement
    // at the size it likes.
    void placeNewView(wxWindow* window);
    // Shares the page between two of its views at full height: `right` along the right-hand edge
    // at its preferred width (within its least width and what leaves `left` its own), `left` over
    // the rest.
    void placeSideBySide(DockComponent& left, DockComponent& right);
    void copySelectedWindows() override;
    void pasteWindows() override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu) override;
    virtual bool canPasteWindows();

    // A page never shown since it was read writes what it read.
    void serialize(ulvo::Archive& archive) override;

    // Keeps the current element for reading when the page is first shown.
    void loadDeferred(ulvo::Archive& archive);
    // Builds the views of a deferred page.
    void ensureLoaded();
    bool isDeferred() const { return m_pendingSnapshot != nullptr; }
    // The titles of the page's views, read from the kept layout without building them.
    void windowTitles(std::vector<ulvo::String>& titles);
    void finishLayout();

    // True while no view is placed on the page; a page whose kept layout is not built yet, or
    // could not be read, has its views.
    bool isEmpty();
    // The last failure of building the kept layout; empty after success.
    const ulvo::String& loadError() const { return m_loadError; }
    // A tab that could not be read keeps its whole element, shows the error and is never built.
    void keepBrokenTab(ulvo::RCPtr<ulvo::ArchiveMemento> tab, const ulvo::String& error);
    ulvo::ArchiveMemento* brokenTab() const { return m_brokenTab.get(); }

    // Raised when the page's layout changes; the workspace marks the project modified.
    ulvo::Signal0 pageChanged;

private:
    void applyThemeColour();
    void paintHint(wxPaintEvent& event);
    void onNavigationKey(wxNavigationKeyEvent& event);
    // The layout read from the kept snapshot; throws what the reading throws.
    void readSnapshot();
    void destroyComponents();

    ulvo::RCPtr<ulvo::ArchiveMemento> m_pendingSnapshot;
    ulvo::RCPtr<ulvo::ArchiveMemento> m_brokenTab;
    bool m_titlesListed = false;
    std::vector<ulvo::String> m_windowTitles;
    ulvo::gui::wx::Icon m_hintIcon;
    ulvo::String m_loadError;
};

// Where a window of `size` goes on a page of `area` holding the `taken` rectangles: the first free
// rectangle, by left edge, that it fits exactly in width (or in height, with room in width), else
// the first it fits in, else `fallback`.
wxPoint freeSpacePosition(const wxSize& area, const std::vector<wxRect>& taken, const wxSize& size,
                          const wxPoint& fallback);

// A pane on a page: its rectangle and the least size it can take.
struct PagePane
{
    wxRect rect;
    wxSize least;
};

// Where a new view of `least` size goes on a page of `area`: the whole page when it is empty;
// else the larger of the largest free rectangle it fits and a half of the largest pane, split
// across its longer side, where both halves keep their least sizes. `shared` names that pane
// (-1 for free room) and `rest` the half it keeps; an empty `rect` when neither fits.
struct NewViewPlace
{
    wxRect rect;
    int shared = -1;
    wxRect rest;
};
NewViewPlace newViewPlace(const wxSize& area, const std::vector<PagePane>& panes, const wxSize& least);

// Whether the text, read as XML, starts with the element "components": only blanks,
// declarations, processing instructions, comments and CDATA may come before it.
bool startsWithComponentsElement(const ulvo::String& text);
