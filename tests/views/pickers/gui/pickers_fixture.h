#pragma once
// A shown frame with the program's application object, its pictures and a project, for the
// pickers' window tests.
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_log_context.h"

#include "ulvo_gui_wx_programresources.h"

#include <wx/textctrl.h>

class PickersFixture : public ShownFrameFixture
{
protected:
    PickersFixture() { app.app().resources().addTable(programImageResources()); }

    // What the toolkit sends when the user types the text and leaves the edit.
    template<class Edit>
    static void typeAndCommit(Edit* edit, const ulvo::String& text)
    {
        edit->ChangeValue(text);
        wxCommandEvent typed(wxEVT_TEXT, edit->GetId());
        typed.SetEventObject(edit);
        edit->ProcessWindowEvent(typed);
        edit->commit();
    }

    ScopedUlvoApp app;
    ryn::testing::TestLogContext project;
};
