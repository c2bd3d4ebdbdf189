#include "vmf_file.h"

#include "setup_canid.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "log_storagesave.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>

namespace ryn::vmf
{

namespace
{

BL5_Location vmfLocation(int mode, const std::u16string& path, const BL5_Options* options)
{
    BL5_Location location{};
    location.kind = mode;
    location.data = const_cast<char16_t*>(path.c_str());
    location.options = options;
    return location;
}

BL5_Item findLoggerItem(BL5_Item root)
{
    for (std::uint16_t type = 1; type <= 32; ++type)
        if (type != kTidDevice)
            if (BL5_Item item = BL5_getItem(root, type, 0))
                return item;
    return nullptr;
}

const wchar_t* beaconNameOf(std::uint16_t type)
{
    switch (type)
    {
    case 25:
        return L"RK1 BEACON";
    case 28:
        return L"RK2 BEACON";
    case 30:
        return L"RK3 BEACON";
    case 31:
        return L"VOREX3 BEACON";
    default:
        return nullptr;
    }
}

constexpr std::uint16_t kTidNoSetupData = 170;

std::vector<std::uint16_t> setupListOf(BL5_Item item, bool values)
{
    const int count = values ? BL5_getValueList(item, nullptr, 0) : BL5_getTypeList(item, nullptr, 0);
    std::vector<std::uint16_t> list(static_cast<std::size_t>(std::max(count, 0)));
    if (values)
        BL5_getValueList(item, list.data(), count);
    else
        BL5_getTypeList(item, list.data(), count);
    return list;
}

// The item's values and, per child type, as many children copied the same way. Data keeps the
// bytes it holds (its length comes with it); a data item two levels below a type-170 item keeps
// no values.
void copySetupTree(BL5_Item from, BL5_Item to, std::uint16_t parentType, std::uint16_t grandparentType)
{
    const std::uint16_t type = BL5_getTid(from, nullptr);
    if (type != kTidData || grandparentType != kTidNoSetupData)
    {
        const bool hasData = hasValue(from, Brindle5::VID_DATA);
        for (std::uint16_t vid : setupListOf(from, true))
            if (vid != Brindle5::VID_DATA_SIZE || !hasData)
                BL5_copyValue(vid, from, to);
    }
    for (std::uint16_t childType : setupListOf(from, false))
    {
        const int children = BL5_getItemCount(from, childType);
        const int first = BL5_getItemCount(to, childType);
        BL5_appendItems(to, childType, children);
        for (int i = 0; i < children; ++i)
            copySetupTree(BL5_getItem(from, childType, i), BL5_getItem(to, childType, first + i), type,
                          parentType);
    }
}

} // namespace

ulvo::Uuid readIdentifier(BL5_Item item)
{
    std::string text;
    ulvo::Uuid identifier;
    if (!Brindle5::Item::getUtf8(item, kVidIdentifier, text))
        return identifier;
    if (text.size() > 32)
    {
        if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
            text = text.substr(1, text.size() - 2);
        ulvo::Uuid::tryParse(text, identifier);
        return identifier;
    }
    text.resize(32, '0');
    return ulvo::uuidFromPacked(text);
}

void writeIdentifier(BL5_Item item, const ulvo::Uuid& identifier)
{
    char digits[33];
    ulvo::digestToHex(identifier.data(), digits);
    BL5_setUtf8(item, kVidIdentifier, digits);
}

File::File() : m_units(ulvo::units::makeUnitSystem())
{
    m_notes.stampCreated();
}

File::~File()
{
    // Unbound first: a transmit object that dies bound deletes its item.
    m_canTransmit.clear();
    releaseObjects();
}

void File::writeCanId(BL5_Item item, std::uint32_t id)
{
    ryn::writeCanId(item, id);
}

bool File::readCanId(BL5_Item item, std::uint32_t& id)
{
    return ryn::readCanId(item, id);
}

bool File::fail(const ulvo::String& text)
{
    m_lastError = text;
    return false;
}

void File::warn(const ulvo::String& text)
{
    if (!m_lastError.empty())
        m_lastError += L"\n";
    m_lastError += ulvo::translate("Warning: ") + text;
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Warning, std::string(text.utf8_str()));
}

