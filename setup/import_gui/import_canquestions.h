#pragma once
// The CAN database import run from an import dialog: its questions and warnings are message boxes
// and task dialogs over the dialog.
#include "can_databaseimport.h"

class wxWindow;

namespace ryn
{

class WindowCanImportQuestions : public ICanImportQuestions
{
public:
    explicit WindowCanImportQuestions(wxWindow* parent) : m_parent(parent) {}

    bool askStandardOutputs(std::size_t oneWord, std::size_t importable) override;
    A2LImport::NameConflictReply askNameConflict(const ulvo::String& existingName,
                                                 const ulvo::String& newName) override;
    void showWarning(const ulvo::String& text) override;

private:
    wxWindow* m_parent;
};

// The import with the parent of every message; see the headless importCanDatabase.
bool importCanDatabase(LoggerSetupKvt& setup, const sdb::Database& database, wxWindow* parent, int port);

} // namespace ryn
