#pragma once
// The error of the SVG reader and its drawing model: a printf-style message in a fixed buffer, so
// throwing one allocates nothing.
#include <exception>

namespace agg::svg
{

class exception : public std::exception
{
public:
    // The message is cut to the buffer, never written past it.
    explicit exception(const char* format, ...) __attribute__((format(printf, 2, 3)));
    exception(const exception& other) noexcept;
    exception& operator=(const exception& other) noexcept;

    const char* message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message; }

private:
    static constexpr int kMessageSize = 4096;
    char m_message[kMessageSize];
};

} // namespace agg::svg
