/*
 * Limits how often the same maths error reaches the log, and provides the bulk operations on
 * lanes. Constructing a logged exception asks a shared, locked table when its message was last
 * written; the exception itself is raised either way. Lanes keep payloads, tags and extras in
 * separate arrays, so filling and copying treat all three alike.
 */
#include "maths_value.h"

#include "ulvo_logging.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace ryn
{

namespace
{

// Messages too many to remember are forgotten all at once; the log then shows each again.
constexpr std::size_t kMathMessageMemory = 1024;

struct LoggedMathMessages
{
    std::mutex lock;
    std::map<ulvo::String, std::chrono::steady_clock::time_point> lastWritten;
};

LoggedMathMessages& loggedMathMessages()
{
    // Created on first use and shared by all threads; the language makes that first creation
    // thread-safe.
    static LoggedMathMessages messages;
    return messages;
}

} // namespace

bool shouldLogMathMessage(const ulvo::String& message)
{
    LoggedMathMessages& messages = loggedMathMessages();
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> guard(messages.lock);
    const auto found = messages.lastWritten.find(message);
    // A suppressed repeat does not renew the time, so a constant stream still shows once per
    // interval. Written at 0, a message is dropped at 0.6 of the interval and written again at
    // 1.2.
    if (found != messages.lastWritten.end() &&
        now - found->second < std::chrono::milliseconds(kMathMessageIntervalMs))
        return false;
    if (messages.lastWritten.size() >= kMathMessageMemory)
        messages.lastWritten.clear();
    messages.lastWritten[message] = now;
    return true;
}

void forgetLoggedMathMessages()
{
    LoggedMathMessages& messages = loggedMathMessages();
    std::lock_guard<std::mutex> guard(messages.lock);
    messages.lastWritten.clear();
}

MathVMException::MathVMException(const ulvo::String& message, Unlogged) : ulvo::Exception(message, Unlogged{})
{
}

// The base is told not to log, because the limited logging is done here.
MathVMException::MathVMException(const ulvo::String& message) : ulvo::Exception(message, Unlogged{})
{
    if (!shouldLogMathMessage(message))
        return;
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, "ulvo::Exception: ", message);
}

void MathLanes::fill(std::int64_t count, const MathValue& value)
{
    // Lanes from count onward keep their old contents.
    std::fill_n(payloads.begin(), count, value.payload);
    std::fill_n(tags.begin(), count, value.tag);
    std::fill_n(extras.begin(), count, value.extra);
}

void MathLanes::copyFrom(const MathLanes& other, std::int64_t count)
{
    std::copy_n(other.payloads.begin(), count, payloads.begin());
    std::copy_n(other.tags.begin(), count, tags.begin());
    std::copy_n(other.extras.begin(), count, extras.begin());
}

bool MathLanes::allTagged(std::int64_t count, MathOp tag) const
{
    // No early exit: the whole count is compared in one vector loop.
    unsigned differing = 0;
    for (std::int64_t k = 0; k < count; ++k)
        differing |= tags[k] != tag ? 1u : 0u;
    return differing == 0;
}

void MathRegister::refreshUniform()
{
    // This can only clear uniform, never set it. Numbers are compared by tag alone, so Real lanes
    // of 1 and 2 stay uniform, while references must also share a payload.
    const MathValue first = lanes[0];
    for (std::int64_t k = 1; k < count; ++k)
        if (lanes.tags[k] != first.tag || (first.isReference() && lanes.payloads[k] != first.payload))
        {
            uniform = false;
            return;
        }
}

} // namespace ryn
