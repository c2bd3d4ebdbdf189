// KPS setup file images as the logger core takes them: the header check, the storage image
// reader and the setup tables built in the core's arena.
#include "sim_loggercore.h"

#include <vector>

namespace
{

class FuzzKpdCore : public ryn::kps::FakeLoggerBase
{
public:
    FuzzKpdCore() : m_arena(8192), m_page(256), m_triggers(4)
    {
        ryn::kps::LoggerMemoryConfig config;
        config.owner = this;
        config.triggerCount = static_cast<std::uint16_t>(m_triggers.size());
        config.triggers = m_triggers.data();
        config.pageBuffer = m_page.data();
        config.pageSize = static_cast<std::uint32_t>(m_page.size());
        config.memoryEnd = 64 * m_page.size();
        config.arena = m_arena.data();
        config.arenaSize = m_arena.size();
        init(config);
    }

private:
    std::vector<std::uint8_t> m_arena;
    std::vector<std::uint8_t> m_page;
    std::vector<ryn::kps::TriggerRecord> m_triggers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzKpdCore core;
    ryn::kps::ImageSpan span;
    core.checkSetupImage(data, size, span);
    // Also the bare storage image, wrapped as the setup file would carry it.
    std::vector<std::uint8_t> wrapped(ryn::kps::kSetupFileHeader, ryn::kps::kSetupFileHeader + 12);
    const auto length = static_cast<std::uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        wrapped.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    wrapped.insert(wrapped.end(), data, data + size);
    const std::uint32_t crc =
        ryn::kps::crc32Final(ryn::kps::crc32Update(ryn::kps::crc32Initial(), data, size));
    for (int i = 0; i < 4; ++i)
        wrapped.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    core.loadSetupImage(data, static_cast<std::uint32_t>(size));
    core.loadSetupImage(wrapped.data(), static_cast<std::uint32_t>(wrapped.size()));
    return 0;
}
