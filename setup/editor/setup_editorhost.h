#pragma once
// What a setup editor asks of the main window: the recent setups, the logger and the open logs.
#include "logger_loggerfactory.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <functional>
#include <memory>
#include <vector>

namespace ryn
{

class LoggerResult;
class LoggerSetup;

class SetupEditorHost
{
public:
    // The setup the logger produced (none when it produced none) and the logger operation's outcome;
    // called on the GUI thread.
    using BaseSetupCompletion =
        std::function<void(std::unique_ptr<LoggerSetup> setup, const LoggerResult& result)>;

    virtual ~SetupEditorHost() = default;

    // Puts the path into the recent setups and refreshes the main window's recent-setup menu.
    virtual bool addRecentSetup(const ulvo::String& path) = 0;
    // Programs the setup file into a connected logger; the second path is the setup's own file.
    virtual bool programSetup(const ulvo::String& file, const ulvo::String& setupPath) = 0;
    virtual void makeBaseSetupFromLogger(BaseSetupCompletion completion) = 0;
    // Whether programSetup and makeBaseSetupFromLogger reach a logger at all; the commands that
    // need one stay disabled while it answers false.
    virtual bool handlesLoggers() { return false; }
    // The loggers a new setup can start from now: those of schema-based setups, or else the ECUs
    // on Ethernet a calibration can be read from. None while the window reaches no loggers.
    virtual std::vector<ulvo::RCPtr<const LoggerFactory>> newSetupLoggers([[maybe_unused]] bool schemaBased)
    {
        return {};
    }
    // False only when a loaded log of the main window reads from the path.
    virtual bool isPathFreeOfLogs(const ulvo::String& path) = 0;
    // Closes the loaded log at the path, when there is one.
    virtual bool closeLogAtPath(const ulvo::String& path) = 0;
    // Opens again a log that closeLogAtPath closed for a save that then failed: the file is
    // unchanged, so the user gets back what was open.
    virtual bool reopenLogAtPath(const ulvo::String& path) = 0;
};

} // namespace ryn
