/*
 * Prepares a frame fixture with its own data directory and finds notes fields by section and field
 * key. The constructor points RYN_DATA_DIR at the sandbox before SetUp touches the user settings,
 * and that order has to hold.
 */
#pragma once
// What the notes window tests share: a shown frame whose user settings live in a sandbox, and the
// model index of one notes field.
#include "notes_metamodel.h"

#include "scoped_ulvo_app.h"
#include "settings_usersettings.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_programresources.h"

#include <filesystem>

class NotesWindowTest : public ShownFrameFixture
{
protected:
    NotesWindowTest()
    {
        std::filesystem::create_directories(sandbox / "appdata");
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
    }
    void SetUp() override
    {
        app.app().resources().addTable(programImageResources());
        ShownFrameFixture::SetUp();
        // The settings are reached through one shared instance, so a value left by an earlier test
        // in the same process could otherwise fill fields or change options in the next one.
        for (const wchar_t* key : {L"autofill/notes/data/u/details/track", L"autofill/notes/opt/enabled",
                                   L"autofill/notes/opt/overwrite", L"autofill/notes/opt/t/details/track"})
            UserSettings::instance().clearValueForKey(key);
    }

    // Declared before app, so the sandbox is built first and outlives it.
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
};

// Sections are looked up in column 0; column picks the cell of the field found. A default index
// comes back when nothing matches.
inline ulvo::ModelIndex notesField(const NotesMetaModel& model, const wchar_t* section, const wchar_t* field,
                                   int column)
{
    for (int row = 0; row < model.rowCount(); ++row)
    {
        const ulvo::ModelIndex parent = model.index(row, 0);
        if (!model.elementAt(parent)->hasName(ulvo::String(section)))
            continue;
        for (int child = 0; child < model.rowCount(parent); ++child)
        {
            const ulvo::ModelIndex index = model.index(child, column, parent);
            if (model.elementAt(index)->hasName(ulvo::String(field)))
                return index;
        }
    }
    return {};
}
