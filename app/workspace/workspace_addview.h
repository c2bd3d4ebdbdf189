#pragma once
// The views the "Add View" menus offer, in menu order, with the function that builds each. The
// view areas fill the build functions at start-up; an entry without one is shown disabled.
#include "ulvo_string.h"

#include <functional>
#include <vector>

class AppPanel;
class AppProject;
class wxWindow;

struct AddViewEntry
{
    using Build = std::function<AppPanel*(wxWindow* parent, AppProject* project, const ulvo::String& channel)>;

    ulvo::String kind;
    ulvo::String label;
    ulvo::String icon;
    Build build;
    // A separator follows the entry in menus.
    bool endsGroup = false;
};

std::vector<AddViewEntry>& addViewTable();
// Null for an unknown kind.
AddViewEntry* findAddView(const ulvo::String& kind);
void setAddViewBuild(const ulvo::String& kind, AddViewEntry::Build build);

// Builds the view on the current work page, in a pane with the entry's icon and title (a gauge
// given a channel is titled with it), placed in free space. None without a page or a build.
AppPanel* addDockedView(const ulvo::String& kind, AppProject* project, const ulvo::String& channel = {});
