#pragma once
// The main frame with a new project holding the generated "sized" log, shown in a log view of
// "Index" on a new tab: where the tables of the menus' dialogs start from.
#include "shell_frame_fixture.h"

#include "logwindow_view.h"
#include "project_appproject.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"

#include "../../project/gui/project_test_frame.h"

namespace shelltest
{

class SizedLogFrameFixture : public MainFrameFixture
{
protected:
    // Leaves `logView` null when the log does not load.
    void openSizedLog()
    {
        frame->newProject();
        settle();
        project = frame->project();
        if (!logs.ok() || !project->openLogFile(ulvo::fromUtf8(logs.sized().c_str())) ||
            !projecttest::awaitLoaded(*project, 1))
            return;
        frame->documentPanel()->newUntitledTab();
        settle();
        logView = dynamic_cast<LogView*>(addDockedView(L"LogView", project, L"Index"));
    }

    projecttest::LogFolder logs;
    AppProject* project = nullptr;
    LogView* logView = nullptr;
};

} // namespace shelltest
