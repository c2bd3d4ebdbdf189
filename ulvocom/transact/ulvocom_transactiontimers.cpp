#include "ulvocom_transactiontimers.h"

#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_timer.h"

#include <chrono>

namespace ulvocom
{

void TransactionTimers::singleShot(std::uint32_t ms, std::function<void()> callback)
{
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [ms, callback = std::move(callback)]
        {
            const auto timer = ulvo::TimerService::instance().singleShot(ms);
            timer->fired.connect(callback);
        }));
}

std::uint64_t TransactionTimers::now()
{
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace ulvocom
