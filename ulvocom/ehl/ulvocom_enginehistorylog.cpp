#include "ulvocom_enginehistorylog.h"

#include "ulvocom_calibrationfile.h"
#include "ulvocom_ehlkey.h"

#include "ulvo_blowfish.h"
#include "ulvo_deflate.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_gost.h"
#include "ulvo_stringarg.h"
#include "ulvo_zip.h"

#include <algorithm>
#include <cstring>

namespace ulvocom
{

namespace
{

constexpr char kContainerHeader[] = "ULVO EHL 01v00";
constexpr std::size_t kDigestSize = ulvo::hash::GostR3411::kDigestSize;

[[noreturn]] void failContainer(const char* message)
{
    throw ulvo::Exception(ulvo::translate(message));
}

// The key schedule costs more than a whole small log, so it is made once.
const ulvo::BlowfishCipher& containerCipher()
{
    static const ulvo::BlowfishCipher cipher(kEhlContainerKey.data(), kEhlContainerKey.size());
    return cipher;
}

ulvo::hash::GostR3411::Digest digestOf(const std::uint8_t* bytes, std::size_t count)
{
    ulvo::hash::GostR3411 gost;
    gost.update(bytes, count);
    ulvo::hash::GostR3411::Digest digest{};
    gost.final(digest.data());
    return digest;
}

std::uint32_t readWord(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

void appendWord(std::vector<std::uint8_t>& out, std::size_t value)
{
    if (value > UINT32_MAX)
        failContainer("Failed to generate file");
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

// The deciphered payload checked against its digest and inflated.
std::vector<std::uint8_t> openPayload(std::vector<std::uint8_t>& payload)
{
    // A cut file is a damaged file to the user, not a cipher fault.
    if (payload.size() < kDigestSize || payload.size() % 8 != 0)
        failContainer("Invalid file");
    containerCipher().decrypt(payload.data(), payload.size());
    const std::size_t sealed = payload.size() - kDigestSize;
    const auto digest = digestOf(payload.data(), sealed);
    if (!std::equal(digest.begin(), digest.end(), payload.begin() + std::ptrdiff_t(sealed)))
        failContainer("Invalid file");
    ulvo::cbuffer<unsigned char> body;
    if (!ulvo::inflateToBuffer(payload.data(), sealed, body, EngineHistoryLog::kMaxBodySize))
        failContainer("Invalid file");
    return {body.data(), body.data() + body.size()};
}

CalibrationPtr loadCalibrationPart(const std::uint8_t* bytes, std::size_t count)
{
    CalibrationMessages messages;
    CalibrationPtr calibration = loadCalibrationFromMemory(bytes, count, messages);
    if (!calibration)
        failContainer("Failed to load cal data");
    if (Ort* definition = calibration->definition())
        definition->setCalibration(calibration.get());
    return calibration;
}

std::vector<std::uint8_t> readFile(const ulvo::String& path)
{
    ulvo::TFileStream file(path, ulvo::Win32File::kRead);
    const std::int64_t size = file.size();
    if (size < EngineHistoryLog::kMinFileSize || size > EngineHistoryLog::kMaxFileSize)
        failContainer("Invalid file size");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(bytes.data(), size);
    return bytes;
}

} // namespace

EngineHistoryLog::~EngineHistoryLog() = default;

void EngineHistoryLog::setData(const void* bytes, std::size_t length)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    image_.assign(first, first + length);
}

void EngineHistoryLog::load(const ulvo::String& path, std::uint32_t options)
{
    loadFromBytes(readFile(path), options);
}

void EngineHistoryLog::loadFromBytes(std::vector<std::uint8_t> file, std::uint32_t options)
{
    const auto size = std::int64_t(file.size());
    if (size < kMinFileSize || size > kMaxFileSize)
        failContainer("Invalid file size");
    if (std::memcmp(file.data(), kContainerHeader, kHeaderSize) != 0)
        failContainer("Invalid file type");
    std::vector<std::uint8_t> payload(file.begin() + kHeaderSize, file.end());
    const std::vector<std::uint8_t> body = openPayload(payload);

    if (body.size() < 4 || body.size() - 4 < readWord(body.data()))
        failContainer("Invalid file (1)");
    const std::size_t imageSize = readWord(body.data());
    const std::uint8_t* imageBytes = body.data() + 4;
    CalibrationPtr calibration;
    if ((options & kImageOnly) == 0)
    {
        const std::size_t calibrationAt = 8 + imageSize;
        if (body.size() < calibrationAt || body.size() - calibrationAt < readWord(imageBytes + imageSize))
            failContainer("Invalid file (2)");
        const std::size_t calibrationSize = readWord(imageBytes + imageSize);
        if (calibrationSize != 0)
            calibration = loadCalibrationPart(body.data() + calibrationAt, calibrationSize);
    }
    image_.assign(imageBytes, imageBytes + imageSize);
    calibration_ = std::move(calibration);
}

std::vector<std::uint8_t> EngineHistoryLog::saveToBytes(std::uint32_t options) const
{
    std::vector<std::uint8_t> calibrationBytes;
    if ((options & kImageOnly) == 0 && calibration_.get() != nullptr &&
        calibration_->saveToBuffer(calibrationBytes, 0) != 0)
        failContainer("Failed to generate file");

    std::vector<std::uint8_t> body;
    body.reserve(8 + image_.size() + calibrationBytes.size());
    appendWord(body, image_.size());
    body.insert(body.end(), image_.begin(), image_.end());
    appendWord(body, calibrationBytes.size());
    body.insert(body.end(), calibrationBytes.begin(), calibrationBytes.end());
    if (body.size() > std::size_t(INT32_MAX))
        failContainer("Failed to generate file");

    ulvo::cbuffer<unsigned char> packed;
    if (!ulvo::deflateToBuffer(body.data(), int(body.size()), packed))
        failContainer("Failed to generate file");
    std::vector<std::uint8_t> file(kContainerHeader, kContainerHeader + kHeaderSize);
    file.insert(file.end(), packed.data(), packed.data() + packed.size());
    file.resize(kHeaderSize + (packed.size() + 7) / 8 * 8, 0);
    const auto digest = digestOf(file.data() + kHeaderSize, file.size() - kHeaderSize);
    file.insert(file.end(), digest.begin(), digest.end());
    containerCipher().encrypt(file.data() + kHeaderSize, file.size() - kHeaderSize);
    return file;
}

void EngineHistoryLog::save(const ulvo::String& path, std::uint32_t options) const
{
    const std::vector<std::uint8_t> file = saveToBytes(options);
    ulvo::fs::AtomicFile out(path);
    if (!out.write(file.data(), file.size()) || !out.commit(true))
        throw ulvo::WinApiException(ulvo::translate("Failed to write file '%0'").arg(path), out.error());
}

} // namespace ulvocom
