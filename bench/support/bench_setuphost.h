#pragma once
// A setup editor host for benchmarks: no main window, no logs, no loggers.
#include "setup_editorhost.h"

namespace ryn::bench
{

class NoSetupHost : public ryn::SetupEditorHost
{
public:
    bool addRecentSetup(const ulvo::String&) override { return true; }
    bool programSetup(const ulvo::String&, const ulvo::String&) override { return false; }
    void makeBaseSetupFromLogger(BaseSetupCompletion) override {}
    bool isPathFreeOfLogs(const ulvo::String&) override { return true; }
    bool closeLogAtPath(const ulvo::String&) override { return true; }
    bool reopenLogAtPath(const ulvo::String&) override { return true; }
};

} // namespace ryn::bench
