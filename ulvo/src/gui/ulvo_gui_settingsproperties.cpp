/*
 * Forwards loading and saving of window settings to the overloads that take a store, passing the
 * running application's store if it has one.
 */
#include "ulvo_gui_settingsproperties.h"

#include "ulvo_gui_app.h"

namespace ulvo
{

void loadSettingsProperties(const SettingsProperties& list)
{
    if (ISettings* settings = gui::wx::App::require().settings())
        loadSettingsProperties(list, *settings);
}

void saveSettingsProperties(const SettingsProperties& list)
{
    if (ISettings* settings = gui::wx::App::require().settings())
        saveSettingsProperties(list, *settings);
}

} // namespace ulvo
