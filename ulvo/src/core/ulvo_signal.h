#pragma once
// Typed signals: a list of slots called synchronously, in connection order, on the emitting thread.
// Receivers are held through guarded pointers, so a destroyed receiver is simply never called again.
// Not thread-safe: one thread at a time connects, disconnects and emits.
#include "ulvo_guarded.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ulvo
{

// How emission hands an argument to the slots: references pass through, values are copied per slot.
template<class T>
using SignalArg = std::conditional_t<std::is_reference_v<T>, T, const T&>;

// One connected callable, bound to an optional receiver.
class BasicSlot : public RefCountedGuardedObject
{
public:
    ~BasicSlot() override;

    // The receiver while it lives; null without one.
    GuardedObject* receiver() const noexcept { return receiver_.get(); }
    // A slot without a receiver always counts as alive.
    bool receiverAlive() const noexcept { return receiver_.valid(); }

protected:
    explicit BasicSlot(GuardedObject* receiver);

private:
    GuardedPtr<GuardedObject> receiver_;
};

template<class... A>
class SlotBase : public BasicSlot
{
public:
    virtual void call(A... args) = 0;

protected:
    using BasicSlot::BasicSlot;
};

namespace detail
{

// Calls `f` with the first N of the arguments.
template<std::size_t N, class F, class... P>
void callLeading(F& f, P&&... args)
{
    [[maybe_unused]] auto refs = std::forward_as_tuple(std::forward<P>(args)...);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        f(std::get<I>(std::move(refs))...);
    }
    (std::make_index_sequence<N>{});
}

template<class F, class Args, std::size_t... I>
constexpr bool invocableWithLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Args>&&...>;
}

inline constexpr std::size_t noArity = ~std::size_t{0};

// The most leading signal arguments that F accepts, or noArity.
template<class F, class Args, std::size_t N = std::tuple_size_v<Args>>
constexpr std::size_t leadingArity()
{
    if constexpr (invocableWithLeading<F, Args>(std::make_index_sequence<N>{}))
        return N;
    else if constexpr (N > 0)
        return leadingArity<F, Args, N - 1>();
    else
        return noArity;
}

} // namespace detail

template<class F, std::size_t N, class... A>
class SlotImpl final : public SlotBase<A...>
{
public:
    SlotImpl(GuardedObject* receiver, F callable) : SlotBase<A...>(receiver), callable_(std::move(callable))
    {
    }

    void call(A... args) override { detail::callLeading<N>(callable_, std::forward<A>(args)...); }

private:
    F callable_;
};

// A counted reference to a slot; calling it calls the slot while its receiver lives.
template<class... A>
class Slot : public RefCountedGuardedPtr<SlotBase<A...>>
{
public:
    using RefCountedGuardedPtr<SlotBase<A...>>::RefCountedGuardedPtr;

    void operator()(SignalArg<A>... args) const
    {
        SlotBase<A...>* slot = this->get();
        if (slot && slot->receiverAlive())
            slot->call(std::forward<SignalArg<A>>(args)...);
    }
};

// A slot calling `callable` with the first N signal arguments; a null receiver makes it always live.
template<std::size_t N, class... A, class F>
Slot<A...> makeSlot(GuardedObject* receiver, F&& callable)
{
    return Slot<A...>(new SlotImpl<std::decay_t<F>, N, A...>(receiver, std::forward<F>(callable)));
}

class BasicSignal;

// What a connection made: plain pointers, owning nothing.
struct SignalConnectionTemporary
{
    BasicSignal* signal;
    BasicSlot* slot;
};

class BasicSignal : public GuardedObject
{
public:
    ~BasicSignal() override;
    BasicSignal& operator=(const BasicSignal&) = delete;

    virtual void disconnect(const BasicSlot* slot) = 0;
    virtual bool isConnected(const BasicSlot* slot) const = 0;
    void disconnectReceiver(const GuardedObject* receiver);

    void block() noexcept { ++blockCount_; }
    void unblock() noexcept { --blockCount_; }
    bool blocked() const noexcept { return blockCount_ > 0; }
    // A slot whose receiver still lives is connected.
    bool hasLiveSlots() const noexcept;

protected:
    BasicSignal() noexcept = default;
    // Lists the same slots; not blocked, not emitting.
    BasicSignal(const BasicSignal& other);

    void append(const RefCountedGuardedPtr<BasicSlot>& slot);
    void removeSlot(const BasicSlot* slot);
    bool listsSlot(const BasicSlot* slot) const noexcept;

    using Invoker = void (*)(BasicSlot& slot, void* args);
    void emitEach(Invoker invoke, void* args);

private:
    struct Node;
    struct EmitScope;

    template<class Match>
    void remove(Match matches);
    void unlinkDead(Node* dead, Node* previous) noexcept;

    EmitScope* frame_ = nullptr;
    std::int32_t blockCount_ = 0;
    Node* head_ = nullptr;
};

// List handling for the slots of one argument list.
template<class SlotType>
class BasicSignalTemplate : public BasicSignal
{
public:
    SignalConnectionTemporary connect(const SlotType& slot)
    {
        append(slot);
        return {this, slot.get()};
    }
    void disconnect(const BasicSlot* slot) override { removeSlot(slot); }
    bool isConnected(const BasicSlot* slot) const override { return listsSlot(slot); }
};

