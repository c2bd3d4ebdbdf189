/*
 * Brings the questions and warnings of a CAN database import to the user as dialogs over a parent
 * window. The question object keeps a plain pointer to that window, which must stay valid while
 * the import can still ask.
 */
#include "import_canquestions.h"

#include "import_nameconflictdialog.h"

#include "ulvo_gui_wx_msgbox.h"

#include <wx/app.h>
#include <wx/window.h>

namespace ryn
{

bool WindowCanImportQuestions::askStandardOutputs(std::size_t oneWord, std::size_t importable)
{
    // Without an application object the question gets an empty program name.
    const ulvo::String program = wxTheApp ? ulvo::String(wxTheApp->GetAppDisplayName()) : ulvo::String();
    // No is the default button, and an answer other than Yes counts as no.
    const int answer =
        ulvo::gui::wx::msgbox::AppMessageBox(standardOutputsQuestion(oneWord, importable, program),
                                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, m_parent);
    return answer == wxID_YES;
}

A2LImport::NameConflictReply WindowCanImportQuestions::askNameConflict(const ulvo::String& existingName,
                                                                       const ulvo::String& newName)
{
    return A2LImport::askNameConflict(m_parent, existingName, newName);
}

void WindowCanImportQuestions::showWarning(const ulvo::String& text)
{
    ulvo::gui::wx::msgbox::AppMessageBox(text, wxOK | wxICON_WARNING, m_parent);
}

bool importCanDatabase(LoggerSetupKvt& setup, const sdb::Database& database, wxWindow* parent, int port)
{
    WindowCanImportQuestions questions(parent);
    // Passing questions in place of the window picks the overload that takes the question
    // interface, not this one again.
    return importCanDatabase(setup, database, questions, port);
}

} // namespace ryn
