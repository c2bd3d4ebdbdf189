#include "ulvocom_connectedecu.h"

#include "ulvocom_calibration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_userscalar.h"
#include "ulvocom_writerawcommand.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>

namespace ulvocom
{

namespace
{

constexpr int kNoCalibrationResult = 9;
constexpr std::uint8_t kReceivedFlag = 2;
constexpr std::uint8_t kStraightThroughFlag = 0x20;
constexpr int kMemoryRetries = 16;

const ulvo::String& emptyText()
{
    static const ulvo::String empty;
    return empty;
}

std::uint64_t rangeStart(const EcuDataRef& ref)
{
    return (std::uint64_t(ref.page) << 48) + ref.start();
}

std::vector<std::uint8_t>& flagBuffer()
{
    // Writers on several threads each fill their own.
    thread_local std::vector<std::uint8_t> buffer;
    return buffer;
}

void requireCalibration(const ICalibration* calibration, const char* operation)
{
    if (!calibration)
        throw ulvo::Exception(ulvo::String(operation) +
                              ulvo::String(": ECU is not associated with a Calibration"));
}

} // namespace

Ecu::Ecu()
{
    m_comms.addGlobalDataListener(this, &Ecu::onReceived, 0);
    // The ECU no longer holds what the image says: whatever relies on the two agreeing reads
    // the calibration again. The cache has told the user which write failed.
    m_comms.setWriteDroppedHandler([this] { m_calibrationSynchronized = false; });
}

Ecu::~Ecu()
{
    if (m_definitionConnection.signal)
        m_definitionConnection.signal->disconnect(m_definitionConnection.slot);
    m_definitionConnection = {nullptr, nullptr};
    m_comms.stop();
    disconnectCalibration();
}

void Ecu::addRange(RangeList& list, const EcuDataRef& ref)
{
    if (!ref.hasAddress() || ref.byteCount == 0)
        return;
    std::uint64_t start = rangeStart(ref);
    std::uint64_t end = start + ref.byteCount;
    auto it = list.upper_bound(start);
    if (it != list.begin() && std::prev(it)->second >= start)
        --it;
    while (it != list.end() && it->first <= end)
    {
        start = std::min(start, it->first);
        end = std::max(end, it->second);
        it = list.erase(it);
    }
    list.emplace(start, end);
}

bool Ecu::overlaps(const RangeList& list, const EcuDataRef& ref)
{
    if (!ref.hasAddress() || list.empty())
        return false;
    const std::uint64_t start = rangeStart(ref);
    const std::uint64_t end = start + std::max<std::uint32_t>(ref.byteCount, 1);
    auto it = list.lower_bound(start);
    if (it != list.end() && it->first < end)
        return true;
    return it != list.begin() && std::prev(it)->second > start;
}

void Ecu::addItemRanges(RangeList& list, OrtItem& item)
{
    if (EcuObject* object = item.asEcuObject())
        addRange(list, object->dataRef());
    for (std::uint32_t i = 0; i < item.dependencyCount(); ++i)
        if (OrtItem* child = item.getDependency(int(i)))
            if (EcuObject* object = child->asEcuObject())
                addRange(list, object->dataRef());
}

void Ecu::rebuildRanges()
{
    m_userScalarRanges.clear();
    m_referencedOptionRanges.clear();
    if (!m_definition.get())
        return;
    std::vector<UserScalar*> scalars;
    m_definition->collectUserScalars(scalars);
    for (UserScalar* scalar : scalars)
        addItemRanges(m_userScalarRanges, *scalar);
    std::vector<Option*> options;
    m_definition->collectNamingOptions(options);
    for (Option* option : options)
        addItemRanges(m_referencedOptionRanges, *option);
}

void Ecu::setOrt(const OrtPtr& definition, bool dropForeignCalibration)
{
    if (definition.get() == m_definition.get())
        return;
    m_comms.clearDataListeners();
    definitionAboutToChange();
    if (m_definitionConnection.signal)
        m_definitionConnection.signal->disconnect(m_definitionConnection.slot);
    m_definitionConnection = {nullptr, nullptr};
    m_userScalarRanges.clear();
    m_serialNumber.clear();
    const OrtPtr old = m_definition;
    m_definition = definition;
    definitionChanged();
    if (dropForeignCalibration && bound() && bound()->definition() != definition.get())
        dropCalibration();
    if (Ort* ort = m_definition.get())
    {
        m_definitionConnection = ort->changed.connect(this,
                                                      [this]
                                                      {
                                                          bumpChangeCounter();
                                                          userScalarsChanged();
                                                      });
        rebuildRanges();
    }
    if (Comms* layer = m_comms.layer())
        layer->onZorAzainitionLoaded(m_definition.get());
}

void Ecu::dropCalibration()
{
    calibrationAboutToChange();
    disconnectCalibration();
    m_calibration = nullptr;
    calibrationChanged();
}

void Ecu::connectCalibration()
{
    ICalibration* calibration = bound();
    m_connections.push_back(calibration->regionChanged.connect(this, [this](const Changes& changes)
                                                               { onRegionChanged(changes); }));
    m_connections.push_back(calibration->outsideChanged.connect(this, [this](const Changes& changes)
                                                                { outsideChanged(changes); }));
    m_connections.push_back(calibration->logMapCellChanged.connect(
        this, [this](const LogMap* map, int row, int column) { logMapCellChanged(map, row, column); }));
    m_connections.push_back(
        calibration->fileNameChanged.connect(this, [this](ICalibration*) { fileNameChanged(this); }));
    m_connections.push_back(
        calibration->extensionRuntimeChanged.connect(this, [this] { extensionRuntimeChanged(); }));
}

void Ecu::disconnectCalibration()
{
    for (const auto& connection : m_connections)
        connection.signal->disconnect(connection.slot);
    m_connections.clear();
}

void Ecu::setCalibration(const ICalibrationPtr& calibration)
{
    ICalibration* next = calibration.get();
    if (next == this || next == bound())
        return;
    if (next && bound() && next->definition() == bound()->definition() && next->name().IsEmpty())
    {
        Calibration* a = next->asCalibration();
        Calibration* b = bound()->asCalibration();
        if (a && b && a->contentHash() == b->contentHash())
            return;
    }
    calibrationAboutToChange();
    disconnectCalibration();
    const ICalibrationPtr old = m_calibration;
    m_calibration = nullptr;
    if (next)
    {
        if (next->definition() != m_definition.get())
            setOrt(OrtPtr(next->definition()), false);
        m_calibration = calibration;
        connectCalibration();
    }
    if (Ort* ort = m_definition.get())
        ort->setCalibration(this);
    calibrationChanged();
    referencedOptionsChanged();
    if (next)
        next->announceAllChanged();
}

void Ecu::createCalibration()
{
    if (!m_definition.get())
        throw NullOrtException();
    m_definition->setCalibration(this);
    setCalibration(ICalibrationPtr(new Calibration(m_definition)));
}

const EcuIdentity& Ecu::definitionIdentity() const
{
    if (!m_definition.get())
        throw ulvo::Exception(ulvo::translate("Invalid ECU definition pointer"));
    return m_definition->identity();
}

const EcuIdentity& Ecu::identity() const
{
    return m_definition.get() ? m_definition->identity() : m_comms.identity();
}

bool Ecu::hasMatchingDefinition(const Ort& definition, const Ecu& ecu)
{
    return ecu.definition() && EcuIdentity::matches(definition.identity(), ecu.definitionIdentity());
}

bool Ecu::isSecured()
{
    Ort* ort = m_definition.get();
    if (!ort || !bound() || !ort->hasSecurity())
        return false;
    for (std::uint32_t i = 0; i < Security::kCharCount; ++i)
    {
        const EcuRaw raw = bound()->peekRaw(ort->security().at(i).dataRef());
        if (raw.count > 0 && raw.bytes[0] != 0 && raw.bytes[0] != 0xFF)
            return true;
    }
    return false;
}

bool Ecu::isReady() const
{
    const std::uint32_t s = m_comms.status();
    return (s & commsstatus::kOpen) && (s & commsstatus::kReady) && !(s & commsstatus::kLost);
}

bool Ecu::makesUndoStep(const EcuDataRef& ref) const
{
    const Region* region = m_definition->findRegionForAddress(ref);
    return region && region->memoryType() != 5 && region->memoryType() != 8 && m_editHistory;
}

bool Ecu::writeBytes(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t flag,
                     std::uint32_t mode)
{
    if (ref.byteCount == 0)
        return true;
    const std::lock_guard lock(m_writeMutex);
    if (flag & kStraightThroughFlag)
        return bound() && bound()->writeBytes(ref, bytes, flag, mode);
    std::vector<std::uint8_t>& flags = flagBuffer();
    flags.assign(ref.byteCount, flag);
    return writeBytesWithFlags(ref, bytes, flags, mode);
}

bool Ecu::writeBytesWithFlags(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                              const std::vector<std::uint8_t>& flags, std::uint32_t mode)
{
    if (!m_definition.get())
        return false;
    const std::lock_guard lock(m_writeMutex);
    if (!makesUndoStep(ref))
        return writeThrough(ref, bytes, flags);
    if (mode == 0)
    {
        EcuRaw raw(std::min<std::uint32_t>(ref.byteCount, 8));
        std::copy_n(bytes.begin(), std::min<std::size_t>(raw.count, bytes.size()), raw.bytes.begin());
        if (!m_editHistory->allowsEdits(ref, raw, EcuRaw()))
            return false;
    }
    auto command = std::make_unique<WriteRawCommand>(*this, ref, bytes, flags);
    if (!writeThrough(ref, bytes, flags))
        return false;
    m_editHistory->push(std::move(command));
    return true;
}

bool Ecu::writeThrough(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                       const std::vector<std::uint8_t>& flags)
{
    const std::lock_guard lock(m_writeMutex);
    ICalibration* calibration = bound();
    if (!calibration)
        return false;
    thread_local std::vector<std::uint8_t> before, after, beforeFlags, afterFlags;
    calibration->readBytes(ref, before, beforeFlags);
    if (!calibration->writeBytesWithFlags(ref, bytes, flags, 0))
        return false;
    if (isConnected())
    {
        calibration->readBytes(ref, after, afterFlags);
        if (after != before)
            m_comms.layer()->cacheWrite(ref, after);
    }
    return true;
}

bool Ecu::writeRawMasked(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask, std::uint8_t flag,
                         std::uint32_t mode)
{
    if (!m_definition.get())
        return false;
    if (mask.count == 0)
        return writeBytes(ref, std::vector<std::uint8_t>(raw.bytes.begin(), raw.bytes.begin() + raw.count),
                          flag, mode);
    const EcuRaw current = readRaw(ref);
    EcuRaw::checkedCount(std::max({raw.count, mask.count, current.count}));
    std::vector<std::uint8_t> value(raw.count);
    for (std::uint32_t i = 0; i < raw.count; ++i)
        value[i] = std::uint8_t((raw.bytes[i] & mask.bytes[i]) | (current.bytes[i] & ~mask.bytes[i]));
    return writeBytes(ref, value, flag, mode);
}

void Ecu::beginChange()
{
    if (!bound())
        return;
    if (m_editHistory)
        m_editHistory->beginGroup(ulvo::String());
    ++m_changeDepth;
    bound()->beginChange();
}

void Ecu::endChange()
{
    if (!bound())
        return;
    --m_changeDepth;
    bound()->endChange();
    if (m_editHistory)
        m_editHistory->endGroup();
}

void Ecu::onRegionChanged(const Changes& changes)
{
    const auto touches = [&changes](const RangeList& list)
    {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const ChangeDetail& c) { return overlaps(list, c.ref); });
    };
    if (touches(m_referencedOptionRanges))
        referencedOptionsChanged();
    if (touches(m_userScalarRanges))
    {
        bumpChangeCounter();
        userScalarsChanged();
    }
    bumpChangeCounter();
    regionChanged(changes);
    anyChanged(changes);
}