void File::releaseObjects()
{
    invalidateMathInfo();
    m_outputs.clear();
    m_sensors.clear();
    m_timeSources.clear();
    m_sources.clear();
    forgetSourceIndex();
    m_maths.clearChannels();
    m_markers.clear();
}

void File::ensureSession()
{
    if (m_logger && m_session.handle())
        return;
    if (!m_session.handle())
        m_session.create();
    m_logger = findLoggerItem(m_session.root());
    if (!m_logger)
        m_logger = Brindle5::Item::appendItem(m_session.root(), m_loggerType);
}

bool File::open(const ulvo::String& path)
{
    return openWith(path, kPlainMode);
}

bool File::openStreamed(const ulvo::String& path)
{
    return openWith(path, kStreamedMode);
}

bool File::openWith(const ulvo::String& path, int mode)
{
    close();
    m_lastError.clear();
    const BL5_Options options = storageOptions(false);
    const std::u16string path16 = Brindle5::toUtf16(path);
    if (m_session.open(vmfLocation(mode, path16, &options)) != BL5_OK)
    {
        const ulvo::String reason(BL5_lastErrorString(m_session.handle()));
        m_session.close();
        return fail(reason);
    }
    m_fileType21 = BL5_fileType(m_session.handle()) == BL5_FILE_TYPE_PROTECTED;
    m_access.loadAcl();
    if (m_access.acl() && m_access.acl()->version() != 0)
    {
        m_session.close();
        m_access.loadAcl();
        return fail(ulvo::translate("This file can only be opened with a more recent version of %0")
                        .arg(L"Ulvo Ryndesk"));
    }
    m_path = path;
    if (readAll())
        return true;
    m_session.close();
    m_logger = nullptr;
    return false;
}

bool File::readAll()
{
    try
    {
        if (!readStructure() || !bindChannelData())
            return false;
        // Outputs are in dependency order: each takes its base's shape once the data is bound.
        for (const OutputPtr& output : m_outputs)
            if (output->base && !output->info->flags.maths && output->info->sampleFormat.byteMask == 0)
                output->info->inheritRawShape();
    }
    catch (const ulvo::Exception& e)
    {
        return fail(e.message());
    }
    catch (const std::exception& e)
    {
        return fail(ulvo::String(e.what()));
    }
    updateNotes();
    return true;
}

void File::close()
{
    m_canTransmit.clear();
    releaseObjects();
    m_session.close();
    m_access.loadAcl();
    m_logger = nullptr;
    m_runTimeMs = 0;
    m_path.clear();
    m_notes.setValueAt(L"notes/main/dates/created", ulvo::String());
}

bool File::readStructure()
{
    m_logKind.clear();
    releaseObjects();
    m_logger = findLoggerItem(m_session.root());
    if (!m_logger)
        return fail(ulvo::translate("Invalid log file format."));
    m_loggerType = BL5_getTid(m_logger, nullptr);
    setLoggerType(m_loggerType);
    if (BL5_Item kind = BL5_getItem(m_session.root(), kTidLogKind, 0))
    {
        std::string text;
        Brindle5::Item::getUtf8(kind, kVidIdentifier, text);
        m_logKind = ulvo::String::FromUTF8(text.c_str());
    }
    m_deviceType6 = valueOr<std::uint8_t>(m_logger, kVidDeviceType6, 0) != 0;
    m_importedData = valueOr<std::uint8_t>(m_logger, kVidImported, 0) != 0;
    m_sourceFileName = readText(m_logger, kVidSourceFile);
    readIdentity();
    m_runTimeMs = 0;
    readTimeBase();
    readMarkers();
    readMathChannels();
    readSources();
    m_canTransmit.load(m_logger);
    readOptions();
    readNotes();
    return true;
}

