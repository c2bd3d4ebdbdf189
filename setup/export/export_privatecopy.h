#pragma once
// The private copy of one logger item that the older writers work on: copied into a session of
// its own with the type-137 children removed. The caller's current item is bookmarked and put
// back when the copy goes, on every path.
#include "ulvo_brindlesession.h"
#include "vmf_namedchildren.h"

#include <cstdint>

namespace ryn
{

class ExportPrivateCopy
{
public:
    ExportPrivateCopy(Brindle5::LegacySession& caller, BL5_Item loggerItem);
    ~ExportPrivateCopy();
    ExportPrivateCopy(const ExportPrivateCopy&) = delete;
    ExportPrivateCopy& operator=(const ExportPrivateCopy&) = delete;

    Brindle5::LegacySession& session() { return m_private; }
    BL5_Item logger() const { return m_logger; }

    // The session root instead of the bookmarked item becomes current at the end.
    void restoreRootAtEnd() { m_restoreRoot = true; }

private:
    Brindle5::LegacySession& m_caller;
    int m_bookmark = -1;
    bool m_restoreRoot = false;
    Brindle5::LegacySession m_private;
    BL5_Item m_logger = nullptr;
};

// The direct child of the root of that type, or null.
BL5_Item exportLoggerItem(Brindle5::LegacySession& session, std::uint16_t tid);

// Value 1050 of the logger item's type-133 child named like the channel (`rates` holds them);
// 255 (not logged) when there is none or it has no rate.
std::uint8_t exportChannelRate(const vmf::NamedChildren& rates, BL5_Item channel);
// Type-133 children of the logger item with a rate above the top get the top.
void exportLowerStoredRates(BL5_Item logger, std::uint8_t top);

} // namespace ryn
