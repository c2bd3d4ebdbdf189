#include "ulvo_messagedelegate.h"

#include "ulvo_messagedelegateserver.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include <wx/thread.h>

namespace ulvo
{

namespace
{

String readableTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return String(status == 0 && name ? name.get() : type.name());
}

} // namespace

SendDelegateFailure::SendDelegateFailure(const std::type_info& callable)
    : Exception("SendDelegateFailure: " + readableTypeName(callable))
{
}

namespace detail
{

bool isGuiThread()
{
    return wxThread::IsMain();
}

bool postDelegate(MessageDelegate* delegate)
{
    return MessageDelegateServer::instance().post(delegate);
}

bool sendDelegate(MessageDelegate* delegate, std::chrono::milliseconds timeout)
{
    return MessageDelegateServer::instance().send(delegate, timeout);
}

} // namespace detail

} // namespace ulvo
