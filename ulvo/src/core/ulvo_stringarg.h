#pragma once
// The process-wide text hook and the links of positional-argument chains ("%0", "%1", ...).
#include <utility>

#include "ulvo_string.h"

namespace ulvo
{

// Receives the hook's context, the text, and the place for the translated text.
using TranslationCallback = void (*)(void* context, const String& text, String& translated);

// Every user-visible text passes through here; unchanged while no callback is installed.
String translate(const String& text);
// Swaps context and callback under the hook's lock; a null callback uninstalls.
void setTranslationCallback(void* context, TranslationCallback callback);
// Creates the hook; the application touches it once early in its start-up.
void touchTranslationHook();

namespace detail
{
// Binds the argument texts into the placeholders of `format`.
String bindArguments(const String& format, const String* const* arguments, int count);
String integerArgument(long long value, int width, int base, wchar_t fill);
String integerArgument(unsigned long long value, int width, int base, wchar_t fill);
String integerArgument(int value, int width, int base, wchar_t fill);
String integerArgument(unsigned int value, int width, int base, wchar_t fill);
String realArgument(double value, char format, int precision);
} // namespace detail

// A link of depth N: one argument text and the object `arg` was called on. Links refer to their
// predecessors, so a chain lives only within the expression that builds it.
template<int N>
class StringArg : public StringArgBase<N>
{
public:
    StringArg(const StringArg<N - 1>& previous, String text) : previous_(&previous), text_(std::move(text)) {}

    String toString() const
    {
        const String* arguments[N];
        return detail::bindArguments(collect(arguments), arguments, N);
    }

    operator String() const { return toString(); }

private:
    template<int>
    friend class StringArg;

    // Fills the argument texts, first argument first, and returns the root's text.
    const String& collect(const String** arguments) const
    {
        arguments[N - 1] = &text_;
        if constexpr (N == 1)
            return static_cast<const String&>(*previous_);
        else
            return previous_->collect(arguments);
    }

    const StringArg<N - 1>* previous_;
    String text_;
};

template<int N>
StringArg<N + 1> StringArgBase<N>::link(String text) const
{
    return StringArg<N + 1>(static_cast<const StringArg<N>&>(*this), std::move(text));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const String& text) const
{
    return link(text);
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const wxString& text) const
{
    return link(String(text));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const wchar_t* text) const
{
    return link(String(text));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const std::wstring& text) const
{
    return link(String(text));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const char* text) const
{
    return link(String(text));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const std::string& text) const
{
    return link(String(text));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(const char8_t* utf8) const
{
    return link(fromUtf8(reinterpret_cast<const char*>(utf8)));
}

template<int N>
template<std::integral T>
StringArg<N + 1> StringArgBase<N>::arg(T value, int width, int base, wchar_t fill) const
{
    // Narrow types widen to 32 bits, as they would in a call; wider ones keep their width so a
    // negative value shows its own two's complement in base 16.
    if constexpr (sizeof(T) <= sizeof(int))
    {
        if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(int))
            return link(detail::integerArgument(static_cast<int>(value), width, base, fill));
        else
            return link(detail::integerArgument(static_cast<unsigned int>(value), width, base, fill));
    }
    else if constexpr (std::is_signed_v<T>)
        return link(detail::integerArgument(static_cast<long long>(value), width, base, fill));
    else
        return link(detail::integerArgument(static_cast<unsigned long long>(value), width, base, fill));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::arg(double value, char format, int precision) const
{
    return link(detail::realArgument(value, format, precision));
}

template<int N>
StringArg<N + 1> StringArgBase<N>::argHex(unsigned long long value) const
{
    return link(String::hex(value));
}

} // namespace ulvo
