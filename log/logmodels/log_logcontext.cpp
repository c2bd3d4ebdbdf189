/*
 * Passes the context's file queries and main-layer questions on to the log file model. The model
 * is fetched through getLogFileModel() on each call and dereferenced unchecked, so an
 * implementation must have its model in place before these are used.
 */
#include "log_logcontext.h"

#include "log_layer.h"

namespace ryn
{

LogFile* LogContext::findLogFile(const ulvo::String& name)
{
    return static_cast<LogFileSource&>(model()).findLogFile(name);
}

ulvo::String LogContext::makeRelativePath(const ulvo::String& path)
{
    return static_cast<LogFileSource&>(model()).makeRelativePath(path);
}

std::uint64_t LogContext::getLogFileCount()
{
    return static_cast<LogFileSource&>(model()).getLogFileCount();
}

LogFile* LogContext::getLogFile(unsigned index)
{
    return static_cast<LogFileSource&>(model()).getLogFile(index);
}

// Does nothing by default; an implementation that can edit maths channels overrides it.
void LogContext::editMathChannel(const LogChannelPtr&, wxWindow*) {}

TRange<TimeValue> LogContext::getMainLayerRange()
{
    const Layer* main = getLayers().getLayer(0);
    if (!main)
        return {};
    return {TimeValue(main->getLapRange().first), TimeValue(main->getLapRange().second)};
}

LayerOffsets LogContext::getMainLayerOffsets()
{
    const Layer* main = getLayers().getLayer(0);
    return main ? main->getOffsets() : LayerOffsets{};
}

} // namespace ryn
