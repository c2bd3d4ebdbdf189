#pragma once
// Non-owning delegates of an object pointer and a member function: two words and a call through
// one function pointer, cheap enough for event sinks and property accessors.
#include <cstring>
#include <utility>

namespace fastdelegate
{

namespace detail
{

class Generic;
using GenericMethod = void (Generic::*)();

template<class R, class... P>
class MemberDelegate
{
public:
    MemberDelegate() noexcept = default;
    template<class X, class Y>
    MemberDelegate(X* object, R (Y::*method)(P...))
    {
        bind(object, method);
    }
    template<class X, class Y>
    MemberDelegate(const X* object, R (Y::*method)(P...) const)
    {
        bind(object, method);
    }

    template<class X, class Y>
    void bind(X* object, R (Y::*method)(P...))
    {
        Y* target = object;
        store(target, method, &invoke<Y, R (Y::*)(P...)>);
    }
    template<class X, class Y>
    void bind(const X* object, R (Y::*method)(P...) const)
    {
        const Y* target = object;
        store(const_cast<Y*>(target), method, &invoke<const Y, R (Y::*)(P...) const>);
    }

    void clear() noexcept { *this = MemberDelegate(); }
    bool empty() const noexcept { return invoker_ == nullptr; }
    explicit operator bool() const noexcept { return !empty(); }

    // Calling an empty delegate is a programming error, as calling a null function pointer is.
    R operator()(P... args) const { return invoker_(object_, method_, std::forward<P>(args)...); }

private:
    using Invoker = R (*)(void* object, const unsigned char* method, P... args);

    template<class M>
    void store(void* object, M method, Invoker invoker)
    {
        static_assert(sizeof(M) <= sizeof(GenericMethod), "member function pointer larger than expected");
        object_ = object;
        std::memcpy(method_, &method, sizeof(M));
        invoker_ = invoker;
    }

    template<class Y, class M>
    static R invoke(void* object, const unsigned char* stored, P... args)
    {
        M method;
        std::memcpy(&method, stored, sizeof(M));
        return (static_cast<Y*>(object)->*method)(std::forward<P>(args)...);
    }

    void* object_ = nullptr;
    alignas(GenericMethod) unsigned char method_[sizeof(GenericMethod)] = {};
    Invoker invoker_ = nullptr;
};

} // namespace detail

template<class R = void>
class FastDelegate0 : public detail::MemberDelegate<R>
{
public:
    using detail::MemberDelegate<R>::MemberDelegate;
};

template<class P1, class R = void>
class FastDelegate1 : public detail::MemberDelegate<R, P1>
{
public:
    using detail::MemberDelegate<R, P1>::MemberDelegate;
};

template<class P1, class P2, class R = void>
class FastDelegate2 : public detail::MemberDelegate<R, P1, P2>
{
public:
    using detail::MemberDelegate<R, P1, P2>::MemberDelegate;
};

template<class P1, class P2, class P3, class R = void>
class FastDelegate3 : public detail::MemberDelegate<R, P1, P2, P3>
{
public:
    using detail::MemberDelegate<R, P1, P2, P3>::MemberDelegate;
};

} // namespace fastdelegate