void File::readTimeBase()
{
    const std::int64_t numerator = valueOr<std::int64_t>(m_logger, kVidTimeNumerator, 1);
    const std::int64_t denominator = valueOr<std::int64_t>(m_logger, kVidTimeDenominator, 1000);
    if (numerator <= 0 || denominator <= 0)
    {
        // A tick that is not a positive length would make every time meaningless.
        m_timeBase = ulvo::Rational(1, 1000);
        warn(ulvo::translate("Invalid time base %0/%1, using 1/1000 s")
                 .arg(static_cast<long long>(numerator))
                 .arg(static_cast<long long>(denominator)));
        return;
    }
    m_timeBase = ulvo::Rational(numerator, denominator).normalized();
}

void File::readIdentity()
{
    m_ecuIdentity = {};
    m_displayLogger = false;
    m_ort = nullptr;
    m_calibration.reset();
    BL5_Item identity = BL5_getItem(m_logger, kTidEcuIdentity, 0);
    if (!identity)
        return;
    std::string json;
    if (Brindle5::Item::getUtf8(identity, kVidText, json))
        m_ecuIdentity.parse(json);
    else if (hasValue(identity, kVidName))
    {
        char version[6] = {};
        BL5_getValue(identity, kVidVersion, version, 5);
        m_ecuIdentity.setString("Name", readText(identity, kVidName));
        m_ecuIdentity.setString("Version", ulvo::String(version));
    }
    m_displayLogger = m_loggerType == 23;
}

void File::readNotes()
{
    m_description.clear();
    if (BL5_Item holder = BL5_getItem(m_session.root(), kTidNotes, 0))
    {
        m_description = readText(holder, kVidText);
        if (BL5_Item inner = BL5_getItem(holder, kTidNotes, 0))
            setNotesXml(readText(inner, kVidText));
    }
}

ulvo::String File::notesXml() const
{
    ulvo::String xml;
    m_notes.toXml(xml);
    return xml;
}

void File::setNotesXml(const ulvo::String& text)
{
    LogNotes parsed;
    if (parsed.loadXml(text))
        m_notes.swap(parsed);
}

void File::setNotesValue(const ulvo::String& key, const ulvo::String& text)
{
    m_notes.setValueAt(key, text);
}

void File::setLoggerSerial(const ulvo::String& text)
{
    m_notes.setValueAt(L"notes/main/logger/serial", text);
}

void File::setLoggerVersion(const ulvo::String& text)
{
    m_notes.setValueAt(L"notes/main/logger/version", text);
}

void File::updateNotes()
{
    m_notes.setRunTime(TimeValue(runTime()));
    std::uint64_t total = 0;
    for (const SourcePtr& source : m_sources)
        total += source->sampleCount();
    m_notes.setTotalSamples(total);
    if (m_deviceType6)
        m_notes.setLoggerTypeCode(6);
    else if (m_displayLogger)
        m_notes.setLoggerType(L"Display Logger");
    else if (m_importedData)
        m_notes.setLoggerType(L"Imported Data");
    else
    {
        m_notes.setLoggerTypeCode(m_loggerType);
        return;
    }
    m_notes.setValueIfEmpty(L"notes/main/logger/name", m_ecuIdentity.getString("Name"));
    m_notes.setValueIfEmpty(L"notes/main/logger/version", m_ecuIdentity.getString("Version"));
}

void File::writeNotes()
{
    BL5_Item root = m_session.root();
    BL5_Item holder = BL5_getItem(root, kTidNotes, 0);
    if (!holder)
        holder = Brindle5::Item::appendItem(root, kTidNotes);
    BL5_Item inner = BL5_getItem(holder, kTidNotes, 0);
    if (!inner)
        inner = Brindle5::Item::appendItem(holder, kTidNotes);
    writeText(holder, kVidText, m_description, true);
    writeText(inner, kVidText, notesXml(), true);
}

