#pragma once
// The view that edits both notes of one log: loaded from the log's data source when the log is
// set or has loaded, written back to it on every change while the log is loaded.
#include "workspace_apppanel.h"

#include "log_file.h"

#include "ulvo_guarded.h"

class NotesEdit;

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

    // Off in the notes window: no window commands of a docked view.
    bool showViewMenuItems = true;
    bool& contextMenu = showViewMenuItems;

private:
    bool logReady() const;
    void connectProject(AppProject* project);

    NotesEdit* m_notesEdit = nullptr;
    ulvo::GuardedPtr<ryn::LogFile> m_logFile;
    bool m_metadataLoaded = false;
};
