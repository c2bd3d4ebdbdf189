/*
 * Ties two panel classes to their layout names; the properties panel comes from its own creator
 * function, not from new.
 */
#include "workspace_toolpanels.h"

#include "workspace_propertiespanel.h"
#include "workspace_undohistorypanel.h"
#include "workspace_windowtypes.h"

void registerToolPanelWindowTypes()
{
    registerWindowType(typeid(PropertiesPanel), L"PropertiesPanel", &PropertiesPanel::singletonCreator);
    registerWindowType<UndoHistoryPanel>(L"UndoHistoryPanel");
}