void File::setLoggerType(std::uint16_t type)
{
    if (m_session.handle() && type != m_loggerType)
    {
        BL5_Item logger = findLoggerItem(m_session.root());
        if (logger && BL5_getTid(logger, nullptr) != type)
        {
            if (BL5_changeTid(logger, type) == BL5_OK)
            {
                m_loggerType = type;
                m_logger = logger;
            }
            return;
        }
    }
    m_loggerType = type;
    m_beaconChannel.reset();
    if (const wchar_t* name = beaconNameOf(type))
    {
        m_beaconChannel = LogChannelInfo::create();
        m_beaconChannel->name = name;
    }
    updateNotes();
}

void File::commit()
{
    ensureSession();
    writeValue<std::uint32_t>(m_logger, kVidRunTime, m_runTimeMs);
    if (m_timeBase.numerator() != 0 && m_timeBase.denominator() != 0)
    {
        writeValue<std::int64_t>(m_logger, kVidTimeNumerator, m_timeBase.numerator());
        writeValue<std::int64_t>(m_logger, kVidTimeDenominator, m_timeBase.denominator());
    }
    for (const auto& sensor : m_sensors)
        if (BL5_Item item =
                sensor->bookmark != LogSensorInfo::kNoBookmark
                    ? BL5_getBookmark(m_session.handle(), static_cast<std::int32_t>(sensor->bookmark))
                    : nullptr)
            sensor->writeBrindle(item);
    followOutputBases();
    writeSources();
    writeOutputs();
    writeMathChannels();
    m_canTransmit.save(m_logger);
    writeOptions();
    writeNotes();
}

bool File::save(const ulvo::String& path, ulvo::String* error)
{
    if (!m_session.handle())
    {
        if (error)
            *error = ulvo::translate("Log file is not open.");
        return fail(ulvo::translate("Log file is not open."));
    }
    // Only the notes change: the channel items keep what they were read with.
    m_notes.touchModified();
    writeNotes();
    if (writeDocument(path))
    {
        m_path = path;
        return true;
    }
    if (error)
        *error = m_lastError;
    return false;
}

bool File::saveAs(const ulvo::String& path)
{
    if (!store(path))
        return false;
    m_path = path;
    return true;
}

bool File::saveCopy(const ulvo::String& path, ulvo::String* error)
{
    if (store(path))
        return true;
    if (error)
        *error = m_lastError;
    return false;
}

bool File::store(const ulvo::String& path)
{
    if (!m_session.handle())
        return fail(ulvo::translate("Log file is not open."));
    m_notes.touchModified();
    commit();
    return writeDocument(path);
}

bool File::writeDocument(const ulvo::String& path)
{
    const BL5_Options options = storageOptions(m_fileType21);
    const std::u16string path16 = Brindle5::toUtf16(path);
    if (m_session.save(vmfLocation(kPlainMode, path16, &options)) != BL5_OK)
        return fail(ulvo::translate("Failed to save to file."));
    return true;
}

bool File::openSetup(const ulvo::String& path)
{
    close();
    const BL5_Options options = storageOptions(false);
    const std::u16string path16 = Brindle5::toUtf16(path);
    bool structure = false;
    if (m_session.open(vmfLocation(kStreamedMode, path16, &options)) == BL5_OK)
    {
        try
        {
            structure = readStructure();
        }
        catch (...)
        {
            m_session.close();
            m_logger = nullptr;
            throw;
        }
    }
    if (!m_logger)
    {
        m_session.close();
        return fail(ulvo::translate("Could not find logger root"));
    }
    BL5_deleteItems(m_logger, kTidData);
    BL5_deleteItems(m_logger, kTidMarker);
    m_markers.clear();
    BL5_moveToRam(m_session.handle());
    m_runTimeMs = 0;
    m_hasChannelData = false;
    m_path = path;
    if (structure)
        updateNotes();
    return structure;
}

