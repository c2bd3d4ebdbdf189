/*
 * Holds the dark-or-System choice between runs: one store is opened, read into the application's
 * theme mode, and at the end handed to closeThemeChoice, which leaves the caller's pointer null.
 */
#include "theme_choice.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_app.h"
#include "ulvo_variant.h"

namespace ryn
{

std::unique_ptr<ulvo::Settings> openThemeChoice()
{
    return std::make_unique<ulvo::Settings>(ulvo::fs::userDataPath(L"theme.xml"));
}

bool loadThemeChoice(ulvo::Settings& store)
{
    const bool dark = store.valueForKey(L"theme/dark", ulvo::Variant(true)).toBool();
    ulvo::gui::wx::App::setThemeMode(dark ? 1 : 0);
    return dark;
}

void closeThemeChoice(std::unique_ptr<ulvo::Settings>& store)
{
    // An unmodified store is not written back.
    if (store && store->isModified())
        store->commit();
    store.reset();
}

} // namespace ryn
