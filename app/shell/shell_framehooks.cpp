#include "shell_framehooks.h"

#include "shell_identity.h"

FrameHooks& frameHooks()
{
    static FrameHooks hooks{.webLinkAddress = ryn::makerPage()};
    return hooks;
}