void File::stripRunData()
{
    if (!m_logger)
        return;
    BL5_deleteValue(m_logger, kVidRunTime);
    BL5_deleteItems(m_logger, kTidData);
    m_hasChannelData = false;
    for (const SourcePtr& source : m_sources)
    {
        source->data = nullptr;
        source->handle = nullptr;
        source->length = 0;
        source->dataBookmark = -1;
    }
}

bool File::extractSetup(File& target)
{
    if (!isGranted("extract_setup"))
        return fail(ulvo::translate("Access denied"));
    commit();
    target.close();
    target.m_fileType21 = m_fileType21;
    target.m_session.create();
    copySetupTree(m_session.root(), target.m_session.root(), 0, 0);
    target.m_access.loadAcl();
    if (target.m_access.acl() && target.m_access.acl()->version() != 0)
    {
        target.close();
        return false;
    }
    const bool read = target.readStructure();
    if (target.m_logger)
    {
        BL5_deleteValue(target.m_logger, kVidRunTime);
        BL5_deleteItems(target.m_logger, kTidData);
    }
    target.m_runTimeMs = 0;
    target.m_hasChannelData = false;
    target.updateNotes();
    target.moveToMemory();
    return read;
}

BL5_Stream File::createStream()
{
    return m_session.handle() ? BL5_createStream(m_session.handle(), nullptr) : nullptr;
}

void File::destroyStream(BL5_Stream stream)
{
    if (stream)
        BL5_destroyStream(stream);
}

bool File::isStreamed() const
{
    return m_session.handle() && BL5_isStreamed(m_session.handle()) != 0;
}

void File::moveToMemory()
{
    if (!m_session.handle())
        return;
    BL5_moveToRam(m_session.handle());
    for (const SourcePtr& source : m_sources)
    {
        if (source->dataBookmark < 0)
            continue;
        BL5_Item item = BL5_getBookmark(m_session.handle(), source->dataBookmark);
        source->handle = nullptr;
        source->buffer.clear();
        source->data = static_cast<const std::uint8_t*>(BL5_getValuePtr(item, Brindle5::VID_DATA));
    }
    for (const TimeSourcePtr& time : m_timeSources)
        if (time->raw && time->raw->dataBookmark >= 0)
        {
            BL5_Item item = BL5_getBookmark(m_session.handle(), time->raw->dataBookmark);
            time->raw->handle = nullptr;
            time->raw->data = static_cast<const std::uint8_t*>(BL5_getValuePtr(item, Brindle5::VID_DATA));
        }
}

bool File::hasAcl() const
{
    return m_access.hasAcl();
}

bool File::isGrantedToEveryone(const std::string& right) const
{
    return m_access.isGrantedToEveryone(right);
}

SetupAclToken File::credentialFor(const std::string& password) const
{
    return m_access.credentialFor(password);
}

bool File::grants(const std::string& right, const SetupAclToken& token) const
{
    return m_access.grants(right, token);
}

bool File::isAdministrator(const SetupAclToken& token) const
{
    return m_access.isAdministrator(token);
}

bool File::holdsAdministratorCredential() const
{
    return m_access.holdsAdministratorCredential();
}

bool File::isGranted(const std::string& right) const
{
    return m_access.isGranted(right);
}

void File::clearAcl()
{
    m_access.clearAcl();
}

void File::copyAclFrom(Brindle5::Session& other)
{
    m_access.copyAclFrom(other);
}

void File::copyAclTo(Brindle5::Session& other) const
{
    m_access.copyAclTo(other);
}

bool File::sameAclAs(const Brindle5::Session& other) const
{
    return m_access.sameAclAs(other);
}

} // namespace ryn::vmf
