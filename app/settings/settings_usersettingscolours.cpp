// The colour files and the theme preference file.
#include "settings_usersettings.h"

#include "ulvo_archivexml.h"
#include "ulvo_fs_folders.h"
#include "ulvo_gui_app.h"

void UserSettings::saveColours(const ulvo::String& path)
{
    writeInfo("UserSettings::saveColours", path);
    ulvo::ArchiveXml archive(path, ulvo::Archive::kSaving);
    archive.setIndentedOutput(true);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"user_colours");
        serializeColourSets(archive);
    }
    archive.commit();
}

void UserSettings::loadColours(const ulvo::String& path)
{
    writeInfo("UserSettings::loadColours", path);
    ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"user_colours"))
            serializeColourSets(archive);
    }
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

ulvo::String UserSettings::themeFilePath()
{
    return ulvo::fs::userDataPath("theme.xml");
}

void UserSettings::setDarkThemePreference(bool dark)
{
    ulvo::Settings theme(themeFilePath());
    if (theme.setValueForKey("theme/dark", ulvo::Variant(dark)))
        theme.save();
}

bool UserSettings::isDarkTheme()
{
    return ulvo::gui::wx::App::themeMode() == 1;
}
