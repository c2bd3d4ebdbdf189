#include "shell_startup.h"

#include "ulvo_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>

namespace
{

constexpr std::uint64_t kFourGiB = std::uint64_t(4) << 30;

class StoredSettings : public ulvo::ISettings
{
public:
    bool setValueForKey(const ulvo::String& key, const ulvo::Variant& value) override
    {
        m_values[key] = value;
        return true;
    }
    ulvo::Variant valueForKey(const ulvo::String& key, const ulvo::Variant& fallback) override
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? fallback : found->second;
    }
    void clearValueForKey(const ulvo::String& key) override { m_values.erase(key); }

private:
    std::map<ulvo::String, ulvo::Variant> m_values;
};

struct TransferCase
{
    std::optional<ulvo::Variant> stored;
    std::uint64_t expected;
};

} // namespace

TEST(MaxTransferBytesSetting, StoredValuesAboveZeroHoldAndAnythingElseKeepsFourGiB)
{
    const TransferCase cases[] = {
        {std::nullopt, kFourGiB},
        {ulvo::Variant(std::int64_t(1) << 20), std::uint64_t(1) << 20},
        {ulvo::Variant(std::int64_t(6) << 30), std::uint64_t(6) << 30},
        {ulvo::Variant(ulvo::String("65536")), 65536},
        {ulvo::Variant(std::int64_t(0)), kFourGiB},
        {ulvo::Variant(std::int64_t(-1)), kFourGiB},
        {ulvo::Variant(ulvo::String("lots")), kFourGiB},
    };
    for (const TransferCase& c : cases)
    {
        StoredSettings settings;
        if (c.stored)
            settings.setValueForKey("ecu/max_transfer_bytes", *c.stored);
        EXPECT_EQ(ryn::maxTransferBytesSetting(settings), c.expected);
    }
}
