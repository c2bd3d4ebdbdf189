#include "ulvo_uuid.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <random>

#include "ulvo_exception.h"
#include "ulvo_random.h"

namespace ulvo
{
namespace
{

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

// Memory index of each byte in the order the standard text writes them: the first three fields
// are little-endian, the last eight bytes in order.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::size_t kTextLength = 36;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i)
{
    return i == 8 || i == 13 || i == 18 || i == 23;
}

// A kernel draw costs a system call per identifier, and the maths context alone makes thousands;
// one generator seeded from the kernel serves the whole process.
class UuidGenerator
{
public:
    static UuidGenerator& instance()
    {
        static UuidGenerator generator;
        return generator;
    }

    void fill(std::array<std::uint8_t, 16>& bytes)
    {
        std::lock_guard lock(m_mutex);
        if (!m_seeded)
            seed();
        const std::uint64_t words[2] = {m_engine(), m_engine()};
        std::memcpy(bytes.data(), words, sizeof words);
    }

private:
    UuidGenerator()
    {
        // A forked child must not repeat its parent's identifiers.
        pthread_atfork([] { instance().m_mutex.lock(); }, [] { instance().m_mutex.unlock(); },
                       []
                       {
                           instance().m_seeded = false;
                           instance().m_mutex.unlock();
                       });
    }

    void seed()
    {
        std::array<std::uint32_t, 16> words{};
        fillRandom(std::span(reinterpret_cast<std::uint8_t*>(words.data()), sizeof words));
        std::seed_seq sequence(words.begin(), words.end());
        m_engine.seed(sequence);
        m_seeded = true;
    }

    std::mutex m_mutex;
    std::mt19937_64 m_engine;
    bool m_seeded = false;
};

} // namespace

Uuid::Uuid(bool generate)
{
    if (generate)
        create(*this);
}

bool Uuid::create(Uuid& out)
{
    UuidGenerator::instance().fill(out.bytes_);
    out.bytes_[7] =
        static_cast<std::uint8_t>((out.bytes_[7] & 0x0F) | 0x40); // version 4, top of the third field
    out.bytes_[8] = static_cast<std::uint8_t>((out.bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
    return true;
}

Uuid Uuid::nil()
{
    return Uuid();
}

bool Uuid::isNil() const
{
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

bool Uuid::tryParse(const std::string& text, Uuid& out)
{
    if (text.length() != kTextLength)
        return false;
    Uuid parsed;
    int byte = 0;
    for (std::size_t i = 0; i < kTextLength; i += 2)
    {
        if (isHyphenPosition(i))
        {
            if (text[i] != '-')
                return false;
            ++i;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        parsed.bytes_[kTextOrder[byte++]] = static_cast<std::uint8_t>(high << 4 | low);
    }
    out = parsed;
    return true;
}

Uuid uuidFromString(const std::string& text)
{
    Uuid uuid;
    if (!Uuid::tryParse(text, uuid))
        throw Exception(String("Could not create UUID"));
    return uuid;
}

std::string uuidToNarrowString(const Uuid& uuid)
{
    std::string text;
    text.reserve(kTextLength);
    for (int byte = 0; byte < 16; ++byte)
    {
        if (isHyphenPosition(text.length()))
            text += '-';
        const std::uint8_t value = uuid.data()[kTextOrder[byte]];
        text += kLowerDigits[value >> 4];
        text += kLowerDigits[value & 0x0F];
    }
    return text;
}

String uuidToString(const Uuid& uuid)
{
    return String(uuidToNarrowString(uuid));
}

Uuid uuidFromPacked(const std::string& text)
{
    if (text.length() != 32)
        throw Exception(String("Invalid packed uuid string"));
    Uuid uuid;
    for (int i = 0; i < 16; ++i)
    {
        const int high = std::max(hexValue(text[2 * i]), 0);
        const int low = std::max(hexValue(text[2 * i + 1]), 0);
        uuid.data()[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return uuid;
}

void digestToHex(const std::uint8_t* bytes, char* out)
{
    for (int i = 0; i < 16; ++i)
    {
        *out++ = kUpperDigits[bytes[i] >> 4];
        *out++ = kUpperDigits[bytes[i] & 0x0F];
    }
    *out = '\0';
}

} // namespace ulvo
