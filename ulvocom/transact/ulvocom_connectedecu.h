#pragma once
// The connected ECU as the program sees it: its definition, the calibration image that mirrors
// its memory and the communications through which requests reach it. Reads and writes go to the
// bound calibration; writes become undoable steps and changed bytes are queued for the ECU.
#include "ulvocom_commsapi.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_ecuedithistory.h"
#include "ulvocom_ecuoperationsignals.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

#include "ulvo_exception.h"

#include <atomic>
#include <map>
#include <mutex>

namespace ulvocom
{

class NullOrtException : public ulvo::Exception
{
public:
    NullOrtException() : ulvo::Exception(ulvo::String("Ecu object ORT pointer expired")) {}
};

class Ecu : public ICalibration
{
public:
    // The definition's register that holds the system status.
    static constexpr std::uint32_t kStat1Register = 2;

    Ecu();
    ~Ecu() override;

    void setOrt(const OrtPtr& definition, bool dropForeignCalibration = true);
    void setCalibration(const ICalibrationPtr& calibration);
    // Throws NullOrtException without a live definition.
    void createCalibration();
    ICalibrationPtr calibration() const { return m_calibration; }

    CommsApi& comms() { return m_comms; }
    const CommsApi& comms() const { return m_comms; }
    const EcuOperationSignals& operationSignals() const { return m_operationSignals; }
    void setEditHistory(IEcuEditHistory* history) { m_editHistory = history; }

    const EcuIdentity& identity() const;
    const EcuIdentity& connectedIdentity() const { return m_comms.identity(); }
    // The loaded definition's identity; throws ulvo::Exception without one.
    const EcuIdentity& definitionIdentity() const;
    // False when the ECU has no definition.
    static bool hasMatchingDefinition(const Ort& definition, const Ecu& ecu);
    bool usesExactNames() const { return m_definition.get() && m_definition->hasExactNames(); }
    bool usesFittedNames() const { return m_definition.get() && !m_definition->hasExactNames(); }
    bool isSecured();

    const std::vector<std::uint8_t>& serialNumber() const { return m_serialNumber; }
    void setSerialNumber(const std::vector<std::uint8_t>& bytes);
    const std::string& coProVersion() const { return m_coProVersion; }
    void setCoProVersion(const std::string& version) { m_coProVersion = version; }
    // -1 before the first connection.
    int portKind() const { return m_portInformation ? m_portInformation->portKind : -1; }
    const std::shared_ptr<const ConnectionDescription>& portInformation() const { return m_portInformation; }

    bool calibrationSynchronized() const { return m_calibrationSynchronized; }
    void setCalibrationSynchronized(bool synchronized) { m_calibrationSynchronized = synchronized; }
    int secured() const { return m_secured; }
    void setSecured(int secured) { m_secured = secured; }

    bool isConnected() const { return m_comms.status() & commsstatus::kOpen; }
    bool isLocked() const { return m_comms.status() & commsstatus::kSecured; }
    bool isReady() const;
    bool isDisconnected() const { return m_comms.state() == 0; }

    // The write without an undo step.
    virtual bool writeThrough(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                              const std::vector<std::uint8_t>& flags);

    // The comms layer's answer; a failed connection leaves no layer.
    int connect(IEcuMediator* mediator, const std::shared_ptr<CommsFactory>& port,
                const std::shared_ptr<const ConnectionDescription>& information);

    RequestId createReadRequest(const EcuDataRef& ref, int chunkLimit);
    // Mode 1 throws ulvo::Exception "Not yet implemented!".
    RequestId createWriteRequest(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask,
                                 std::uint8_t flag, std::uint32_t mode);
    RequestId createIdentifyRequest() { return m_comms.layer() ? m_comms.identify() : 0; }
    RequestId createSecurityCheckRequest() { return m_comms.layer() ? m_comms.checkSecurity() : 0; }
    RequestId createSetPasswordRequest(const std::string& password)
    {
        return m_comms.layer() ? m_comms.setPassword(password) : 0;
    }
    RequestId createDestroySecureCalibrationRequest()
    {
        return m_comms.layer() ? m_comms.destroySecureCalibration() : 0;
    }
    RequestId createSecureRequest();
    RequestId createIspEnableRequest(std::uint8_t code);
    RequestId createStat1ReadRequest();
    RequestId createCalibrationReadRequest(ICalibration* calibration);
    // Throws ulvo::Exception when the calibration is for another type of ECU.
    RequestId createCalibrationWriteRequest(const ICalibrationPtr& calibration, bool clearFirst);
    // 0 when the definition has gone.
    RequestId createClearCalibrationRequest();
    // Binds a new empty calibration first when none is bound.
    RequestId createUnsecureDataRequest();
    // Stores the bytes of a finished memory read into the calibration.
    void storeOperation(const Operation& op);

    bool setValueForKey(const ulvo::String& key, const ulvo::Variant& value) override;
    ulvo::Variant valueForKey(const ulvo::String& key, const ulvo::Variant& defaultValue) override;
    void clearValueForKey(const ulvo::String& key) override;

