#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace sdb
{

// A 16-bit field of a file that does not fit; reading stops there.
class narrow_cast_error : public std::runtime_error
{
public:
    narrow_cast_error(const char* message, std::uint32_t number)
        : std::runtime_error(message), m_number(number)
    {
    }

    // What the file held.
    std::uint32_t number() const { return m_number; }

private:
    std::uint32_t m_number;
};

// Why a read stopped, for a message that names the place.
struct ReadFailure
{
    enum class Kind
    {
        None,
        // The file could not be opened or read; `error` holds the system's reason, 0 when none.
        Unreadable,
        // The text ended inside a comment statement, within its quoted text or before its ";".
        CommentQuoteOpen,
        CommentNotEnded,
        // `number` is larger than the 16-bit `field` can hold.
        NumberTooLarge,
    };

    Kind kind = Kind::None;
    // The first line of the statement, counting from 1.
    std::size_t line = 0;
    const char* field = "";
    std::uint32_t number = 0;
    int error = 0;
};

} // namespace sdb
