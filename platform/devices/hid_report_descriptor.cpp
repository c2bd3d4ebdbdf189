#include "devices/hid_report_descriptor.h"

#include <algorithm>
#include <array>
#include <map>

namespace platform::devices
{

namespace
{

// The global items that decide a report's size.
struct HidReportGlobals
{
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

enum HidMainKind
{
    kHidInput,
    kHidOutput,
    kHidFeature,
    kHidMainKinds
};

// A nested push deeper than this is malformed; the walk keeps the outer state.
constexpr std::size_t kHidMaxPushDepth = 16;

std::uint32_t hidItemValue(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t(data[i]) << (8 * i);
    return value;
}

class HidLengthWalker
{
public:
    void main(std::uint8_t tag)
    {
        const int kind = tag == 0x8 ? kHidInput : tag == 0x9 ? kHidOutput : tag == 0xB ? kHidFeature : -1;
        if (kind < 0)
            return;
        std::uint64_t& bits = m_bits[m_globals.reportId][kind];
        bits += std::uint64_t(m_globals.reportSize) * m_globals.reportCount;
    }

    void global(std::uint8_t tag, std::uint32_t value)
    {
        switch (tag)
        {
        case 0x7:
            m_globals.reportSize = value;
            break;
        case 0x8:
            m_globals.reportId = value;
            m_numbered = true;
            break;
        case 0x9:
            m_globals.reportCount = value;
            break;
        case 0xA:
            if (m_stack.size() < kHidMaxPushDepth)
                m_stack.push_back(m_globals);
            break;
        case 0xB:
            if (!m_stack.empty())
            {
                m_globals = m_stack.back();
                m_stack.pop_back();
            }
            break;
        default:
            break;
        }
    }

    HidReportLengths lengths() const
    {
        HidReportLengths result;
        result.numbered = m_numbered;
        for (const auto& [id, bits] : m_bits)
        {
            result.input = std::max(result.input, bytesWithId(bits[kHidInput]));
            result.output = std::max(result.output, bytesWithId(bits[kHidOutput]));
            result.feature = std::max(result.feature, bytesWithId(bits[kHidFeature]));
        }
        return result;
    }

private:
    static std::size_t bytesWithId(std::uint64_t bits)
    {
        return bits == 0 ? 0 : static_cast<std::size_t>((bits + 7) / 8 + 1);
    }

    HidReportGlobals m_globals;
    std::vector<HidReportGlobals> m_stack;
    std::map<std::uint32_t, std::array<std::uint64_t, kHidMainKinds>> m_bits;
    bool m_numbered = false;
};

} // namespace

HidReportLengths parseHidReportLengths(const std::vector<std::uint8_t>& descriptor)
{
    HidLengthWalker walker;
    std::size_t at = 0;
    while (at < descriptor.size())
    {
        const std::uint8_t prefix = descriptor[at];
        if (prefix == 0xFE)
        {
            // A long item carries its data size in the next byte; none is used here.
            if (at + 1 >= descriptor.size())
                break;
            at += 3 + std::size_t(descriptor[at + 1]);
            continue;
        }
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + 1 + size > descriptor.size())
            break;
        const std::uint8_t type = (prefix >> 2) & 3;
        const std::uint8_t tag = prefix >> 4;
        const std::uint32_t value = hidItemValue(&descriptor[at + 1], size);
        if (type == 0)
            walker.main(tag);
        else if (type == 1)
            walker.global(tag, value);
        at += 1 + size;
    }
    return walker.lengths();
}

} // namespace platform::devices
