/*
 * Wraps a LogNotesView in a floating tool window and offers it to the project's item views.
 * registerNotesWindow puts a function into their openNotes slot. That function calls
 * openNotesFrame, which builds the frame, hands it project and log, shows it and gives the view
 * the focus.
 */
#include "notes_frame.h"

#include "notes_lognotesview.h"

#include "project_itemviews.h"

#include "log_file.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_showinfront.h"

#include <wx/app.h>
#include <wx/sizer.h>

NotesFrame::NotesFrame(wxWindow* parent)
    : Frame(parent, ulvo::translate(L"Notes"),
            wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR)
{
    m_view = new LogNotesView(this);
    m_view->showViewMenuItems = false;
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(700, 500)));
    // Without a place of its own the window manager may put it over the menu bar.
    ulvo::gui::wx::centreOverParentWhenShown(this);
}

void NotesFrame::setProject(AppProject* project)
{
    m_view->setProject(project);
}

void NotesFrame::setLogFile(ryn::LogFile* log)
{
    m_view->setLogFile(log);
    if (log != nullptr)
        SetTitle(ulvo::translate(L"Notes: ") + ulvo::fs::fileName(log->getFileName()));
}

// Makes another frame on every call, without looking for one that already shows the log. The
// project goes in before the log, so that its units and its logLoaded signal are in place when the
// log is set.
NotesFrame* openNotesFrame(AppProject& project, ryn::LogFile& log)
{
    auto* frame = new NotesFrame(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    frame->setProject(&project);
    frame->setLogFile(&log);
    ulvo::gui::wx::showInFront(frame);
    frame->view()->SetFocus();
    return frame;
}

void registerNotesWindow()
{
    projectItemViews().openNotes = [](AppProject& project, ryn::LogFile& log,
                                      std::function<void()> notesChanged) -> wxWindow*
    {
        NotesFrame* frame = openNotesFrame(project, log);
        // An empty std::function would throw when called, so it is not connected. The callback is
        // copied into the connection, whose receiver is the frame.
        if (notesChanged)
            frame->view()->changedSignal().connect(frame, [notesChanged] { notesChanged(); });
        return frame;
    };
}
