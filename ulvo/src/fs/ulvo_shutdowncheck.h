#pragma once
// Tells at start-up whether an earlier run ended without its clean shut-down. Each running
// instance writes its id as a line of a shared text file and holds a lock file of that name; a
// line whose lock nobody holds belongs to an instance that died.
#include "ulvo_string.h"

#include <string>

namespace ulvo
{

class ShutdownChecker
{
public:
    // The instance locks go into `lockFolder`, made with mode 0700 when missing.
    explicit ShutdownChecker(const String& lockFolder = defaultLockFolder());
    // Releases this instance's lock as the process's end would; its line stays.
    ~ShutdownChecker();
    ShutdownChecker(const ShutdownChecker&) = delete;
    ShutdownChecker& operator=(const ShutdownChecker&) = delete;

    // The one the application uses.
    static ShutdownChecker& process();
    // The private runtime folder of the user's instances.
    static String defaultLockFolder();

    void setFilePath(const String& path);
    // Throws std::runtime_error while no path was set.
    const String& filePath() const;

    // False at start-up registers this instance as running; true at the clean end removes it and
    // the lines of dead instances. A shared file that stays locked elsewhere is left alone.
    void SetShutdownOK(bool ok);
    // True unless an earlier instance is known to have ended uncleanly; the answer is kept once
    // known.
    bool wasShutdownOK();

private:
    bool registerInstance();
    void releaseInstance();
    // Under the shared file's lock: removes dead instances' lines and caches the answer.
    bool check(int file);

    String m_lockFolder;
    String m_filePath;
    std::string m_instanceId;
    int m_instanceLock = -1;
    int m_cachedResult = -1;
};

} // namespace ulvo
