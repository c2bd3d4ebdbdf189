#pragma once
// The views the "Add View" menus offer, in menu order, with the function that builds each. The
// view areas fill the build functions at start-up; an entry without one is shown disabled.
#include "ulvo_string.h"

#include <functional>
#include <vector>

class AppPanel;
class AppProject;
class DockedWindow;
class WorkPage;
class wxWindow;

struct AddViewEntry
{
    using Build =
        std::function<AppPanel*(wxWindow* parent, AppProject* project, const ulvo::String& channel)>;

    ulvo::String kind;
    // The menu entry and its icon.
    ulvo::String label;
    ulvo::String icon;
    // The docked window's title and icon; the entry's icon when none is given.
    ulvo::String caption;
    ulvo::String captionIcon;
    Build build;
    // A separator follows the entry in menus.
    bool endsGroup = false;
    // The view's configuration opens once it is placed.
    bool configureAfterPlacing = false;
    // Offered by the channel list only: the Add menus leave the entry out.
    bool channelListOnly = false;
    // Hands a view built empty the channel list's subject once it is placed; views built on their
    // channel need none.
    std::function<void(AppPanel& view, const ulvo::String& channel)> setChannel = nullptr;
};

std::vector<AddViewEntry>& addViewTable();
// Null for an unknown kind.
AddViewEntry* findAddView(const ulvo::String& kind);
void setAddViewBuild(const ulvo::String& kind, AddViewEntry::Build build);
void setAddViewChannelHook(const ulvo::String& kind,
                           std::function<void(AppPanel& view, const ulvo::String& channel)> hook);
// Gives a view built on the first of several chosen channels all of them; kinds without one
// show the first only.
using AddViewTakeChannels = std::function<void(AppPanel& view, const std::vector<ulvo::String>& channels)>;
void setAddViewChannels(const ulvo::String& kind, AddViewTakeChannels take);

// The view of the kind bound to the project, in a pane with the entry's icon and title (a view
// given a channel is titled with it), not yet on the page; the page stays frozen meanwhile and is
// thawed also when building throws. None without a page or a build function.
DockedWindow* buildDockedView(const ulvo::String& kind, AppProject* project, WorkPage* page,
                              const ulvo::String& channel = {}, AppPanel** view = nullptr);
// The page takes the pane; without a page the pane is deleted and none answered.
DockedWindow* dockIntoWorkPage(WorkPage* page, DockedWindow* docked);

// The page that receives a new view; without one the user is told "No tabs have been created".
WorkPage* currentWorkPage();

// Builds the view on the current work page, placed in free space, and opens its configuration
// where the kind asks for it. None without a page ("No tabs have been created") or a build.
AppPanel* addDockedView(const ulvo::String& kind, AppProject* project, const ulvo::String& channel = {});
// The same built on the first channel; a kind that shows several is then given them all.
AppPanel* addDockedViewOnChannels(const ulvo::String& kind, AppProject* project,
                                  const std::vector<ulvo::String>& channels);

// Rebuilds a view saved as a "component" inside the element "view" of the XML text onto the page;
// only registered classes are made. None for a text without one, too long or not XML.
DockedWindow* restoreSavedView(AppProject* project, WorkPage* page, const ulvo::String& text);
inline DockedWindow* restoreStoredView(AppProject* project, WorkPage* page, const ulvo::String& text)
{
    return restoreSavedView(project, page, text);
}
