#include "log_wnlogexporter.h"

#include "log_wnlogfile.h"

#include "os/win32_error.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <algorithm>
#include <bit>
#include <map>

namespace ryn
{

namespace
{

template<class T>
void writeWnlogValue(ulvo::TStream& stream, T value, bool bigEndian)
{
    if (bigEndian)
        value = wnlogByteSwap(value);
    stream.write(&value, sizeof value);
}

void writeWnlogBlock(ulvo::TStream& stream, const std::string& bytes)
{
    const auto length = static_cast<std::uint8_t>(bytes.size());
    stream.write(&length, 1);
    stream.write(bytes.data(), length);
}

} // namespace

WnlogExporter::WnlogExporter(WnlogFile& source, const LogExportRequest& request,
                             const ProgressReport& progress, const std::atomic<bool>& keepGoing)
    : m_source(source), m_request(request), m_progress(progress), m_keepGoing(keepGoing)
{
}

WnlogExporter::~WnlogExporter()
{
    if (m_temporaryPath.empty())
        return;
    m_output.reset();
    ulvo::fs::deleteFile(m_temporaryPath);
}

bool WnlogExporter::run()
{
    if (m_source.isOpenFile(m_request.outputPath))
        throw ulvo::Exception(
            ulvo::translate("The log '%0' cannot be exported onto itself.").arg(m_request.outputPath));
    select();
    createOutput();
    writeHeader();
    if (!writeRecords() || !m_keepGoing.load())
        return false;
    commit();
    report(1.0);
    return m_keepGoing.load();
}

void WnlogExporter::select()
{
    const std::vector<LogChannelInfoPtr>& channels = m_source.channelInfos();
    const std::size_t descriptors = m_source.header().descriptors.size();
    std::map<ulvo::String, std::uint16_t> byName;
    std::uint64_t offset = 0;
    for (const LogChannelInfoPtr& info : channels)
    {
        if (info->channelIndex >= 0 && static_cast<std::size_t>(info->channelIndex) < descriptors)
            byName[info->name] = static_cast<std::uint16_t>(info->channelIndex);
        m_slices.push_back({offset, info->rawSize()});
        offset += info->rawSize();
    }
    for (const ulvo::String& name : m_request.channelNames)
        if (const auto found = byName.find(name); found != byName.end())
            m_selection.push_back(found->second);
    for (const std::uint16_t time : {m_source.header().timeHighIndex, m_source.header().timeLowIndex})
        if (std::find(m_selection.begin(), m_selection.end(), time) == m_selection.end())
            m_selection.insert(m_selection.begin(), time);
    // The count is a 16-bit field; a longer selection would write a header that lies.
    if (m_selection.size() > 0xFFFF)
        throw ulvo::Exception(ulvo::translate("Too many channels to export."));
}

void WnlogExporter::createOutput()
{
    ulvo::String folder = ulvo::fs::parentPath(m_request.outputPath);
    if (folder.empty())
        folder = ".";
    // Beside the output, so that taking its place is one rename.
    m_temporaryPath = ulvo::GenerateTemporaryFileName("wnl", folder);
    m_output = std::make_unique<ulvo::TFileStream>(m_temporaryPath, ulvo::Win32File::kCreate);
}

void WnlogExporter::writeHeader()
{
    const WnlogHeader& header = m_source.header();
    ulvo::TStream& out = *m_output;
    out.write(header.magic(), 4);
    writeWnlogValue(out, header.version, header.bigEndian);
    writeWnlogValue(out, static_cast<std::uint16_t>(m_selection.size()), header.bigEndian);
    writeWnlogValue(out, header.headerWord, header.bigEndian);
    for (const std::uint16_t index : m_selection)
        writeWnlogBlock(out, header.descriptors[index].rawText);
    writeWnlogBlock(out, header.trailingBlock);
}

bool WnlogExporter::writeRecords()
{
    ulvo::TFileStream& in = m_source.stream();
    const std::uint64_t count = m_source.recordCount();
    m_record.resize(m_source.recordSize());
    in.seek(static_cast<std::int64_t>(m_source.dataStart()), 0);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        in.read(m_record.data(), static_cast<std::int64_t>(m_record.size()));
        const std::int64_t time = m_source.timeOfRecordBuffer(m_record.data());
        if (m_request.startTime <= time && time <= m_request.endTime)
            for (const std::uint16_t index : m_selection)
                m_output->write(m_record.data() + m_slices[index].offset, m_slices[index].size);
        if (!m_keepGoing.load())
            return false;
        if (const std::uint64_t percent = i * 100 / count; percent > 0)
            report(static_cast<double>(percent) / 100.0);
    }
    return true;
}

void WnlogExporter::commit()
{
    m_output->flush();
    m_output->close();
    m_output.reset();
    if (!ulvo::fs::moveFile(m_temporaryPath, m_request.outputPath, ulvo::fs::kMoveResetPermissions))
        throw ulvo::WinApiException(ulvo::translate("Failed to save '%0'").arg(m_request.outputPath),
                                    platform::lastError());
    m_temporaryPath.clear();
}

void WnlogExporter::report(double fraction) const
{
    if (m_progress.report)
        m_progress.report(m_progress.userData, fraction);
}

} // namespace ryn
