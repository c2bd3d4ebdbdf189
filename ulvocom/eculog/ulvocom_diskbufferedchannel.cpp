#include "ulvocom_diskbufferedchannel.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_tempfile.h"

namespace ulvocom
{

namespace
{
const wchar_t* const kEcuTempSubFolder = L"ULVOCOM-E0AEAD016078";
} // namespace

ulvo::String ecuTempFolder()
{
    ulvo::String base;
    try
    {
        base = ulvo::fs::tempPath();
    }
    catch (const ulvo::Exception&)
    {
        return {};
    }
    if (base.empty())
        return {};
    ulvo::String folder = base + kEcuTempSubFolder;
    ulvo::fs::createDirectories(folder);
    return folder;
}

ulvo::String makeEcuTempFile(const ulvo::String& prefix)
{
    if (ecuTempFolder().empty())
        throw ulvo::Exception("Failed to generate temporary file name");
    return ulvo::GenerateTemporaryFileNameSubDir(prefix, kEcuTempSubFolder);
}

DiskBufferedChannel::DiskBufferedChannel() : m_memory(kChunkSize) {}

DiskBufferedChannel::~DiskBufferedChannel()
{
    try
    {
        finish();
    }
    catch (const std::exception&)
    {
        // The data is thrown away with the file below.
    }
    deleteFile();
}

void DiskBufferedChannel::spill()
{
    ulvo::String path = makeEcuTempFile("DiskBufferedChannel");
    try
    {
        m_file = std::make_unique<ulvo::TFileStream>(
            path, ulvo::Win32File::kWrite | ulvo::Win32File::kShared | ulvo::Win32File::kCreate);
    }
    catch (...)
    {
        ulvo::fs::deleteFile(path);
        throw;
    }
    m_path = std::move(path);
    flush();
}

void DiskBufferedChannel::flush()
{
    for (std::size_t i = 0; i < m_memory.usedChunks(); ++i)
        m_file->write(m_memory.chunk(i), static_cast<std::int64_t>(m_memory.chunkBytes(i)));
    m_fileBytes += m_memory.size();
    m_memory.clear();
}

void DiskBufferedChannel::removeLast()
{
    if (m_memory.size() > 0)
    {
        m_memory.shrink(m_sampleSize);
        return;
    }
    if (m_file && m_fileBytes > m_sampleSize)
    {
        // The file is written in order, so its end of valid bytes is the write position.
        m_fileBytes -= m_sampleSize;
        m_file->seek(static_cast<std::int64_t>(m_fileBytes), 0);
    }
}

void DiskBufferedChannel::finish()
{
    if (!m_file)
        return;
    flush();
    std::unique_ptr<ulvo::TFileStream> file = std::move(m_file);
    file->close();
}

void DiskBufferedChannel::deleteFile()
{
    if (m_path.empty())
        return;
    ulvo::fs::deleteFile(m_path);
    m_path = ulvo::String();
}

} // namespace ulvocom
