#include "shell_framehooks.h"

#include "shell_identity.h"

FrameHooks& frameHooks()
{
    static FrameHooks hooks = []
    {
        FrameHooks made;
        made.webLinkAddress = ryn::makerPage();
        return made;
    }();
    return hooks;
}
