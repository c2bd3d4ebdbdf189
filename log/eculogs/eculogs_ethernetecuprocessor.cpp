/*
 * Feeds the log processor from a CoproElog container. loadSetup parses the container, unpacks the
 * embedded setup into a work file and opens that file as the session. processSetup then takes the
 * loop time and the record table from the same container, so it depends on loadSetup having
 * succeeded.
 */
#include "eculogs_ethernetecuprocessor.h"

#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_lzma.h"
#include "ulvo_memorystream.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

// Passes writes on until a cap, so a crafted stream cannot fill the disk.
class CappedWriteStream : public ulvo::TStream
{
public:
    CappedWriteStream(ulvo::TStream& target, std::uint64_t cap) : m_target(target), m_cap(cap) {}
    bool seek(std::int64_t offset, int origin) override { return m_target.seek(offset, origin); }
    void read(void* dst, std::int64_t count) override { m_target.read(dst, count); }
    void write(const void* src, std::int64_t count) override
    {
        // Tested before any byte is passed on, and against the end position instead of a running
        // total: a write ending exactly on the cap goes through, and rewriting earlier bytes does
        // not count twice.
        if (static_cast<std::uint64_t>(m_target.position() + count) > m_cap)
            throw ulvo::Exception(ulvo::translate("Decompressed setup is too large"));
        m_target.write(src, count);
    }
    std::int64_t size() const override { return m_target.size(); }
    std::int64_t position() const override { return m_target.position(); }

private:
    ulvo::TStream& m_target;
    std::uint64_t m_cap;
};

} // namespace

EthernetEcuLogProcessor::EthernetEcuLogProcessor() : LoggerProcessor(kLoggerType)
{
    m_info.eccSize = 24;
}

void EthernetEcuLogProcessor::loadSetup(const void* data, std::size_t size)
{
    ulvo::TConstMemRefStream area(data, static_cast<std::int64_t>(size));
    const int code = m_container.read(area);
    if (code != CoproElog::kOk)
        throw ulvo::Exception(ulvo::translate("Invalid setup container (%0)").arg(code));
    m_work = std::make_unique<logger::WorkFile>(m_outputPath);
    {
        // The output file lives in its own scope and is closed before openPath reads the same
        // path.
        ulvo::TConstMemRefStream packed(m_container.setupBytes.data(),
                                        static_cast<std::int64_t>(m_container.setupBytes.size()));
        ulvo::TFileStream file(m_work->path(), ulvo::Win32File::kWrite | ulvo::Win32File::kCreate);
        CappedWriteStream capped(file, kMaxSetupBytes);
        ulvo::lzmaDecompress(packed, capped);
        file.close();
    }
    const int result = m_session.openPath(m_work->path());
    if (result != BL5_OK)
        throw ulvo::Exception(ulvo::translate("Failed to open decompressed brindle file (%0)").arg(result));
}

bool EthernetEcuLogProcessor::processSetup()
{
    BL5_Item logger = loggerItem();
    if (!logger)
    {
        report(ulvo::translate("Invalid logger type in setup file."), ulvo::logging::Level::Info);
        return false;
    }
    writeLoggerInfoItem(logger);
    // A loop time word of 0x80FA, for instance, makes the frame period 1/4000 s. When the logger
    // item is missing, neither the period nor the decoder is set up.
    m_framePeriod = decodeLoopTime(m_container.loopTimeWord);
    createCompactDecoder(m_container.recordTable);
    return true;
}

void EthernetEcuLogProcessor::configureSource(logger::ChannelRecord& record)
{
    record.sourceType = 100;
    record.searchContainers = false;
    record.matchByByteIndex = false;
}

} // namespace ryn
