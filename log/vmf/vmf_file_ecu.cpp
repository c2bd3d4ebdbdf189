#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "log_storagekeys.h"

#include "ulvocom_ecucomcode.h"

#include "ulvo_blowfish.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <zlib.h>

namespace ryn::vmf
{

namespace
{

constexpr std::uint16_t kTidCalibration = 146;
constexpr std::size_t kInflateStep = 128 * 1024;

// Inflates a zlib stream; empty when it is damaged or grows past the cap.
std::vector<std::uint8_t> inflateCalibration(const std::vector<std::uint8_t>& packed, std::size_t cap)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    std::vector<std::uint8_t> out;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK)
    {
        if (out.size() >= cap)
        {
            result = Z_MEM_ERROR;
            break;
        }
        const std::size_t done = out.size();
        out.resize(std::min(done + kInflateStep, cap));
        stream.next_out = out.data() + done;
        stream.avail_out = static_cast<uInt>(out.size() - done);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    return out;
}

} // namespace

void File::loadEcuContext()
{
    m_ort = nullptr;
    m_calibration.reset();
    if (m_ecuIdentity.empty() || !ulvocom::EcuInstall::isInstalledPath(m_ecuIdentity))
        return;
    try
    {
        m_ort = m_ortResolver ? m_ortResolver(m_ecuIdentity) : ulvocom::loadOrt(m_ecuIdentity);
    }
    catch (const ulvo::OperationAbortedException&)
    {
        throw;
    }
    catch (const std::exception&)
    {
        m_ort = nullptr;
    }
    if (hasZorAzainition())
        m_calibration = readEmbeddedCalibration();
}

ulvocom::CalibrationPtr File::readEmbeddedCalibration() const
{
    BL5_Item item = BL5_getItem(m_session.root(), kTidCalibration, 0);
    if (!item || !hasValue(item, kVidDataLength))
        return nullptr;
    std::vector<std::uint8_t> data = Brindle5::Item(item).dataBytes();
    try
    {
        const std::string& key = calibrationKey();
        ulvo::BlowfishCipher(key.data(), key.size()).decrypt(data.data(), data.size());
        std::vector<std::uint8_t> image = inflateCalibration(data, kMaxCalibrationBytes);
        if (image.empty())
            return nullptr;
        return ulvocom::Calibration::load(m_ort, std::move(image));
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

bool File::expandParameter(Output& parameter, const ulvo::String& hex)
{
    if (!hasZorAzainition())
        return false;
    // A non-hexadecimal digit reads as zero.
    std::uint32_t value = 0;
    for (wxUniChar c : hex)
    {
        const auto code = c.GetValue();
        const std::uint32_t digit = code >= '0' && code <= '9'   ? code - '0'
                                    : code >= 'a' && code <= 'f' ? code - 'a' + 10
                                    : code >= 'A' && code <= 'F' ? code - 'A' + 10
                                                                 : 0;
        value = value << 4 | digit;
    }
    ulvocom::EcuComCode code;
    switch (hex.size())
    {
    case 4:
        code = ulvocom::EcuComCode::fromCode(static_cast<std::uint16_t>(value));
        break;
    case 6:
        code = ulvocom::EcuComCode::fromPacked24(value);
        break;
    case 8:
        code = ulvocom::EcuComCode::fromPacked(value);
        break;
    default:
        return false;
    }
    if (code.byteCount() == 0)
        return false;
    const ulvocom::EcuDataRef wanted = code.toDataRef();
    bool made = false;
    const ulvocom::Ort& ort = *m_ort.get();
    for (std::size_t i = 0; i < ort.objectCount(); ++i)
    {
        const ulvocom::EcuObject& object = ort.objectAt(i);
        if (!ulvocom::sharesBytes(object.dataRef(), wanted))
            continue;
        auto output = std::make_shared<Output>(LogChannelInfo::createDerived(parameter.info));
        output->info->assign(*parameter.info);
        output->info->setBase(parameter.info);
        for (const OutputPtr& own : m_outputs)
            if (own.get() == &parameter)
                output->base = own;
        output->info->flags.listed = true;
        output->info->name = object.name();
        output->info->setUnits(canonicalUnits(object.units().unit));
        ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo(wanted, object));
        sensor->name += L" Generated Scalar";
        output->info->setSensor(sensor);
        m_sensors.push_back(sensor);
        m_outputs.push_back(output);
        made = true;
    }
    return made;
}

bool File::checkCalibration(ulvo::String* error)
{
    const auto report = [error](const ulvo::String& text)
    {
        if (error)
            *error = ulvo::translate(text);
        return false;
    };
    if (!m_session.handle() || !m_logger)
        return report(L"Log file does not appear to be open.");
    if (m_ecuIdentity.empty())
        return report(L"The log file deos not appear to be an ECU log or does not specify the ECU type.");
    // Binds the calibration the log was read with, not nothing.
    const int result = hasZorAzainition() && m_calibration ? m_ort.get()->bindCalibration(m_calibration)
                                                           : ulvocom::Ort::kNotBound;
    if (result == ulvocom::Ort::kBound)
        return true;
    if (result == ulvocom::Ort::kWrongEcu)
    {
        ulvo::String text;
        for (const auto& [key, value] : m_ecuIdentity.entries())
            text += (text.empty() ? L"" : L", ") + key + L": " + value;
        if (error)
            *error = ulvo::translate("The calibration data is not for the correct ECU type (%0).").arg(text);
        return false;
    }
    return report(L"Failed to load calibration data.");
}

bool File::readCalibration(std::uint32_t space, std::uint32_t address, std::span<std::uint8_t> out) const
{
    if (!m_calibration || !hasZorAzainition())
        return false;
    return m_calibration->read(space, address, out) == 0;
}

} // namespace ryn::vmf