void Ecu::onReceived(void* receiver, const DataListenerDelivery& delivery, void*)
{
    auto* ecu = static_cast<Ecu*>(receiver);
    if (!ecu->bound() || !delivery.data || delivery.length == 0)
        return;
    const EcuDataRef ref{std::int32_t(delivery.address), delivery.length, std::uint16_t(delivery.page)};
    if (Comms* layer = ecu->m_comms.layer(); layer && layer->isRangeCached(ref))
        return;
    ecu->writeBytes(ref, std::vector<std::uint8_t>(delivery.data, delivery.data + delivery.length),
                    kReceivedFlag, 0);
}

void Ecu::storeOperation(const Operation& op)
{
    if (op.result != 0 || !bound() || op.ref.byteCount == 0 || !op.ref.hasAddress())
        return;
    writeBytes(op.ref, std::vector<std::uint8_t>(op.answerData.begin(), op.answerData.end()), 7, 0);
}

RequestId Ecu::createReadRequest(const EcuDataRef& ref, int chunkLimit)
{
    if (!m_comms.layer())
        return 0;
    Operation op;
    op.type = optype::kRead;
    op.ref = ref;
    return m_comms.readWrite(op, kMemoryRetries, chunkLimit);
}

RequestId Ecu::createWriteRequest(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask,
                                  std::uint8_t flag, std::uint32_t mode)
{
    if (mode == 1)
        throw ulvo::Exception(ulvo::String("Not yet implemented!"));
    if (mode == 0 && m_editHistory && !m_editHistory->allowsEdits(ref, raw, mask))
        return 0;
    if (!m_definition.get() || !bound() || !m_comms.layer() ||
        !bound()->writeRawMasked(ref, raw, mask, flag, mode))
        return 0;
    std::vector<std::uint8_t> bytes, flags;
    bound()->readBytes(ref, bytes, flags);
    Operation op;
    op.type = optype::kWrite;
    op.ref = ref;
    op.data.assign(bytes.begin(), bytes.end());
    return m_comms.readWrite(op, -1, -1);
}

