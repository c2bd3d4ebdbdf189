#pragma once
// What a trace uses of its lane: the view's project, palette and background job, the trace's
// place among the lane's traces and the relay of its change notification. Lanes implement it;
// tests stand in for them without windows.
#include "plot_settings.h"

#include "ulvo_guarded.h"

namespace ryn
{

class LogContext;
class LogTrace;
class LogViewAsync;
class Palette;

class TraceOwner : public ulvo::GuardedObject
{
public:
    ~TraceOwner() override = default;

    // Null for a view without a project.
    virtual LogContext* traceContext() = 0;
    virtual Palette& tracePalette() = 0;
    virtual LogViewAsync* traceService() = 0;
    // -1 when the trace is not the owner's.
    virtual int traceIndexOf(const LogTrace* trace) = 0;
    virtual void relayTraceChanged(LogTrace* trace) = 0;
    // Where "Logs/enablePeakData" is read, the user settings by default; null reads it as on.
    virtual ulvo::ISettings* traceSettings() { return plotUserSettings(); }
};

} // namespace ryn
