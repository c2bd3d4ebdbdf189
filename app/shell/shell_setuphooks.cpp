#include "shell_setuphooks.h"

#include "shell_framehooks.h"
#include "shell_mainframe.h"

#include "project_appproject.h"
#include "project_itemviews.h"

#include "browse_logsaveprompts.h"
#include "log_file.h"
#include "log_filetypes.h"
#include "setup_convertsetup.h"
#include "setup_editor.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_showinfront.h"

#include <wx/app.h>

namespace
{

// An editor the user asked for comes up in front with the keyboard; one that loaded nothing goes.
void showLoaded(ryn::SetupEditor* editor, bool loaded)
{
    if (loaded)
        ulvo::gui::wx::showInFront(editor);
    else
        editor->Destroy();
}

void convertSetupAndEdit(AppMainFrame& frame)
{
    const ulvo::String path = ryn::convertLoggerSetup(
        wxTheApp->GetTopWindow(), frame,
        [](wxWindow* parent, const ulvo::String& name, ulvo::String& notes, ulvo::String& meta)
        { return browseSaveSetup(parent, ryn::FileTypeKvtSetup, notes, meta, name); });
    if (path.empty())
        return;
    ryn::SetupEditor* editor = frame.createLoggerSetupEditor();
    showLoaded(editor, editor->loadSetup(path));
}

} // namespace

void registerSetupEditorHooks()
{
    frameHooks().setupEditor = [](AppMainFrame& frame, const std::string& command, const ulvo::String& path)
    {
        if (command == "convertLoggerSetup")
            return convertSetupAndEdit(frame);
        if (command != "loadLoggerSetup" && command != "loadLoggerSetupF" && command != "newLoggerSetup")
            return;
        ryn::SetupEditor* editor = frame.createLoggerSetupEditor();
        if (command == "newLoggerSetup")
            showLoaded(editor, editor->showNewSetupWizard());
        else
            showLoaded(editor,
                       command == "loadLoggerSetup" ? editor->openSetupDialog() : editor->loadSetup(path));
    };
    ProjectItemViews& views = projectItemViews();
    views.editSetup = [](AppProject& project, ryn::LogFile& log)
    {
        if (AppMainFrame* frame = AppMainFrame::instance())
            frame->editLogSetup(project, log.getFileName());
    };
    views.extractSetup = [](AppProject&, ryn::LogFile& log)
    {
        if (AppMainFrame* frame = AppMainFrame::instance())
            frame->extractLogSetup(log);
    };
}

bool pathsNameOneFile(const ulvo::String& a, const ulvo::String& b)
{
    if (ulvo::fs::exists(a) && ulvo::fs::exists(b))
        return ulvo::fs::sameFile(a, b);
    const ulvo::String first = ulvo::fs::fullPath(a);
    return !first.empty() && first == ulvo::fs::fullPath(b);
}
