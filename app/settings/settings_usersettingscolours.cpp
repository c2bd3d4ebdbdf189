// The colour files and the theme preference file.
#include "settings_usersettings.h"

#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"
#include "ulvo_fs_folders.h"
#include "ulvo_gui_app.h"
#include "ulvo_predefinedgradients.h"

namespace
{

// One override: name is looked up in the system colour group and colour is parsed as hex text,
// both by applyDarkThemeColours.
struct DarkSystemColour
{
    const wchar_t* name;
    const wchar_t* colour;
};

// In this order: "ButtonHighlight" is set twice and ends with the later colour.
constexpr DarkSystemColour kDarkSystemColours[] = {
    {L"AppWorkspace", L"#1E1E1E"},
    {L"ButtonHighlight", L"#1E1E1E"},
    {L"ControlLight", L"#1E1E1E"},
    {L"Window", L"#252526"},
    {L"WindowText", L"#F1F1F1"},
    {L"CaptionText", L"#FFFFFF"},
    {L"InactiveCaptionText", L"#F1F1F1"},
    {L"ButtonFace", L"#2D2D30"},
    {L"ButtonText", L"#F1F1F1"},
    {L"ButtonShadow", L"#3F3F46"},
    {L"ButtonHighlight", L"#696972"},
    {L"Menu", L"#252526"},
    {L"MenuText", L"#F1F1F1"},
    {L"Highlight", L"#007ACC"},
    {L"HighlightText", L"#FFFFFF"},
};

} // namespace

void UserSettings::saveColours(const ulvo::String& path)
{
    writeInfo("UserSettings::saveColours", path);
    ulvo::ArchiveXml archive(path, ulvo::Archive::kSaving);
    archive.setIndentedOutput(true);
    {
        // The guard sits in an inner block so that it is destroyed before commit runs; without the
        // block it would outlive the commit.
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"user_colours");
        ryn::serializeThemes(archive, themes.data());
    }
    archive.commit();
}

void UserSettings::loadColours(const ulvo::String& path)
{
    writeInfo("UserSettings::loadColours", path);
    ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        // If enterChild returns false, themes keeps what it held before, and the broadcast below
        // still goes out.
        if (archive.enterChild(L"user_colours"))
            ryn::serializeThemes(archive, themes.data());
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
    // The preference goes to a settings object of its own on theme.xml, not to this store, and
    // save runs only when setValueForKey returns true.
    if (theme.setValueForKey("theme/dark", ulvo::Variant(dark)))
        theme.save();
}

bool UserSettings::isDarkTheme()
{
    // Reads the mode the application is running with, not the preference file, so a call to
    // setDarkThemePreference does not by itself change this answer. Modes other than 1 count as
    // not dark.
    return ulvo::gui::wx::App::themeMode() == 1;
}

void UserSettings::applyDarkThemeColours()
{
    // Gradients are registered for both themes, so this has to stay ahead of the early return.
    ulvo::gui::wx::registerPredefinedGradients();
    if (!isDarkTheme())
        return;
    ulvo::gui::wx::ColourGroupSystem& system = ulvo::gui::wx::systemGroup();
    for (const DarkSystemColour& entry : kDarkSystemColours)
    {
        // A fresh colour for each row, so nothing is carried over from the row before.
        ulvo::gui::wx::Colour colour;
        ulvo::gui::wx::Colour::fromHexText(entry.colour, colour);
        ulvo::gui::wx::setSystemColourOverride(system.findByName(entry.name), colour);
    }
}
