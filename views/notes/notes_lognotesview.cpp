/*
 * Moves both notes between a log's data source and a NotesEdit. setLogFile loads at once if the
 * log is ready; otherwise the project's logLoaded signal leads to loadNotes later. A change in the
 * editor runs storeNotes, which writes straight to the data source. m_metadataLoaded remembers
 * whether the last metadata could be read and decides, together with the editor's own mark,
 * whether storeNotes may write it.
 */
#include "notes_lognotesview.h"

#include "notes_edit.h"

#include "log_datasource.h"
#include "log_logfilemodel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_logging.h"

#include <wx/sizer.h>

LogNotesView::LogNotesView(wxWindow* parent) : AppPanel(parent, 0, "LogNotesView")
{
    m_notesEdit = new NotesEdit(this);
    m_notesEdit->changed.connect(this, [this] { storeNotes(); });
    m_notKeptNote = new ulvo::gui::wx::IconLabel(this, ulvo::gui::wx::ThemedPngIcon(L"info.png"),
                                                 ulvo::translate(L"This log type cannot keep notes."));
    m_notKeptNote->Hide();
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notKeptNote, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(m_notesEdit, 1, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
}

// The project's connections end with the view.
LogNotesView::~LogNotesView() = default;

ulvo::Signal0& LogNotesView::changedSignal()
{
    return m_notesEdit->changed;
}

bool LogNotesView::logReady() const
{
    const ryn::LogFile* log = m_logFile.get();
    return log != nullptr && log->isLoaded() && log->getDataSource();
}

void LogNotesView::setLogFile(ryn::LogFile* log)
{
    m_logFile = log;
    // A previous log may have left the editor read-only. The new log's own answer comes from
    // loadNotes, which needs its data source.
    showNotesKept(true);
    if (logReady())
        loadNotes();
}

void LogNotesView::showNotesKept(bool kept)
{
    m_notesEdit->setReadOnly(!kept);
    // The note is visible exactly when notes are not kept. With kept true and the note hidden,
    // false == false returns early and spares a new layout.
    if (m_notKeptNote->IsShown() == !kept)
        return;
    m_notKeptNote->Show(!kept);
    Layout();
}

void LogNotesView::loadNotes()
{
    ryn::LogFile* log = m_logFile.get();
    const ryn::LogDataSourcePtr source = log != nullptr ? log->getDataSource() : ryn::LogDataSourcePtr();
    if (!source)
        return;
    showNotesKept(source->keepsNotes());
    ulvo::String text;
    ulvo::String xml;
    source->getNotesText(text);
    source->getNotesXml(xml);
    m_notesEdit->setText(text);
    m_metadataLoaded = m_notesEdit->setNotesXml(xml);
    // An empty text brings no warning even if it counts as unreadable; m_metadataLoaded is then
    // still false and holds the metadata back in storeNotes.
    if (!m_metadataLoaded && !xml.empty())
    {
        if (ulvo::logging::Logger* logger = ulvo::logging::logger())
            logger->write(ulvo::logging::Level::Warning, "The notes metadata of the log could not be read",
                          log->getFileName());
    }
}

void LogNotesView::storeNotes()
{
    if (!logReady())
        return;
    const ryn::LogDataSourcePtr source = m_logFile->getDataSource();
    if (!source->keepsNotes())
        return;
    source->setNotesText(m_notesEdit->text());
    // Example: after unreadable metadata both flags are false and only the free text is written.
    // Once the user edits a cell, metadataEdited() is true and the whole grid document is written.
    if (!m_metadataLoaded && !m_notesEdit->metadataEdited())
        return;
    ulvo::String xml;
    m_notesEdit->notesXml(xml);
    source->setNotesXml(xml);
}

void LogNotesView::connectProject(AppProject* project)
{
    project->logClosed.connect(this,
                               [this](ryn::LogFile* log)
                               {
                                   // The pointer is dropped only for this view's log; later edits
                                   // then fail logReady() and store nothing.
                                   if (log != nullptr && log == m_logFile.get())
                                       m_logFile = nullptr;
                               });
    project->logLoaded.connect(this,
                               [this](bool ok, ulvo::String, ryn::LogFilePtr log)
                               {
                                   if (ok && log && log.get() == m_logFile.get())
                                       loadNotes();
                               });
    if (ryn::LogFileModel* model = project->getLogFileModel())
        m_notesEdit->setUnitsModel(&model->getUnitsModel());
}

void LogNotesView::setProject(AppProject* project)
{
    // project() is still the old project until AppPanel::setProject runs, so its signals are
    // disconnected first. Otherwise a log loaded or closed in the old project would still reach
    // this view.
    if (AppProject* old = this->project())
    {
        old->logClosed.disconnectReceiver(this);
        old->logLoaded.disconnectReceiver(this);
    }
    m_notesEdit->setUnitsModel(nullptr);
    AppPanel::setProject(project);
    if (project != nullptr)
        connectProject(project);
}

void LogNotesView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

void LogNotesView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                       wxContextMenuEvent* event)
{
    if (showViewMenuItems)
        AppPanel::addContextMenuItems(menu, style, event);
}
