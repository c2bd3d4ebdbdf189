/*
 * Fills a combo box with the project's open logs. setSource ties the picker to one project and the
 * project's signals then call rebuild, which refills m_logs and restores the earlier choice by
 * object identity. The selection itself lives in the combo box as a row number, and currentLog
 * turns it back into a log through m_logs.
 */
#include "views_logsourcepicker.h"

#include "project_appproject.h"

#include "ulvo_fs_path.h"

LogSourcePickerTraits::LogSourcePickerTraits()
{
    addColumn(ulvo::String()).textFunction = [](const ulvo::RCPtr<ryn::LogFile>& log)
    { return log ? ulvo::fs::fileName(log->getFileName()) : ulvo::String(); };
}

ulvo::String LogSourcePickerTraits::getDisplayText(const ulvo::RCPtr<ryn::LogFile>& log, int) const
{
    return log ? ulvo::fs::fileName(log->getFileName()) : ulvo::String();
}

// The box starts without rows; they come with setSource.
LogSourcePicker::LogSourcePicker(wxWindow* parent) : ModelComboBox(parent, wxCB_READONLY)
{
    setModel(&m_logs);
}

// m_logs is a member and dies before the base class, so the combo box has to let go of the model
// here. The signals go first, so no rebuild can reach a half-destroyed picker.
LogSourcePicker::~LogSourcePicker()
{
    disconnectSource();
    setModel(nullptr);
}

void LogSourcePicker::disconnectSource()
{
    if (!m_source)
        return;
    m_source->logLoaded.disconnectReceiver(this);
    m_source->logClosed.disconnectReceiver(this);
    m_source->logFileRenamed.disconnectReceiver(this);
    m_source->aboutToBeDestroyed.disconnectReceiver(this);
}

// Disconnecting first also covers being given the same project again: its signals would otherwise
// be connected twice.
void LogSourcePicker::setSource(AppProject* project)
{
    disconnectSource();
    m_source = project;
    if (project)
    {
        project->logLoaded.connect(this,
                                   [this](bool, const ulvo::String&, const ryn::LogFilePtr&) { rebuild(); });
        project->logClosed.connect(this, [this](ryn::LogFile*) { rebuild(); });
        project->logFileRenamed.connect(this, [this](ryn::LogFile*) { rebuild(); });
        // A dying project leaves nothing to list.
        project->aboutToBeDestroyed.connect(this, [this] { setSource(nullptr); });
    }
    rebuild();
}

void LogSourcePicker::rebuild()
{
    // The counted reference keeps the chosen log alive while m_logs drops its own.
    const ulvo::RCPtr<ryn::LogFile> remembered(currentLog());
    m_logs.clear();
    // Becomes true once the remembered log turns up again in the new rows.
    bool known = !remembered;
    if (m_source)
    {
        const std::uint64_t count = m_source->getLogFileCount();
        for (std::uint64_t i = 0; i < count; ++i)
        {
            ryn::LogFile* log = m_source->getLogFile(unsigned(i));
            // The project may still list a log that is already closed; it gets no row.
            if (!log || log->isClosed())
                continue;
            m_logs.append(ulvo::RCPtr<ryn::LogFile>(log));
            known = known || log == remembered.get();
        }
    }
    // The box keeps its row number across the clear; a dropped log must not pass it to a neighbour.
    if (known && remembered)
        selectLog(remembered.get());
    else
        setSelection(ulvo::ModelIndex::invalid);
}

ryn::LogFile* LogSourcePicker::currentLog() const
{
    // The box's row can lie beyond m_logs after the rows have changed, so the range is checked
    // before the lookup.
    const ulvo::ModelIndex index = currentIndex();
    if (!index.isValid() || index.row() < 0 || index.row() >= m_logs.count())
        return nullptr;
    return m_logs.element(index.row()).get();
}

ulvo::String LogSourcePicker::currentPath() const
{
    ryn::LogFile* log = currentLog();
    return log ? log->getFileName() : ulvo::String();
}

void LogSourcePicker::selectLog(ryn::LogFile* log)
{
    if (!log)
    {
        setSelection(ulvo::ModelIndex::invalid);
        return;
    }
    for (int row = 0; row < m_logs.count(); ++row)
    {
        if (m_logs.element(row).get() == log)
        {
            setSelection(ulvo::ModelIndex(row, 0));
            return;
        }
    }
}

bool LogSourcePicker::selectByName(const ulvo::String& name)
{
    for (int row = 0; row < m_logs.count(); ++row)
    {
        const ulvo::String path = m_logs.element(row)->getFileName();
        if (path.IsSameAs(name, false) || ulvo::fs::fileName(path).IsSameAs(name, false))
        {
            setSelection(ulvo::ModelIndex(row, 0));
            return true;
        }
    }
    return false;
}
