#include "project_mainframeservices.h"

namespace
{
AppMainFrameServices* g_mainFrameServices = nullptr;
}

AppMainFrameServices* AppMainFrameServices::instance()
{
    return g_mainFrameServices;
}

void AppMainFrameServices::setInstance(AppMainFrameServices* services)
{
    g_mainFrameServices = services;
}

ulvo::Signal<AppProject*>& AppMainFrameServices::projectChanged()
{
    static ulvo::Signal<AppProject*> signal;
    return signal;
}
