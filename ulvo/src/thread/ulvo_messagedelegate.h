#pragma once
// Message delegates: a callable with copies of its arguments, handed to the message-delegate
// server and run later on the GUI thread. Deferred signal emission and synchronous calls from
// workers to the GUI thread are built on them.
#include "ulvo_exception.h"
#include "ulvo_signal.h"

#include <chrono>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace ulvo
{

class MessageDelegate
{
public:
    virtual ~MessageDelegate() = default;
    virtual void invoke() = 0;
    // A heap copy of the callable and the stored arguments.
    virtual MessageDelegate* clone() const = 0;

protected:
    MessageDelegate() = default;
    MessageDelegate(const MessageDelegate&) = default;
    MessageDelegate& operator=(const MessageDelegate&) = default;
};

template<class F>
class MessageDelegate0 final : public MessageDelegate
{
public:
    explicit MessageDelegate0(F callable) : callable_(std::move(callable)) {}
    void invoke() override { callable_(); }
    MessageDelegate* clone() const override { return new MessageDelegate0(*this); }

private:
    F callable_;
};

template<class F, class A1>
class MessageDelegate1 final : public MessageDelegate
{
public:
    MessageDelegate1(F callable, A1 a1) : callable_(std::move(callable)), a1_(std::move(a1)) {}
    void invoke() override { callable_(a1_); }
    MessageDelegate* clone() const override { return new MessageDelegate1(*this); }

private:
    F callable_;
    A1 a1_;
};

template<class F, class A1, class A2>
class MessageDelegate2 final : public MessageDelegate
{
public:
    MessageDelegate2(F callable, A1 a1, A2 a2)
        : callable_(std::move(callable)), a1_(std::move(a1)), a2_(std::move(a2))
    {
    }
    void invoke() override { callable_(a1_, a2_); }
    MessageDelegate* clone() const override { return new MessageDelegate2(*this); }

private:
    F callable_;
    A1 a1_;
    A2 a2_;
};

template<class F, class A1, class A2, class A3>
class MessageDelegate3 final : public MessageDelegate
{
public:
    MessageDelegate3(F callable, A1 a1, A2 a2, A3 a3)
        : callable_(std::move(callable)), a1_(std::move(a1)), a2_(std::move(a2)), a3_(std::move(a3))
    {
    }
    void invoke() override { callable_(a1_, a2_, a3_); }
    MessageDelegate* clone() const override { return new MessageDelegate3(*this); }

private:
    F callable_;
    A1 a1_;
    A2 a2_;
    A3 a3_;
};

template<class F>
MessageDelegate0(F) -> MessageDelegate0<F>;
template<class F, class A1>
MessageDelegate1(F, A1) -> MessageDelegate1<F, A1>;
template<class F, class A1, class A2>
MessageDelegate2(F, A1, A2) -> MessageDelegate2<F, A1, A2>;
template<class F, class A1, class A2, class A3>
MessageDelegate3(F, A1, A2, A3) -> MessageDelegate3<F, A1, A2, A3>;

// A synchronous call to the GUI thread was not served in time.
class SendDelegateFailure : public Exception
{
public:
    // The message names the callable's type.
    explicit SendDelegateFailure(const std::type_info& callable);
};

// How long a worker waits for the GUI thread to run a delegate it sent.
inline constexpr std::chrono::milliseconds sendDelegateTimeout{30000};

namespace detail
{
// The toolkit's main thread; every thread counts as it before the toolkit has recorded one.
bool isGuiThread();
bool postDelegate(MessageDelegate* delegate);
bool sendDelegate(MessageDelegate* delegate, std::chrono::milliseconds timeout);
} // namespace detail

// Emits the signal later on the GUI thread with copies of the arguments, unless the signal has
// died by then. Callable from any thread; also defers when called on the GUI thread.
template<class... A>
requires(sizeof...(A) >= 1 && sizeof...(A) <= 3) bool emitLater(const Signal<A...>& signal,
                                                                SignalArg<A>... args)
{
    SignalProxy<A...> proxy(signal);
    if constexpr (sizeof...(A) == 1)
        return detail::postDelegate(
            new MessageDelegate1<SignalProxy<A...>, std::decay_t<A>...>(proxy, args...));
    else if constexpr (sizeof...(A) == 2)
        return detail::postDelegate(
            new MessageDelegate2<SignalProxy<A...>, std::decay_t<A>...>(proxy, args...));
    else
        return detail::postDelegate(
            new MessageDelegate3<SignalProxy<A...>, std::decay_t<A>...>(proxy, args...));
}

// Runs `work` on the GUI thread and returns its result; on the GUI thread itself it runs at once.
// A worker waits at most `timeout`; when the GUI thread has not started the work by then it never
// will, and SendDelegateFailure is thrown. An exception thrown by the work reaches the caller.
template<class F>
std::invoke_result_t<F&> runOnGuiThreadAndWait(F&& work,
                                               std::chrono::milliseconds timeout = sendDelegateTimeout)
{
    using Result = std::invoke_result_t<F&>;
    if (detail::isGuiThread())
        return work();
    if constexpr (std::is_void_v<Result>)
    {
        if (!detail::sendDelegate(new MessageDelegate0([&work] { work(); }), timeout))
            throw SendDelegateFailure(typeid(std::decay_t<F>));
    }
    else
    {
        std::optional<Result> result;
        if (!detail::sendDelegate(new MessageDelegate0([&work, &result] { result.emplace(work()); }),
                                  timeout))
            throw SendDelegateFailure(typeid(std::decay_t<F>));
        return std::move(*result);
    }
}

} // namespace ulvo
