#pragma once
// The program's temporary folder: "RYNTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6" in the base
// folder (the "tmp_dir" setting when usable, else the system's), private to this user, with one
// sub-folder per running instance. An instance holds the lock file beside its sub-folder while it
// runs, so clean-up can tell the folders of dead instances from those of live ones.
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace ryn
{

inline const wchar_t* const kProgramTempFolderName = L"RYNTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6";
inline constexpr std::uint64_t kRecommendedTempFreeSpace = 2000000000;

// What the check asks of the file system; tests replace it.
struct TempFolderProbe
{
    // False when the free space cannot be read.
    std::function<bool(const ulvo::String& folder, std::uint64_t& freeBytes)> freeSpace;
    std::function<bool(const ulvo::String& folder)> isFixedDrive;
};

class ProgramTempFolder
{
public:
    ProgramTempFolder();
    ~ProgramTempFolder();
    ProgramTempFolder(const ProgramTempFolder&) = delete;
    ProgramTempFolder& operator=(const ProgramTempFolder&) = delete;

    // The process's own one.
    static ProgramTempFolder& instance();

    // "tmp_dir" when it names a folder (made when missing), else empty.
    static ulvo::String userBase(const ulvo::String& tmpDir);
    // The user base, else the system's temporary folder.
    static ulvo::String baseFolder(const ulvo::String& tmpDir);
    // The shared program folder in the base: ours only when it is a real folder of this user;
    // else the same name followed by "-<uid>". Empty when neither can be made.
    static ulvo::String sharedFolder(const ulvo::String& tmpDir);

    // This instance's folder, made when missing; empty when there is none. Any thread.
    ulvo::String folder(const ulvo::String& tmpDir);
    // Every problem found, each as its text ends with an empty line, the trailing line feeds cut.
    ulvo::String check(const ulvo::String& tmpDir);
    // Removes this instance's folder and those of instances that are gone. Links are removed,
    // never followed; nothing goes to the trash. Never throws.
    void deleteTempFiles(const ulvo::String& tmpDir);
    // A new name "<folder>/<prefix>-<uuid>.tmp"; the file is not made. Throws ulvo::Exception
    // "Failed to generate temporary file name" when there is no folder.
    ulvo::String makeTempFileName(const ulvo::String& tmpDir, const ulvo::String& prefix);

    void setProbe(TempFolderProbe probe);

private:
    bool holdLock(const std::string& sharedFolder);
    void releaseLock();

    std::mutex m_mutex;
    std::string m_instanceName;
    std::string m_lockedShared;
    int m_lockFd = -1;
    TempFolderProbe m_probe;
};

} // namespace ryn
