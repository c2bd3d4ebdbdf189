/*
 * Changes the list on the caller's thread and hands the finished XML bytes to a background writer,
 * while load and save work on the file directly after waiting for that writer. Both directions
 * share serialize. m_dirty ties the paths together: it is cleared once the content is handed over
 * or written, set again by the writer's failure callback, and read by save to decide whether to
 * write.
 */
#include "ulvo_recentfiles.h"

#include "ulvo_archivexml.h"
#include "ulvo_datetime.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_query.h"
#include "ulvo_logging.h"
#include "ulvo_storageerror.h"

#include <algorithm>
#include <exception>
#include <string>

namespace ulvo
{

namespace
{

void logError(const String& text)
{
    if (logging::Logger* log = logging::logger())
        log->write(logging::Level::Error, text);
}

void logSaveFailure(const String& path, const String& message)
{
    logError("Could not save the recent files to \"" + path + "\": " + message);
}

String corruptFileName(const String& path)
{
    String stamp;
    try
    {
        stamp = DateTime::nowLocal().timestampText();
    }
    catch (const std::exception&)
    {
        stamp = DateTime::nowUtc().timestampText();
    }
    const String base = path + ".corrupt-" + stamp;
    String name = base;
    // With stamp S the names tried are "x.corrupt-S", then "x.corrupt-S-2", "x.corrupt-S-3", until
    // one is free.
    for (int n = 2; fs::exists(name); ++n)
        name = base + "-" + String(std::to_string(n));
    return name;
}

} // namespace

// Exceptions from naming and moving end here, so a caller already handling an archive exception
// can still rethrow that one.
String keepCorruptFile(const String& path)
{
    try
    {
        const String kept = corruptFileName(path);
        if (fs::moveFile(path, kept))
        {
            logError("Unreadable file \"" + path + "\" kept as \"" + kept + "\"");
            return kept;
        }
    }
    catch (const std::exception&)
    {
    }
    logError("Unreadable file \"" + path + "\" could not be moved aside");
    return String();
}

void RecentFiles::add(const String& file)
{
    const auto found = std::find(m_files.begin(), m_files.end(), file);
    if (found == m_files.end())
    {
        m_files.insert(m_files.begin(), file);
        if (m_files.size() > kMaxFiles)
            m_files.resize(kMaxFiles);
    }
    else
        std::rotate(m_files.begin(), found, found + 1);
    // Set before the save, so the mark survives if serializing throws.
    m_dirty = true;
    m_lastFile = file;
    m_changed();
    const String path = filePath();
    try
    {
        saveInBackground(path);
    }
    catch (const std::exception& error)
    {
        logSaveFailure(path, String(error.what()));
    }
}

void RecentFiles::flush()
{
    if (m_writer)
        m_writer->flush();
}

void RecentFiles::setWriteFunction(BackgroundFileWriter::WriteFunction write)
{
    // Waiting saves end with the old function. writer() passes m_write on only when it makes a
    // writer, so the old one has to go.
    flush();
    m_writer.reset();
    m_write = std::move(write);
}

void RecentFiles::saveInBackground(const String& path)
{
    ArchiveXml archive(Archive::kSaving);
    archive.setIndentedOutput(true);
    serialize(archive);
    // Cleared before the bytes are handed over: the failure callback may set it from the other
    // thread at once, and clearing later would lose that.
    m_dirty = false;
    writer().write(path, archive.fileBytes());
}

BackgroundFileWriter& RecentFiles::writer()
{
    if (!m_writer)
        m_writer = std::make_unique<BackgroundFileWriter>(
            [this](const String& path, const String& message)
            {
                m_dirty = true;
                logSaveFailure(path, message);
            },
            m_write);
    return *m_writer;
}

String RecentFiles::fileAt(std::size_t index) const
{
    return index < m_files.size() ? m_files[index] : String();
}

void RecentFiles::load(const String& path)
{
    // A save still waiting could otherwise replace the file while it is read.
    flush();
    try
    {
        ArchiveXml archive(path, Archive::kLoading);
        serialize(archive);
    }
    catch (const ArchiveCorruptedException&)
    {
        keepCorruptFile(path);
        throw;
    }
    m_dirty = false;
    m_changed();
}

void RecentFiles::save(const String& path)
{
    // A save still waiting would land over this one.
    flush();
    // Tested after flush, since a background save that fails meanwhile sets the mark again.
    if (!m_dirty)
        return;
    ArchiveXml archive(path, Archive::kSaving);
    archive.setIndentedOutput(true);
    serialize(archive);
    archive.commit();
    // Reached only when commit did not throw, so a failed save stays due.
    m_dirty = false;
}

void RecentFiles::serialize(Archive& archive)
{
    Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"recent_files"))
        return;
    archive.namedValue(L"last_file", m_lastFile);
    archive.serializeNamedList(L"files", m_files);
    // A list edited by hand keeps no more than the program would.
    if (archive.isLoading() && m_files.size() > kMaxFiles)
        m_files.resize(kMaxFiles);
}

String RecentFiles::filePath() const
{
    return m_filePath.empty() ? fs::userDataPath("recent_files.xml") : m_filePath;
}

} // namespace ulvo