void Ecu::setSerialNumber(const std::vector<std::uint8_t>& bytes)
{
    m_serialNumber = bytes;
    serialNumberChanged();
}

int Ecu::connect(IEcuMediator* mediator, const std::shared_ptr<CommsFactory>& port,
                 const std::shared_ptr<const ConnectionDescription>& information)
{
    m_portInformation = information;
    m_serialNumber.clear();
    const int result = m_comms.connect(mediator, port);
    if (Comms* layer = m_comms.layer())
        layer->onZorAzainitionLoaded(m_definition.get());
    return result;
}

RequestId Ecu::createLogMapWrite(const char* map, std::uint8_t byte)
{
    if (!m_definition.get() || usesExactNames() || !m_comms.layer())
        return 0;
    const LogMap* logMap = m_definition->findLogMap(ulvo::String(map));
    const Parameter* item = logMap ? logMap->parameter() : nullptr;
    if (!item)
        return 0;
    Operation op;
    op.type = optype::kWrite;
    op.ref = item->storedDataRef();
    op.ref.byteCount = 1;
    op.data.assign(1, byte);
    return m_comms.readWrite(op, kMemoryRetries, -1);
}

RequestId Ecu::createSecureRequest()
{
    return createLogMapWrite("secstat", 0x80);
}

