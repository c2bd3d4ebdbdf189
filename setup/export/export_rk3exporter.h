#pragma once
// The binary setup files of the RK3 and VOREX3 loggers: section offsets, record tables and the
// 100-tick schedule, CAN, XCP/CCP and bridge tables, and the setup image behind them. Each
// export works on a private copy of the setup; the caller's setup is left as it was.
#include "export_bytes.h"
#include "export_schedule.h"

#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_firmware.h"
#include "vmf_rk3setuplayout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

// Results of the writers besides 0 (written) and kExportRatesNarrowed.
inline constexpr int kExportNoLoggerItem = 17;

class RK3FirmwareVersionException : public ulvo::Exception
{
public:
    explicit RK3FirmwareVersionException(const ulvo::String& message) : ulvo::Exception(message) {}
};

// The file's tables need more than its 16-bit offsets address; the text names the limit, the
// logged channels and the bytes they need.
class RK3TablesFullException : public ulvo::Exception
{
public:
    RK3TablesFullException(std::size_t loggedChannels, std::uint64_t neededBytes);
};

class RK3ExporterBase
{
public:
    // The most bytes the 16-bit offsets and the record byte count address.
    static constexpr std::size_t kTableLimit = 0xFFFF;

    virtual ~RK3ExporterBase();
    RK3ExporterBase(const RK3ExporterBase&) = delete;
    RK3ExporterBase& operator=(const RK3ExporterBase&) = delete;

    // The session's current item must hold a direct child of the exporter's item type.
    int exportSetup(Brindle5::LegacySession& session, const ulvo::String& path, const ulvo::String& firmware);
    int writeSetup(Brindle5::LegacySession& session, const ulvo::String& path);
    // Empty when the file would hold the setup's tables, else the text the export would throw;
    // nothing is written.
    ulvo::String checkTables(Brindle5::LegacySession& session, const ulvo::String& firmware);

protected:
    RK3ExporterBase(std::uint16_t itemType, bool extended);

    virtual void writeCompressedSetup(const std::vector<std::uint8_t>& image, ExportBytes& out);
    virtual void writeHeaderText(ExportBytes& out);
    virtual void writeXcpChannelTable(const RK3SetupLayout& layout, ExportBytes& out);
    virtual void writeXcpPortChannels(const RK3CanPortLayout& port, const RK3SetupLayout& layout,
                                      ExportBytes& out);
    virtual void writeXcpGroupTable(const RK3SetupLayout& layout, ExportBytes& out);
    virtual void writeXcpPortGroups(const RK3CanPortLayout& port, const RK3SetupLayout& layout,
                                    ExportBytes& out, int portNumber);
    virtual void writeCanBridgeTable();
    virtual void writeRecordSchedule(const RateBuckets& buckets, ExportBytes& out);

private:
    struct Built
    {
        std::vector<std::uint8_t> bytes;
        bool narrowed = false;
    };

    bool prepare(Brindle5::LegacySession& session, const ulvo::String& firmware);
    Built buildSetup(Brindle5::LegacySession& session, bool withImage);
    std::vector<std::uint8_t> buildFile(RK3SetupLayout& layout, const RateRange& range, bool withImage);
    void firmwareGate(const ulvo::String& feature, const char* required) const;
    std::uint16_t recordEntry(const RK3SourceLayout& source) const;
    std::uint16_t wideEntry(const RK3SourceLayout& source) const;
    std::uint16_t serialWord(const RK3SetupLayout& layout) const;
    void storePosition(std::size_t offset);
    void writeCanIdentifierLists(RK3SetupLayout& layout);
    void writeRateTable(RK3SetupLayout& layout, const RateRange& range, RateBuckets& buckets);
    void narrowStoredRates(const RateRange& range);
    void writeInputBlock(RK3SetupLayout& layout);
    void writeCanTransmitTable(RK3SetupLayout& layout);
    void writeLoggingConditionBlock(const RK3SetupLayout& layout);

    std::uint16_t m_itemType;
    bool m_extended;
    bool m_wide = false;
    bool m_ccpCapable = false;
    ulvo::FirmwareVersion m_firmware;
    Brindle5::LegacySession m_private;
    BL5_Item m_logger = nullptr;
    ExportBytes* m_out = nullptr;
    bool m_tablesOverflow = false;
    std::array<std::vector<BL5_Item>, 2> m_channelItems;
};

class RK3Exporter : public RK3ExporterBase
{
public:
    RK3Exporter() : RK3ExporterBase(30, false) {}
};

class VOREX3Exporter : public RK3ExporterBase
{
public:
    VOREX3Exporter() : RK3ExporterBase(31, true) {}

protected:
    void writeCompressedSetup(const std::vector<std::uint8_t>& image, ExportBytes& out) override;
    void writeHeaderText(ExportBytes& out) override;
};

// The setup editor passes "02x16" for RK3 and "01x00" for VOREX3.
int exportRk3Setup(Brindle5::LegacySession& session, const ulvo::String& path, const ulvo::String& firmware);
int exportVorex3Setup(Brindle5::LegacySession& session, const ulvo::String& path,
                      const ulvo::String& firmware);
// What the export of an RK3 (30) or VOREX3 (31) setup would say of its tables; empty when they
// fit or the type is neither.
ulvo::String checkRk3FamilyTables(std::uint16_t loggerType, Brindle5::LegacySession& session);

// An identifier value (bit 29 extended) as the files hold it: bit 30 marks extended.
std::uint32_t exportCanIdWord(std::uint32_t value);
// A storage item's identifier from a standard (>> 5) or an extended (>> 3) value, 0 when absent.
std::uint32_t exportItemCanId(BL5_Item item, std::uint16_t standardVid, std::uint16_t extendedVid);
// 0x4543 when both bytes are 0.
std::uint16_t exportBitTimingCode(BL5_Item item, std::uint16_t highVid, std::uint16_t lowVid);

} // namespace ryn