template<class... A>
class SignalImpl final : public BasicSignalTemplate<Slot<A...>>
{
public:
    void emit(SignalArg<A>... args)
    {
        Arguments refs(std::forward<SignalArg<A>>(args)...);
        this->emitEach(&invoke, &refs);
    }

private:
    using Arguments = std::tuple<SignalArg<A>...>;

    static void invoke(BasicSlot& slot, void* args)
    {
        auto& typed = static_cast<SlotBase<A...>&>(slot);
        std::apply([&typed](auto&... arg) { typed.call(arg...); }, *static_cast<Arguments*>(args));
    }
};

// Tells connectN how many leading signal arguments the member function takes.
template<std::size_t N>
struct Arity
{
};

template<class SignalType>
class SlotConnector0
{
public:
    // Connects `method` of `receiver`, called with the first N signal arguments.
    template<std::size_t N, class R, class M>
    requires std::is_base_of_v<GuardedObject, R> && std::is_member_function_pointer_v<M>
        SignalConnectionTemporary connectN(R* receiver, M method, Arity<N>)
    {
        auto bound = [receiver, method](auto&&... args)
        { (receiver->*method)(std::forward<decltype(args)>(args)...); };
        return static_cast<SignalType&>(*this).template connectLeading<N>(receiver, std::move(bound));
    }
};

template<class... A>
class Signal : public SlotConnector0<Signal<A...>>
{
public:
    using Impl = SignalImpl<A...>;
    using SlotType = Slot<A...>;

    Signal() : impl_(std::make_shared<Impl>()) {}
    Signal(const Signal& other) : impl_(std::make_shared<Impl>(*other.impl_)) {}
    Signal& operator=(const Signal& other)
    {
        if (this != &other)
            impl_ = std::make_shared<Impl>(*other.impl_);
        return *this;
    }

    void operator()(SignalArg<A>... args) const { impl_->emit(std::forward<SignalArg<A>>(args)...); }

    SignalConnectionTemporary connect(const SlotType& slot) { return impl_->connect(slot); }
    // Connects a callable taking the first N signal arguments (N = as many as it accepts).
    template<class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SlotType>) SignalConnectionTemporary
        connect(F&& callable)
    {
        return connect(nullptr, std::forward<F>(callable));
    }
    // As above, live only while `receiver` lives.
    template<class F>
    SignalConnectionTemporary connect(GuardedObject* receiver, F&& callable)
    {
        constexpr std::size_t n = detail::leadingArity<std::decay_t<F>, std::tuple<A...>>();
        static_assert(n != detail::noArity, "the callable accepts no leading part of the signal's arguments");
        return connectLeading<n>(receiver, std::forward<F>(callable));
    }

    void disconnect(const BasicSlot* slot) { impl_->disconnect(slot); }
    void disconnect(const SlotType& slot) { impl_->disconnect(slot.get()); }
    bool isConnected(const BasicSlot* slot) const { return impl_->isConnected(slot); }
    bool isConnected(const SlotType& slot) const { return impl_->isConnected(slot.get()); }
    void disconnectReceiver(const GuardedObject* receiver) { impl_->disconnectReceiver(receiver); }
    // Widgets let the toolkit's event travel on when nobody listens.
    bool hasConnections() const noexcept { return impl_->hasLiveSlots(); }

    const std::shared_ptr<Impl>& impl() const noexcept { return impl_; }

private:
    friend class SlotConnector0<Signal>;

    template<std::size_t N, class F>
    SignalConnectionTemporary connectLeading(GuardedObject* receiver, F&& callable)
    {
        return connect(makeSlot<N, A...>(receiver, std::forward<F>(callable)));
    }

    std::shared_ptr<Impl> impl_;
};

using Signal0 = Signal<>;
template<class A1>
using Signal1 = Signal<A1>;
template<class A1, class A2>
using Signal2 = Signal<A1, A2>;
template<class A1, class A2, class A3>
using Signal3 = Signal<A1, A2, A3>;

// Blocks a signal for the scope; ends without effect when the signal is gone by then.
class SignalBlocker
{
public:
    template<class... A>
    explicit SignalBlocker(const Signal<A...>& signal) : signal_(signal.impl())
    {
        signal.impl()->block();
    }
    ~SignalBlocker();
    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    std::weak_ptr<BasicSignal> signal_;
};

// A weak reference to a signal; calling it emits the signal if it still exists.
template<class... A>
class SignalProxy
{
public:
    explicit SignalProxy(const Signal<A...>& signal) : impl_(signal.impl()) {}

    void operator()(SignalArg<A>... args) const
    {
        // Emit through a plain pointer, as the signal itself does, so that a slot destroying the
        // signal's owner ends the emission instead of this proxy keeping the signal alive.
        if (Impl* impl = impl_.lock().get())
            impl->emit(std::forward<SignalArg<A>>(args)...);
    }

private:
    using Impl = SignalImpl<A...>;
    std::weak_ptr<Impl> impl_;
};

template<class... A>
SignalProxy(const Signal<A...>&) -> SignalProxy<A...>;

} // namespace ulvo