RequestId Ecu::createIspEnableRequest(std::uint8_t code)
{
    return createLogMapWrite("isp enable code", code);
}

RequestId Ecu::createStat1ReadRequest()
{
    if (!m_definition.get() || usesExactNames() || !m_comms.layer())
        return 0;
    const EcuDataRef ref = m_definition->ecuRegister(Ecu::kStat1Register).dataRef();
    if (!ref.hasAddress())
        return 0;
    Operation op;
    op.type = optype::kRead;
    op.ref = ref;
    // Bounded: a silent ECU ends the check rather than holding the operation behind it.
    return m_comms.readWrite(op, kMemoryRetries, -1);
}

RequestId Ecu::createCalibrationWriteRequest(const ICalibrationPtr& calibration, bool clearFirst)
{
    if (!calibration.get() || !m_comms.layer())
        return 0;
    if (m_definition.get() && calibration->definition() &&
        !EcuIdentity::matches(calibration->definition()->identity(), m_definition->identity()))
        throw ulvo::Exception(
            ulvo::String("Calibration is not for the same type of ECU as the connected ECU"));
    calibration->updateChecksums();
    setCalibration(calibration);
    return m_comms.writeCalibration(this, clearFirst);
}

RequestId Ecu::createClearCalibrationRequest()
{
    if (!m_comms.layer())
        return 0;
    try
    {
        createCalibration();
    }
    catch (const NullOrtException&)
    {
        return 0;
    }
    return m_comms.clearCalibration(this);
}

