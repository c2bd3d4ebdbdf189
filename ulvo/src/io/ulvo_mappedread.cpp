#include "ulvo_mappedread.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace ulvo
{

namespace
{

struct MappedReadFrame
{
    sigjmp_buf jump;
    const char* begin;
    const char* end;
    // Lost pages are replaced with zero pages and the read goes on, instead of the jump.
    bool fillsLostPages = false;
    bool lostPage = false;
    // The thread's signal mask before the fault, put back after the jump.
    sigset_t maskBefore;
};

thread_local MappedReadFrame* t_mappedReadFrame = nullptr;
struct sigaction g_busErrorBefore;
std::once_flag g_busErrorHandlerInstalled;
std::uintptr_t g_pageSize = 4096;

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

// Maps a zero page over the lost one: returning from the handler then repeats the access, which
// now reads zeros. mmap is a plain system call here, safe inside the handler.
bool fillLostPage(const char* address)
{
    const std::uintptr_t page = g_pageSize;
    auto* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    return ::mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    MappedReadFrame* frame = t_mappedReadFrame;
    const auto* address = static_cast<const char*>(info->si_addr);
    if (frame && address >= frame->begin && address < frame->end)
    {
        if (frame->fillsLostPages)
        {
            if (!fillLostPage(address))
                passBusErrorOn(signal, info, context);
            frame->lostPage = true;
            return;
        }
        frame->maskBefore = static_cast<const ucontext_t*>(context)->uc_sigmask;
        t_mappedReadFrame = nullptr;
        siglongjmp(frame->jump, 1);
    }
    passBusErrorOn(signal, info, context);
}

void installBusErrorHandler()
{
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    // Not deferred: the jump out of the handler then leaves the signal mask as it was, and the
    // guard needs no system call to save it. Runtimes that block signals around the handler (the
    // thread sanitizer blocks all of them) get the mask back after the jump.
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
        // With SIGBUS left blocked the next lost page would end the process.
        ::pthread_sigmask(SIG_SETMASK, &frame.maskBefore, nullptr);
        t_mappedReadFrame = outer;
        return false;
    }
    t_mappedReadFrame = &frame;
    read(context);
    t_mappedReadFrame = outer;
    return true;
}

bool runMappedReadFillingLostPages(const void* begin, std::size_t length, void (*read)(void* context),
                                   void* context)
{
    std::call_once(g_busErrorHandlerInstalled, installBusErrorHandler);
    MappedReadFrame frame;
    frame.begin = static_cast<const char*>(begin);
    frame.end = frame.begin + length;
    frame.fillsLostPages = true;
    MappedReadFrame* const outer = t_mappedReadFrame;
    t_mappedReadFrame = &frame;
    try
    {
        read(context);
    }
    catch (...)
    {
        t_mappedReadFrame = outer;
        throw;
    }
    t_mappedReadFrame = outer;
    return !frame.lostPage;
}

} // namespace ulvo
