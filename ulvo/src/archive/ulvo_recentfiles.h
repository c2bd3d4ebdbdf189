#pragma once
// A named list of recently used files, most recent first, kept in an XML file of its own.
#include "ulvo_backgroundfilewriter.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace ulvo
{

class Archive;

class RecentFiles
{
public:
    static constexpr std::size_t kMaxFiles = 10;

    // Puts the file first (an entry equal to it, case included, moves up; an eleventh is
    // dropped), notifies and saves the list to its file. The file is written on a thread of its
    // own, so the caller never waits on the disk (see flush). A failed save is logged and retried
    // at the next save: the list itself has changed.
    void add(const String& file);
    // Returns once every save that add started has ended.
    void flush();
    // Empty when the index is not below the count.
    String fileAt(std::size_t index) const;
    std::size_t count() const { return m_files.size(); }
    const std::vector<String>& files() const { return m_files; }
    // The file last added or loaded.
    const String& lastFile() const { return m_lastFile; }

    // Reads the list, then notifies. Throws the archive's exceptions; a file that is not XML is
    // first moved aside (see keepCorruptFile).
    void load(const String& path);
    // Writes the list when it has changed since the last load or save, after the saves add
    // started; throws when the file cannot be written, the list then staying unsaved.
    void save(const String& path);
    void serialize(Archive& archive);

    // "recent_files.xml" in the per-user folder unless set.
    String filePath() const;
    void setFilePath(const String& path) { m_filePath = path; }
    bool isDirty() const { return m_dirty.load(); }
    Signal0& changed() { return m_changed; }
    // How the saves add starts reach the disk; fs::writeFile unless set.
    void setWriteFunction(BackgroundFileWriter::WriteFunction write);

private:
    void saveInBackground(const String& path);
    BackgroundFileWriter& writer();

    String m_lastFile;
    std::vector<String> m_files;
    // Also set again by the writer's thread when a save fails.
    std::atomic<bool> m_dirty{false};
    Signal0 m_changed;
    String m_filePath;
    BackgroundFileWriter::WriteFunction m_write;
    // Last: it ends, writing what waits, before the rest goes.
    std::unique_ptr<BackgroundFileWriter> m_writer;
};

using RecentFileList = RecentFiles;

// Moves a file that cannot be read aside to "<path>.corrupt-<yyyyMMddThhmmss>" so that the next
// save does not overwrite what it held, and logs an Error naming both. Answers the new name, empty
// when the file stays.
String keepCorruptFile(const String& path);

} // namespace ulvo
