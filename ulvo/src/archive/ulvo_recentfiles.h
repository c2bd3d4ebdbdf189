#pragma once
// A named list of recently used files, most recent first, kept in an XML file of its own.
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstddef>
#include <vector>

namespace ulvo
{

class Archive;

class RecentFiles
{
public:
    static constexpr std::size_t kMaxFiles = 10;

    // Puts the file first (an entry equal to it, case included, moves up; an eleventh is
    // dropped), notifies and saves the list to its file. A failed save is logged and retried at
    // the next save: the list itself has changed.
    void add(const String& file);
    // Empty when the index is not below the count.
    String fileAt(std::size_t index) const;
    std::size_t count() const { return m_files.size(); }
    const std::vector<String>& files() const { return m_files; }
    // The file last added or loaded.
    const String& lastFile() const { return m_lastFile; }

    // Reads the list, then notifies. Throws the archive's exceptions; a file that is not XML is
    // first moved aside (see keepCorruptFile).
    void load(const String& path);
    // Writes the list when it has changed since the last load or save; throws when the file
    // cannot be written, the list then staying unsaved.
    void save(const String& path);
    void serialize(Archive& archive);

    // "recent_files.xml" in the per-user folder unless set.
    String filePath() const;
    void setFilePath(const String& path) { m_filePath = path; }
    bool isDirty() const { return m_dirty; }
    Signal0& changed() { return m_changed; }

private:
    String m_lastFile;
    std::vector<String> m_files;
    bool m_dirty = false;
    Signal0 m_changed;
    String m_filePath;
};

using RecentFileList = RecentFiles;

// Moves a file that cannot be read aside to "<path>.corrupt-<yyyyMMddThhmmss>" so that the next
// save does not overwrite what it held, and logs an Error naming both. Answers the new name, empty
// when the file stays.
String keepCorruptFile(const String& path);

} // namespace ulvo
