/*
 * Ties the name LayersPanel to its type and singleton creator.
 */
#include "tools_registration.h"

#include "tools_layerspanel.h"

#include "workspace_windowtypes.h"

void registerWorkspaceToolTypes()
{
    registerWindowType(typeid(LayersPanel), L"LayersPanel", &LayersPanel::singletonCreator);
}
