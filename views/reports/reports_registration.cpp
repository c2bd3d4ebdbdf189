/*
 * Registers both report views twice under the same names: once by C++ type with a plain factory,
 * and once as builders for adding a view, which also receive a project and a channel name.
 */
#include "reports_registration.h"

#include "reports_channelreportview.h"
#include "reports_timereportview.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

void registerReportViewTypes()
{
    registerWindowType(typeid(TimeReportView), L"TimeReportView",
                       [](wxWindow* parent) -> wxWindow* { return new TimeReportView(parent); });
    registerWindowType(typeid(ChannelReportView), L"ChannelReportView",
                       [](wxWindow* parent) -> wxWindow* { return new ChannelReportView(parent); });
    // The time report has no use for the project or the channel and ignores both.
    setAddViewBuild(L"TimeReportView",
                    [](wxWindow* parent, AppProject*, const ulvo::String&) -> AppPanel*
                    { return new TimeReportView(parent); });
    setAddViewBuild(L"ChannelReportView",
                    [](wxWindow* parent, AppProject*, const ulvo::String& channel) -> AppPanel*
                    {
                        auto* view = new ChannelReportView(parent);
                        // An empty name means no channel was given, so the view keeps its initial
                        // list.
                        if (!channel.empty())
                            view->addChannel(channel);
                        return view;
                    });
}