RequestId Ecu::createCalibrationReadRequest(ICalibration* calibration)
{
    if (calibration == this || !m_definition.get() || !m_comms.layer())
        return 0;
    return m_comms.readCalibration(calibration);
}

RequestId Ecu::createUnsecureDataRequest()
{
    if (!m_definition.get() || !m_comms.layer())
        return 0;
    if (!bound())
        createCalibration();
    return m_comms.downloadUnsecureData(bound());
}

bool Ecu::setValueForKey(const ulvo::String& key, const ulvo::Variant& value)
{
    requireCalibration(bound(), "setValueForKey");
    return bound()->setValueForKey(key, value);
}

ulvo::Variant Ecu::valueForKey(const ulvo::String& key, const ulvo::Variant& defaultValue)
{
    requireCalibration(bound(), "valueForKey");
    return bound()->valueForKey(key, defaultValue);
}

void Ecu::clearValueForKey(const ulvo::String& key)
{
    requireCalibration(bound(), "clearValueForKey");
    bound()->clearValueForKey(key);
}

ulvo::String Ecu::name() const
{
    return ulvo::translate(ulvo::String("Current ECU"));
}

void Ecu::announceAllChanged()
{
    if (bound())
        bound()->announceAllChanged();
}

// The bound calibration writes its file atomically: a failed save keeps the old file.
int Ecu::saveToFile(const ulvo::String& path, std::uint32_t options)
{
    return bound() ? bound()->saveToFile(path, options) : kNoCalibrationResult;
}

int Ecu::saveToBuffer(std::vector<std::uint8_t>& buffer, std::uint32_t options)
{
    return bound() ? bound()->saveToBuffer(buffer, options) : kNoCalibrationResult;
}

EcuRaw Ecu::readRaw(const EcuDataRef& ref, std::uint8_t* flag)
{
    return bound() ? bound()->readRaw(ref, flag) : EcuRaw(ref.byteCount);
}

EcuRaw Ecu::peekRaw(const EcuDataRef& ref)
{
    return m_definition.get() && bound() ? bound()->peekRaw(ref) : EcuRaw();
}

bool Ecu::readBytes(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& flags)
{
    return m_definition.get() && bound() && bound()->readBytes(ref, bytes, flags);
}

EcuRaw Ecu::peekRawWithFlags(const EcuDataRef& ref, std::uint8_t* flag)
{
    return bound() ? bound()->peekRawWithFlags(ref, flag) : EcuRaw();
}

void Ecu::updateChecksums()
{
    if (bound())
        bound()->updateChecksums();
}

void Ecu::setName(const ulvo::String& name)
{
    if (bound())
        bound()->setName(name);
}

bool Ecu::getLogMapEntry(const LogMap& map, int row, int column, std::int32_t& first, std::int32_t& second,
                         std::uint8_t& flag)
{
    return bound() && bound()->getLogMapEntry(map, row, column, first, second, flag);
}

bool Ecu::getLogMapTarget(const LogMap& map, int row, int column, Var& target)
{
    return bound() && bound()->getLogMapTarget(map, row, column, target);
}

bool Ecu::getLogMapAux(const LogMap& map, int row, int column, std::int32_t& aux)
{
    return bound() && bound()->getLogMapAux(map, row, column, aux);
}

bool Ecu::setLogMapEntry(const LogMap& map, int row, int column, std::int32_t first, std::int32_t second,
                         std::uint8_t flag)
{
    return bound() && bound()->setLogMapEntry(map, row, column, first, second, flag);
}

