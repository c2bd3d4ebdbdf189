#pragma once
// A range of bytes in one source's text: from `first` up to, not including, `last`.
#include <cstddef>
#include <functional>
#include <string>

namespace ulvo::parsers
{

class SourceView
{
public:
    SourceView() = default;
    SourceView(const char* first, const char* last) : first_(first), last_(first) { setLast(last); }

    const char* first() const { return first_; }
    const char* last() const { return last_; }
    // Throws InternalException when `last` lies before the start.
    void setLast(const char* last)
    {
        if (std::less<const char*>()(last, first_))
            throwInvalidRange();
        last_ = last;
    }

    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    std::string text() const { return std::string(first_, last_); }

private:
    [[noreturn]] static void throwInvalidRange();

    const char* first_ = nullptr;
    const char* last_ = nullptr;
};

} // namespace ulvo::parsers
