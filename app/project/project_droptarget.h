#pragma once
// Files dropped on the main frame or a work page, those named on the command line and those
// another instance hands over: each file is classified and handed to the frame's command for its
// kind (of a drop only the first). A file that is missing or cannot be read is reported as such.
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/arrstr.h>
#include <wx/dnd.h>

class AppMainFrameServices;

// What a dropped file is opened as.
enum class DroppedFileKind
{
    Log,
    LoggerSetup,
    LoggerDescriptor,
    Project,
    Other,
};

// By extension, then (for logs) by content; shortcuts are classified by their target.
DroppedFileKind classifyDroppedFile(const ulvo::String& path);

class AppDropTarget : public wxFileDropTarget
{
public:
    AppDropTarget();

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    // Handled on a later turn of the event loop, so the shell's drop completes first.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

    // Opens the first file as its kind asks; the position is not used.
    static void handleFiles(AppMainFrameServices& frame, int x, int y, const wxArrayString& files);
    // Opens every file; the logs among them together.
    static void handleCommandLineFiles(AppMainFrameServices& frame, const wxArrayString& files);
    // A file another instance hands over, told apart as the command line's are; a log is added
    // to the current project without a question.
    static void handleHandedOverFile(AppMainFrameServices& frame, const ulvo::String& path);

    ulvo::Signal<int, int, wxArrayString>& filesDropped() { return m_filesDropped; }

private:
    ulvo::Signal<int, int, wxArrayString> m_filesDropped;
};
