// The folder slots: defaults in the user's documents and the last folders kept by key.
#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_stringarg.h"

namespace
{

// The slots reached by key through getLastFolder and setLastFolder.
int lastFolderSlotOfKey(const ulvo::String& key)
{
    if (key == "ort")
        return OrtFolderSlot;
    if (key == "ehl")
        return EngineHistoryLogFolderSlot;
    if (key == "conv")
        return ConvFolderSlot;
    if (key == "palette")
        return PaletteFolderSlot;
    // Only setLastFolder gets this far with "setups"; getLastFolder answers that key before it
    // looks up a slot.
    if (key == "setups")
        return SetupsFolderSlot;
    // Marks a key without a slot. Both callers test for slot >= 0 and otherwise turn to
    // keptFolderDefault.
    return -1;
}

// The folders kept in the key/value store, with the documents sub-folder used while unset;
// null for any other key.
const wchar_t* keptFolderDefault(const ulvo::String& key)
{
    // The two keys share a default folder but not a value: each is kept under its own entry,
    // "folders/loggers" and "folders/convert_descriptors".
    if (key == "loggers" || key == "convert_descriptors")
        return L"loggers";
    if (key == "generated_raw")
        return L"setups/generated";
    return nullptr;
}

} // namespace

// Fills an empty slot on first read and keeps the result, so a getter built on this can change the
// store. Later reads return the kept text, even if the documents folder has moved since.
ulvo::String UserSettings::defaultedFolder(FolderSlot slot, const wchar_t* subFolder)
{
    if (folders[slot].empty())
    {
        // A null subFolder selects the documents folder itself, as trackImportFolder does.
        folders[slot] =
            subFolder ? ulvo::fs::userFolderPath(subFolder, true) : ulvo::fs::documentsFolder(true);
        // Marked only when a default was filled in; reading a slot that already has a folder
        // leaves the modified state alone.
        markModified();
    }
    return folders[slot];
}

// Does not compare with the old folder, so assigning the same one again still marks the store
// modified.
void UserSettings::assignFolder(FolderSlot slot, const ulvo::String& folder)
{
    folders[slot] = folder;
    markModified();
}

ulvo::String UserSettings::getLastFolder(const ulvo::String& key)
{
    // Goes through setupsFolder so that an empty slot gets its default; the other slot keys below
    // are returned without that step.
    if (key == "setups")
        return setupsFolder();
    const int slot = lastFolderSlotOfKey(key);
    // Returned as it stands, so the result is empty while the slot has not been set.
    if (slot >= 0)
        return folders[slot];
    const wchar_t* fallback = keptFolderDefault(key);
    // A key known to neither lookup throws instead of giving an empty folder, so a new key must be
    // added to one of the two helpers first.
    if (!fallback)
        throw ulvo::Exception(ulvo::translate("UserSettings::getLastFolder: unhandled key"));
    const ulvo::String entry = "folders/" + key;
    if (hasValue(entry))
        return valueForKey(entry, ulvo::Variant()).toString();
    // This default is worked out on each call and not stored, unlike the one in defaultedFolder,
    // so asking for it writes no entry.
    return ulvo::fs::userFolderPath(fallback, true);
}

void UserSettings::setLastFolder(const ulvo::String& key, const ulvo::String& folder)
{
    const int slot = lastFolderSlotOfKey(key);
    // assignFolder returns void, so this return just ends the function. The cast is valid because
    // a value of zero or more can only have come from one of the slot constants.
    if (slot >= 0)
        return assignFolder(static_cast<FolderSlot>(slot), folder);
    // Checked before the write, so an unknown key cannot create an entry under "folders/".
    if (!keptFolderDefault(key))
        throw ulvo::Exception(ulvo::translate("UserSettings::setLastFolder: unhandled key"));
    setValueForKey("folders/" + key, ulvo::Variant(folder));
}

ulvo::String UserSettings::logRootFolder()
{
    return defaultedFolder(LogRootFolderSlot, L"logs");
}

void UserSettings::setLogRootFolder(const ulvo::String& folder)
{
    assignFolder(LogRootFolderSlot, folder);
}

// Starts from the same "logs" default as logRootFolder but has its own slot, so changing one
// leaves the other as it was.
ulvo::String UserSettings::logFolder()
{
    return defaultedFolder(LogFolderSlot, L"logs");
}

void UserSettings::setLogFolder(const ulvo::String& folder)
{
    assignFolder(LogFolderSlot, folder);
}

