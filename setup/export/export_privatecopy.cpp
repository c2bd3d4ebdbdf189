#include "export_privatecopy.h"

#include "ulvo_exception.h"
#include "vmf_ids.h"
#include "vmf_values.h"

namespace ryn
{

ExportPrivateCopy::ExportPrivateCopy(Brindle5::LegacySession& caller, BL5_Item loggerItem) : m_caller(caller)
{
    if (caller.current())
        m_bookmark = BL5_createBookmark(caller.current());
    m_private.create();
    m_logger = BL5_copyItem(loggerItem, m_private.root());
    if (!m_logger)
    {
        const ulvo::String error = ulvo::fromUtf8(BL5_lastErrorString(m_private.handle()));
        if (m_bookmark >= 0)
            BL5_removeBookmark(caller.handle(), m_bookmark);
        throw ulvo::Exception(error);
    }
    m_private.setCurrent(m_logger);
    BL5_deleteItems(m_logger, vmf::kTidMarker);
}

ExportPrivateCopy::~ExportPrivateCopy()
{
    BL5_Item restored = m_bookmark >= 0 ? BL5_getBookmark(m_caller.handle(), m_bookmark) : nullptr;
    if (m_bookmark >= 0)
        BL5_removeBookmark(m_caller.handle(), m_bookmark);
    if (m_restoreRoot)
        m_caller.setCurrent(m_caller.root());
    else if (restored)
        m_caller.setCurrent(restored);
}

BL5_Item exportLoggerItem(Brindle5::LegacySession& session, std::uint16_t tid)
{
    return session.root() ? BL5_getItem(session.root(), tid, 0) : nullptr;
}

std::uint8_t exportChannelRate(const vmf::NamedChildren& rates, BL5_Item channel)
{
    const BL5_Item rate = rates.find(vmf::readText(channel, vmf::kVidName));
    return rate ? vmf::valueOr<std::uint8_t>(rate, vmf::kVidTableIndex, 0xFF) : 0xFF;
}

void exportLowerStoredRates(BL5_Item logger, std::uint8_t top)
{
    const int count = BL5_getItemCount(logger, vmf::kTidRate);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item rate = BL5_getItem(logger, vmf::kTidRate, i);
        const auto stored = vmf::readValue<std::uint8_t>(rate, vmf::kVidTableIndex);
        if (stored && *stored != 0xFF && *stored > top)
            vmf::writeValue<std::uint8_t>(rate, vmf::kVidTableIndex, top);
    }
}

} // namespace ryn
