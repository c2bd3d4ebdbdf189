#pragma once
// The view that edits both notes of one log: loaded from the log's data source when the log is
// set or has loaded, written back to it on every change while the log is loaded. A log whose type
// cannot keep notes shows them read-only, with a line that says why.
#include "workspace_apppanel.h"

#include "log_file.h"

#include "ulvo_guarded.h"

class NotesEdit;

namespace ulvo::gui::wx
{
class IconLabel;
}

class LogNotesView : public AppPanel
{
public:
    explicit LogNotesView(wxWindow* parent);
    ~LogNotesView() override;

    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;

    // Loads the notes at once when the log has loaded successfully.
    void setLogFile(ryn::LogFile* log);
    ryn::LogFile* logFile() const { return m_logFile.get(); }
    void loadNotes();
    // The free text always; the metadata only when it was read as a notes document or the user
    // has edited it since, so that unreadable notes are never replaced by the default document.
    void storeNotes();

    ulvo::Signal0& changedSignal();
    NotesEdit* notesEdit() const { return m_notesEdit; }
    // Shown while the log cannot keep notes.
    ulvo::gui::wx::IconLabel* notKeptNote() const { return m_notKeptNote; }

    // Off in the notes window: no window commands of a docked view.
    bool showViewMenuItems = true;
    bool& contextMenu = showViewMenuItems;

private:
    bool logReady() const;
    void connectProject(AppProject* project);
    void showNotesKept(bool kept);

    NotesEdit* m_notesEdit = nullptr;
    ulvo::gui::wx::IconLabel* m_notKeptNote = nullptr;
    ulvo::GuardedPtr<ryn::LogFile> m_logFile;
    bool m_metadataLoaded = false;
};
