#pragma once
// The floating "Notes" window of one log: a frame around a log notes view, titled with the log's
// file name.
#include "ulvo_gui_wx_frame.h"

class AppProject;
class LogNotesView;

namespace ryn
{
class LogFile;
}

class NotesFrame : public ulvo::gui::wx::Frame
{
public:
    explicit NotesFrame(wxWindow* parent);

    void setProject(AppProject* project);
    // "Notes: " and the file name; without a log the title stays "Notes".
    void setLogFile(ryn::LogFile* log);

    LogNotesView* view() const { return m_view; }

private:
    LogNotesView* m_view = nullptr;
};

// A new shown frame for the log, under the application's top window.
NotesFrame* openNotesFrame(AppProject& project, ryn::LogFile& log);
// Fills the project tree's notes slot; start-up calls it once.
void registerNotesWindow();
