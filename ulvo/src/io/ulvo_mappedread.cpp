#include "ulvo_mappedread.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace ulvo
{

namespace
{

struct MappedReadFrame
{
    sigjmp_buf jump;
    const char* begin;
    const char* end;
};

thread_local MappedReadFrame* t_mappedReadFrame = nullptr;
struct sigaction g_busErrorBefore;
std::once_flag g_busErrorHandlerInstalled;

void passBusErrorOn(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& before = g_busErrorBefore;
    if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction)
    {
        before.sa_sigaction(signal, info, context);
        return;
    }
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
    {
        before.sa_handler(signal);
        return;
    }
    // The default action: returning repeats the faulting access, which then ends the process.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &fallback, nullptr);
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    MappedReadFrame* frame = t_mappedReadFrame;
    const auto* address = static_cast<const char*>(info->si_addr);
    if (frame && address >= frame->begin && address < frame->end)
    {
        t_mappedReadFrame = nullptr;
        siglongjmp(frame->jump, 1);
    }
    passBusErrorOn(signal, info, context);
}

void installBusErrorHandler()
{
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    // Not deferred: the jump out of the handler then leaves the signal mask as it was, and the
    // guard needs no system call to save it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_busErrorBefore);
}

} // namespace

bool runMappedRead(const void* begin, std::size_t length, void (*read)(void* context), void* context)
{
    std::call_once(g_busErrorHandlerInstalled, installBusErrorHandler);
    MappedReadFrame frame;
    frame.begin = static_cast<const char*>(begin);
    frame.end = frame.begin + length;
    MappedReadFrame* const outer = t_mappedReadFrame;
    if (sigsetjmp(frame.jump, 0) != 0)
    {
        t_mappedReadFrame = outer;
        return false;
    }
    t_mappedReadFrame = &frame;
    read(context);
    t_mappedReadFrame = outer;
    return true;
}

} // namespace ulvo
