/*
 * Connects the project's maths hooks to the maths manager, and hands out its window only while its
 * panel has a project.
 */
#include "maths_registration.h"

#include "maths_managerdialog.h"
#include "maths_managerpanel.h"

#include "project_appproject.h"

void registerMathsManager()
{
    AppProject::hooks().editMathChannel = [](AppProject&, const ryn::LogChannelPtr& channel, wxWindow* parent)
    { editMathChannel(channel, parent); };
    AppProject::hooks().mathsUnitsChanged = [](AppProject& project)
    {
        MathManagerDialog* dialog = MathManagerDialog::instance();
        if (!dialog)
            return;
        for (unsigned i = 0; i < project.logFileCount(); ++i)
            dialog->panel().syncLogFileUnits(project.logFileAt(i));
    };
}

wxWindow* showMathsManager()
{
    MathManagerDialog* dialog = MathManagerDialog::instance();
    // A missing dialog skips this test and is returned as null below, so callers have one case to
    // check.
    if (dialog && !dialog->panel().project())
        return nullptr;
    return dialog;
}
