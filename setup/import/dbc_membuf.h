#pragma once
// A read-only input stream over bytes held in memory, without copying them.
#include <istream>
#include <streambuf>
#include <string_view>

namespace sdb::dbc
{

// Its get area is exactly the given bytes; it never refills.
class membuf : public std::streambuf
{
public:
    membuf(const char* data, std::size_t size)
    {
        char* begin = const_cast<char*>(data); // the get area is only read
        setg(begin, begin, begin + size);
    }

    // The bytes not read yet.
    std::string_view remaining() const { return {gptr(), static_cast<std::size_t>(egptr() - gptr())}; }
};

class imemstream : public std::istream
{
public:
    imemstream(const char* data, std::size_t size) : std::istream(nullptr), m_buffer(data, size)
    {
        rdbuf(&m_buffer);
    }

private:
    membuf m_buffer;
};

} // namespace sdb::dbc
