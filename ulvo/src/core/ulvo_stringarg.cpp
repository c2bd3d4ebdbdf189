#include "ulvo_stringarg.h"

#include <climits>
#include <mutex>
#include <vector>

namespace ulvo
{

namespace
{

class TranslationHook
{
public:
    static TranslationHook& instance()
    {
        static TranslationHook hook;
        return hook;
    }

    String translate(const String& text)
    {
        // Recursive: a callback may translate further texts on the same thread.
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (callback_ == nullptr)
            return text;
        String translated;
        callback_(context_, text, translated);
        return translated;
    }

    void set(void* context, TranslationCallback callback)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        context_ = context;
        callback_ = callback;
    }

private:
    std::recursive_mutex mutex_;
    void* context_ = nullptr;
    TranslationCallback callback_ = nullptr;
};

struct Placeholder
{
    size_t start;
    size_t end;
    long long number; // negative: stops substitution
};

// Value of "%{...}": optional sign and decimal digits; beyond 32 bits counts as negative.
long long braceNumber(const wchar_t* text, size_t length)
{
    size_t i = 0;
    const bool negative = length > 0 && text[0] == L'-';
    if (negative)
        ++i;
    long long value = 0;
    for (; i < length && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        value = value * 10 + (text[i] - L'0');
        if (value > INT_MAX)
            return -1;
    }
    return negative ? -value : value;
}

std::vector<Placeholder> findPlaceholders(const wchar_t* text, size_t length)
{
    std::vector<Placeholder> found;
    size_t i = 0;
    while (i < length)
    {
        if (text[i] != L'%')
        {
            ++i;
            continue;
        }
        if (i + 1 >= length)
            break;
        const wchar_t next = text[i + 1];
        if (next == L'%')
            i += 2;
        else if (next >= L'0' && next <= L'9')
        {
            found.push_back({i, i + 2, next - L'0'});
            i += 2;
        }
        else if (next == L'{')
        {
            size_t close = i + 2;
            while (close < length && text[close] != L'}')
                ++close;
            const size_t end = close < length ? close + 1 : length;
            found.push_back({i, end, braceNumber(text + i + 2, close - (i + 2))});
            i = end;
        }
        else
            break; // Anything else ends recognition of placeholders.
    }
    return found;
}

// The first argument goes to the lowest number, the next to the next higher one, and so on.
void renumber(std::vector<Placeholder>& placeholders, int count)
{
    for (int i = 0; i < count; ++i)
    {
        long long smallest = -1;
        for (const Placeholder& p : placeholders)
        {
            if (p.number >= i && (smallest < 0 || p.number < smallest))
                smallest = p.number;
        }
        if (smallest < 0 || smallest == i)
            continue;
        for (Placeholder& p : placeholders)
        {
            if (p.number == smallest)
                p.number = i;
        }
    }
}

// Literal text: "%" escapes the character after it, so "%%" gives "%" and a final "%" vanishes.
void appendLiteral(String& result, const wchar_t* text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
    {
        if (text[i] == L'%')
        {
            if (++i >= to)
                break;
        }
        result += text[i];
    }
}

} // namespace

String translate(const String& text)
{
    return TranslationHook::instance().translate(text);
}

void setTranslationCallback(void* context, TranslationCallback callback)
{
    TranslationHook::instance().set(context, callback);
}

void touchTranslationHook()
{
    TranslationHook::instance();
}

namespace detail
{

String bindArguments(const String& format, const String* const* arguments, int count)
{
    const wchar_t* text = format.wx_str();
    const size_t length = std::wcslen(text);
    std::vector<Placeholder> placeholders = findPlaceholders(text, length);
    renumber(placeholders, count);

    size_t reserved = format.length();
    for (int i = 0; i < count; ++i)
        reserved += arguments[i]->length();
    String result;
    result.reserve(reserved);

    size_t position = 0;
    for (const Placeholder& p : placeholders)
    {
        if (p.number < 0)
            break;
        if (p.number >= count)
            continue; // Stays in the literal text.
        appendLiteral(result, text, position, p.start);
        result += *arguments[p.number];
        position = p.end;
    }
    appendLiteral(result, text, position, length);
    return result;
}

String integerArgument(long long value, int width, int base, wchar_t fill)
{
    String text = String::number(value, base);
    return width == 0 ? text : text.fitWidth(width, fill);
}

String integerArgument(unsigned long long value, int width, int base, wchar_t fill)
{
    String text = String::number(value, base);
    return width == 0 ? text : text.fitWidth(width, fill);
}

String integerArgument(int value, int width, int base, wchar_t fill)
{
    String text = String::number(value, base);
    return width == 0 ? text : text.fitWidth(width, fill);
}

String integerArgument(unsigned int value, int width, int base, wchar_t fill)
{
    String text = String::number(value, base);
    return width == 0 ? text : text.fitWidth(width, fill);
}

String realArgument(double value, char format, int precision)
{
    String text;
    return text.setNum(value, format, precision);
}

} // namespace detail

} // namespace ulvo