ulvo::String UserSettings::projectFolder()
{
    return defaultedFolder(ProjectFolderSlot, L"projects");
}

// An empty folder acts as a reset: the next projectFolder call finds the slot empty and fills in
// "projects" again.
void UserSettings::setProjectFolder(const ulvo::String& folder)
{
    assignFolder(ProjectFolderSlot, folder);
}

ulvo::String UserSettings::setupsFolder()
{
    return defaultedFolder(SetupsFolderSlot, L"setups");
}

// Writes the same slot as setLastFolder with the key "setups".
void UserSettings::setSetupsFolder(const ulvo::String& folder)
{
    assignFolder(SetupsFolderSlot, folder);
}

ulvo::String UserSettings::templatesFolder()
{
    return defaultedFolder(TemplatesFolderSlot, L"templates");
}

void UserSettings::setTemplatesFolder(const ulvo::String& folder)
{
    assignFolder(TemplatesFolderSlot, folder);
}

ulvo::String UserSettings::userViewsFolder()
{
    return defaultedFolder(UserViewsFolderSlot, L"user_views");
}

void UserSettings::setUserViewsFolder(const ulvo::String& folder)
{
    assignFolder(UserViewsFolderSlot, folder);
}

ulvo::String UserSettings::iconsFolder()
{
    return defaultedFolder(IconsFolderSlot, L"icons");
}

void UserSettings::setIconsFolder(const ulvo::String& folder)
{
    assignFolder(IconsFolderSlot, folder);
}

ulvo::String UserSettings::kmlFolder()
{
    return defaultedFolder(KmlFolderSlot, L"kml");
}

void UserSettings::setKmlFolder(const ulvo::String& folder)
{
    assignFolder(KmlFolderSlot, folder);
}

ulvo::String UserSettings::csvFolder()
{
    return defaultedFolder(CsvFolderSlot, L"csv");
}

void UserSettings::setCsvFolder(const ulvo::String& folder)
{
    assignFolder(CsvFolderSlot, folder);
}

ulvo::String UserSettings::mathsFolder()
{
    return defaultedFolder(MathsFolderSlot, L"maths");
}

void UserSettings::setMathsFolder(const ulvo::String& folder)
{
    assignFolder(MathsFolderSlot, folder);
}

ulvo::String UserSettings::tracksFolder()
{
    return defaultedFolder(TracksFolderSlot, L"tracks");
}

void UserSettings::setTracksFolder(const ulvo::String& folder)
{
    assignFolder(TracksFolderSlot, folder);
}

// Passes no sub-folder, so the default is the documents folder itself.
ulvo::String UserSettings::trackImportFolder()
{
    return defaultedFolder(TrackImportFolderSlot, nullptr);
}

void UserSettings::setTrackImportFolder(const ulvo::String& folder)
{
    assignFolder(TrackImportFolderSlot, folder);
}

ulvo::String UserSettings::xyImageFolder()
{
    return defaultedFolder(XyImageFolderSlot, L"images");
}

void UserSettings::setXyImageFolder(const ulvo::String& folder)
{
    assignFolder(XyImageFolderSlot, folder);
}

ulvo::String UserSettings::dbcFolder()
{
    return defaultedFolder(DbcFolderSlot, L"dbc");
}

void UserSettings::setDbcFolder(const ulvo::String& folder)
{
    assignFolder(DbcFolderSlot, folder);
}

ulvo::String UserSettings::ctsFolder()
{
    return defaultedFolder(CtsFolderSlot, L"cts");
}

void UserSettings::setCtsFolder(const ulvo::String& folder)
{
    assignFolder(CtsFolderSlot, folder);
}

ulvo::String UserSettings::a2lFolder()
{
    return defaultedFolder(A2lFolderSlot, L"a2l");
}

void UserSettings::setA2lFolder(const ulvo::String& folder)
{
    assignFolder(A2lFolderSlot, folder);
}

ulvo::String UserSettings::firmwareFolder()
{
    return defaultedFolder(FirmwareFolderSlot, L"firmware");
}

void UserSettings::setFirmwareFolder(const ulvo::String& folder)
{
    assignFolder(FirmwareFolderSlot, folder);
}

ulvo::String UserSettings::calibrationFolder()
{
    return defaultedFolder(CalibrationFolderSlot, L"calibrations");
}

// Writes the slot directly without reading it first, so the "calibrations" default is never worked
// out if this runs before calibrationFolder.
void UserSettings::setCalibrationFolder(const ulvo::String& folder)
{
    assignFolder(CalibrationFolderSlot, folder);
}
