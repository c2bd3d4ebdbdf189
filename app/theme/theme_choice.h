#pragma once
// Which theme the program runs: "theme/dark" in "theme.xml" of the per-user data folder, true
// when the file or the key is missing. Read once at start-up, before the themes are built.
#include "ulvo_settings.h"

#include <memory>

namespace ryn
{

// The store over the file, read when it exists.
std::unique_ptr<ulvo::Settings> openThemeChoice();
// Sets the application's dark-theme flag when there is an application; answers the choice.
bool loadThemeChoice(ulvo::Settings& store);
// Saves a changed store (broadcasting the change), then destroys it.
void closeThemeChoice(std::unique_ptr<ulvo::Settings>& store);

} // namespace ryn