bool Ecu::setLogMapTarget(const LogMap& map, int row, int column, const Var& target)
{
    return bound() && bound()->setLogMapTarget(map, row, column, target);
}

bool Ecu::setLogMapAux(const LogMap& map, int row, int column, std::int32_t aux)
{
    return bound() && bound()->setLogMapAux(map, row, column, aux);
}

void Ecu::fill(std::uint8_t byte)
{
    if (bound())
        bound()->fill(byte);
}

ulvo::String Ecu::description() const
{
    return bound() ? bound()->description() : emptyText();
}

void Ecu::setDescription(const ulvo::String& text)
{
    if (bound())
        bound()->setDescription(text);
}

ulvo::String Ecu::property(const ulvo::String& key) const
{
    return bound() ? bound()->property(key) : emptyText();
}

std::pair<ulvo::String, ulvo::String> Ecu::propertyAt(int index) const
{
    return bound() ? bound()->propertyAt(index) : std::pair<ulvo::String, ulvo::String>();
}

ulvo::String Ecu::propertyValueAt(int index) const
{
    return bound() ? bound()->propertyValueAt(index) : emptyText();
}

int Ecu::propertyCount() const
{
    return bound() ? bound()->propertyCount() : 0;
}

void Ecu::setProperty(const ulvo::String& key, const ulvo::String& value)
{
    if (bound())
        bound()->setProperty(key, value);
}

void Ecu::removeProperty(const ulvo::String& key)
{
    if (bound())
        bound()->removeProperty(key);
}

void Ecu::clearProperties()
{
    if (bound())
        bound()->clearProperties();
}

bool Ecu::setFileName(const ulvo::String& path)
{
    return bound() && bound()->setFileName(path);
}

ulvo::String Ecu::fileName() const
{
    return bound() ? bound()->fileName() : emptyText();
}

void Ecu::applyLogMapSettings()
{
    if (bound())
        bound()->applyLogMapSettings();
}

bool Ecu::checksumsValid()
{
    return bound() && bound()->checksumsValid();
}

void Ecu::noteChanged(const ChangeDetail& change)
{
    if (bound())
        bound()->noteChanged(change);
}

bool Ecu::computeChecksum(int region, std::uint32_t& value)
{
    return bound() && bound()->computeChecksum(region, value);
}

void Ecu::addReadObserver(ulvo::GuardedObject* observer)
{
    if (bound())
        bound()->addReadObserver(observer);
}

void Ecu::removeReadObserver(ulvo::GuardedObject* observer)
{
    if (bound())
        bound()->removeReadObserver(observer);
}

Calibration* Ecu::calibrationData()
{
    return bound() ? bound()->calibrationData() : nullptr;
}

std::string Ecu::contentHash()
{
    return bound() ? bound()->contentHash() : std::string();
}

SwitchModel* Ecu::switchModel()
{
    return bound() ? bound()->switchModel() : nullptr;
}

PwmPinModel* Ecu::pwmPinModel()
{
    return bound() ? bound()->pwmPinModel() : nullptr;
}

OutPinModel* Ecu::outPinModel()
{
    return bound() ? bound()->outPinModel() : nullptr;
}

A2DPinModel* Ecu::a2dPinModel()
{
    return bound() ? bound()->a2dPinModel() : nullptr;
}

ExtensionRuntime* Ecu::extensionRuntime()
{
    return bound() ? bound()->extensionRuntime() : nullptr;
}

const IPinFilters* Ecu::pinFilters() const
{
    return bound() ? bound()->pinFilters() : nullptr;
}

const ZorAzaExtension* Ecu::extension() const
{
    return bound() ? bound()->extension() : nullptr;
}

const IPinNames* Ecu::pinNames(PinSelector selector)
{
    return bound() ? bound()->pinNames(selector) : nullptr;
}

const std::string* Ecu::systemConstant(const std::string& name) const
{
    return bound() ? bound()->systemConstant(name) : nullptr;
}

const std::unordered_map<std::string, std::string>& Ecu::systemConstants() const
{
    static const std::unordered_map<std::string, std::string> empty;
    return bound() ? bound()->systemConstants() : empty;
}

} // namespace ulvocom
