#pragma once
// Adding a channel list to a work page, as the main frame, the tab menu and saved views ask.
class AppProject;
class ChannelsView;
class DockedWindow;
class WorkPage;

// The list bound to the project in its "Channel List" pane, not yet on the page.
DockedWindow* buildChannelListWindow(AppProject* project, WorkPage* page, ChannelsView** view = nullptr);
// On the current work page in free space; none without a page.
ChannelsView* createChannelList(AppProject* project);
