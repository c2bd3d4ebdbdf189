#include "log_mathchannelmaker.h"

#include <atomic>

namespace ryn
{

namespace
{

std::atomic<MathChannelMaker>& installedMathChannelMaker()
{
    static std::atomic<MathChannelMaker> maker{nullptr};
    return maker;
}

} // namespace

void installMathChannelMaker(MathChannelMaker maker)
{
    installedMathChannelMaker().store(maker, std::memory_order_release);
}

LogChannelPtr makeMathChannel(const LogChannelInfoPtr& definition, LogDataSource* source)
{
    const MathChannelMaker maker = installedMathChannelMaker().load(std::memory_order_acquire);
    return maker ? maker(definition, source) : LogChannelPtr();
}

} // namespace ryn