    Ort* definition() const override { return m_definition.get(); }
    Ecu* asEcu() override { return this; }
    void announceAllChanged() override;
    int saveToFile(const ulvo::String& path, std::uint32_t options) override;
    int saveToBuffer(std::vector<std::uint8_t>& buffer, std::uint32_t options) override;
    EcuRaw readRaw(const EcuDataRef& ref, std::uint8_t* flag = nullptr) override;
    EcuRaw peekRaw(const EcuDataRef& ref) override;
    bool writeRawMasked(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask, std::uint8_t flag,
                        std::uint32_t mode) override;
    void beginChange() override;
    void endChange() override;
    void updateChecksums() override;
    bool readBytes(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                   std::vector<std::uint8_t>& flags) override;
    bool writeBytes(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t flag,
                    std::uint32_t mode) override;
    bool writeBytesWithFlags(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                             const std::vector<std::uint8_t>& flags, std::uint32_t mode) override;
    ulvo::String name() const override;
    void setName(const ulvo::String& name) override;
    void clearList(std::vector<const EcuObject*>& items) override { items.clear(); }
    bool getLogMapEntry(const LogMap& map, int row, int column, std::int32_t& first, std::int32_t& second,
                        std::uint8_t& flag) override;
    bool getLogMapTarget(const LogMap& map, int row, int column, Var& target) override;
    bool getLogMapAux(const LogMap& map, int row, int column, std::int32_t& aux) override;
    bool setLogMapEntry(const LogMap& map, int row, int column, std::int32_t first, std::int32_t second,
                        std::uint8_t flag) override;
    bool setLogMapTarget(const LogMap& map, int row, int column, const Var& target) override;
    bool setLogMapAux(const LogMap& map, int row, int column, std::int32_t aux) override;
    void fill(std::uint8_t byte) override;
    ulvo::GuardedObject* auxiliaryData() override { return nullptr; }
    ulvo::String description() const override;
    void setDescription(const ulvo::String& text) override;
    ulvo::String property(const ulvo::String& key) const override;
    std::pair<ulvo::String, ulvo::String> propertyAt(int index) const override;
    ulvo::String propertyValueAt(int index) const override;
    int propertyCount() const override;
    void setProperty(const ulvo::String& key, const ulvo::String& value) override;
    void removeProperty(const ulvo::String& key) override;
    void clearProperties() override;
    bool setFileName(const ulvo::String& path) override;
    ulvo::String fileName() const override;
    void applyLogMapSettings() override;
    bool checksumsValid() override;
    void noteChanged(const ChangeDetail& change) override;
    bool computeChecksum(int region, std::uint32_t& value) override;
    EcuRaw peekRawWithFlags(const EcuDataRef& ref, std::uint8_t* flag) override;
    void addReadObserver(ulvo::GuardedObject* observer) override;
    void removeReadObserver(ulvo::GuardedObject* observer) override;
    Calibration* calibrationData() override;
    std::string contentHash() override;
    SwitchModel* switchModel() override;
    PwmPinModel* pwmPinModel() override;
    OutPinModel* outPinModel() override;
    A2DPinModel* a2dPinModel() override;
    ExtensionRuntime* extensionRuntime() override;
    const IPinFilters* pinFilters() const override;
    const ZorAzaExtension* extension() const override;
    const IPinNames* pinNames(PinSelector selector) override;
    const std::string* systemConstant(const std::string& name) const override;
    const std::unordered_map<std::string, std::string>& systemConstants() const override;

    ulvo::Signal<> definitionAboutToChange;
    ulvo::Signal<> definitionChanged;
    ulvo::Signal<> calibrationAboutToChange;
    ulvo::Signal<> calibrationChanged;
    ulvo::Signal<> userScalarsChanged;
    ulvo::Signal<> referencedOptionsChanged;
    ulvo::Signal<> serialNumberChanged;
    // The status word of the link, emitted by the communications side.
    std::shared_ptr<ulvo::Signal<std::uint32_t>> commsStatus =
        std::make_shared<ulvo::Signal<std::uint32_t>>();

private:
    // Disjoint ranges ordered by page and address.
    using RangeList = std::map<std::uint64_t, std::uint64_t>;

    ICalibration* bound() const { return m_calibration.get(); }
    void connectCalibration();
    void disconnectCalibration();
    void dropCalibration();
    void rebuildRanges();
    void onRegionChanged(const Changes& changes);
    static void onReceived(void* receiver, const DataListenerDelivery& delivery, void* extra);
    bool makesUndoStep(const EcuDataRef& ref) const;
    static void addRange(RangeList& list, const EcuDataRef& ref);
    // The item's own bytes and those of the items it refers to.
    static void addItemRanges(RangeList& list, OrtItem& item);
    static bool overlaps(const RangeList& list, const EcuDataRef& ref);
    // Writes one byte to the memory of a named log map; 0 when the definition has no such map.
    RequestId createLogMapWrite(const char* map, std::uint8_t byte);

    OrtPtr m_definition;
    ICalibrationPtr m_calibration;
    CommsApi m_comms;
    EcuOperationSignals m_operationSignals;
    // Also cleared by the engine when it gives up a cached write.
    std::atomic<bool> m_calibrationSynchronized{false};
    int m_secured = 0;
    IEcuEditHistory* m_editHistory = nullptr;
    std::vector<ulvo::SignalConnectionTemporary> m_connections;
    ulvo::SignalConnectionTemporary m_definitionConnection{nullptr, nullptr};
    RangeList m_userScalarRanges;
    RangeList m_referencedOptionRanges;
    std::atomic<int> m_changeDepth{0};
    std::vector<std::uint8_t> m_serialNumber;
    std::string m_coProVersion;
    std::shared_ptr<const ConnectionDescription> m_portInformation;
    // The calibration is not safe against writers on several threads; writes are one value at a
    // time, so one lock costs little.
    std::recursive_mutex m_writeMutex;
};

} // namespace ulvocom
