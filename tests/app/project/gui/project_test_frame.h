#pragma once
// A main frame as the project sees it, recording what it was asked, and a project over it with
// real log files written by the independent WNLOG writer.
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "log_channelinfo.h"
#include "log_fileimpl.h"
#include "log_logfilemodel.h"

#include "../fixtures/fixture_folder.h"
#include "gui_pump.h"

#include <memory>
#include <string>
#include <vector>

namespace projecttest
{

class RecordingFrame : public AppMainFrameServices
{
public:
    RecordingFrame() : m_scope(this) {}

    wxWindow* frameWindow() override { return nullptr; }
    wxWindow* currentWorkPageWindow() override { return nullptr; }
    AppProject* currentProject() override { return project; }
    void setModified(bool modified) override { calls.push_back(modified ? "modified" : "unmodified"); }
    void forceModified() override { calls.push_back("force modified"); }
    void postLogHintUpdate() override { calls.push_back("log hint"); }
    void runCommand(const std::string& loggedName) override { calls.push_back("run " + loggedName); }
    void updateLogCommands() override { calls.push_back("log commands"); }
    void updateToggles() override { calls.push_back("toggles"); }
    void setStatusText(const ulvo::String& text) override { status = text.utf8_string(); }
    int windowProcDepth() override { return depth; }
    void loadDroppedLogFile(const ulvo::String& path) override
    {
        calls.push_back("log " + path.utf8_string());
    }
    void loadLoggerSetupF(const ulvo::String& path) override
    {
        calls.push_back("setup " + path.utf8_string());
    }
    void openSetupDescriptor(const ulvo::String& path) override
    {
        calls.push_back("descriptor " + path.utf8_string());
    }
    void loadProjectFile(const ulvo::String& path, bool withLogs, bool layoutOnly) override
    {
        calls.push_back("project " + path.utf8_string());
    }
    bool openZorAzainitionFile(const ulvo::String& path) override
    {
        if (!path.Lower().EndsWith(L".ort"))
            return false;
        calls.push_back("ecu " + path.utf8_string());
        return true;
    }

    std::size_t count(const std::string& call) const
    {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> calls;
    std::string status;
    int depth = 0;
    // The project the frame's windows work on.
    AppProject* project = nullptr;

private:
    ScopedMainFrameServices m_scope;
};

// Logs of a few hundred records each, in a private folder.
class LogFolder
{
public:
    LogFolder() { m_ok = m_folder.generate("sized", {"400", "1000"}, "make_wnlog.py"); }
    bool ok() const { return m_ok; }
    std::string sized() const { return m_folder.path("sized.wnlog"); }
    // A "Speed" in km/h, written on first asking: few tests want it.
    std::string speed() const
    {
        return m_folder.generate("speed", {}, "make_wnlog.py") ? m_folder.path("speed.wnlog") : std::string();
    }
    std::string path(const std::string& name) const { return m_folder.path(name); }

private:
    ulvo::testing::FixtureFolder m_folder;
    bool m_ok = false;
};

inline bool awaitLoaded(AppProject& project, std::size_t count)
{
    return ulvo::testing::pumpGuiUntil(
        [&]
        {
            std::size_t loaded = 0;
            for (const auto& entry : project.projectModel().entries())
                // The project's own reaction to the load (main layer, view range) comes after the source.
                loaded += entry->logFile->getDataSource() && !entry->loading ? 1 : 0;
            return loaded >= count;
        });
}

// A maths channel of the project's own, of constant value, under the name.
inline void addMathsChannel(AppProject& project, const ulvo::String& name)
{
    auto definition = std::make_shared<ryn::LogChannelInfo>();
    definition->initMaths();
    definition->flags.maths = 1;
    definition->name = name;
    definition->script = L"1";
    project.logFileModel().addGlobalChannel(definition);
}

// Until every log and the global layer have run their passes and their answers are in.
inline bool awaitLogWork(AppProject& project)
{
    return ulvo::testing::pumpGuiUntil(
        [&]
        {
            ryn::LogFileModel& model = project.logFileModel();
            for (const ryn::LogFilePtr& file : model.getLogFiles())
                if (!file->impl().isIdle())
                    return false;
            return model.getGlobalLayerLogFile()->impl().isIdle();
        });
}

} // namespace projecttest
