#include "channels_addview.h"

#include "channels_view.h"

#include "workspace_addview.h"

DockedWindow* buildChannelListWindow(AppProject* project, WorkPage* page, ChannelsView** view)
{
    AppPanel* built = nullptr;
    DockedWindow* docked = buildDockedView(L"ChannelsView", project, page, {}, &built);
    if (view != nullptr)
        *view = static_cast<ChannelsView*>(built);
    return docked;
}

ChannelsView* createChannelList(AppProject* project)
{
    return static_cast<ChannelsView*>(addDockedView(L"ChannelsView", project));
}
