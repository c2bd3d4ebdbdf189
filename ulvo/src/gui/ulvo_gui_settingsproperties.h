#pragma once
// Window settings properties against the application's own user settings store.
#include "ulvo_settingsproperty.h"

namespace ulvo
{

// Throw InternalException "App pointer invalid" without an application; an application without
// a settings store loads and saves nothing.
void loadSettingsProperties(const SettingsProperties& list);
void saveSettingsProperties(const SettingsProperties& list);

} // namespace ulvo
