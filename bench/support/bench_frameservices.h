#pragma once
// What the project and the views of a benchmark ask of the main frame: nothing to update, mark or
// open; the project and the frame window it was given.
#include "project_mainframeservices.h"

class AppProject;
class wxWindow;

namespace ryn::bench
{

class QuietFrameServices : public AppMainFrameServices
{
public:
    AppProject* currentProject() override { return project; }
    wxWindow* frameWindow() override { return window; }
    wxWindow* currentWorkPageWindow() override { return nullptr; }
    void setModified(bool) override {}
    void forceModified() override {}
    void postLogHintUpdate() override {}
    void updateLogCommands() override {}
    void updateToggles() override {}
    void setStatusText(const ulvo::String&) override {}
    int windowProcDepth() override { return 0; }
    void loadDroppedLogFile(const ulvo::String&) override {}
    void loadLoggerSetupF(const ulvo::String&) override {}
    void openSetupDescriptor(const ulvo::String&) override {}
    void loadProjectFile(const ulvo::String&, bool, bool) override {}
    bool openZorAzainitionFile(const ulvo::String&) override { return false; }

    AppProject* project = nullptr;
    wxWindow* window = nullptr;
};

} // namespace ryn::bench
