#pragma once
// The one interface through which the ECU core reads and writes calibration data: an image held
// in memory or the connected ECU. Definition items read and write their values through it.
#include "ulvocom_dimensions.h"
#include "ulvocom_ecudataref.h"
#include "ulvocom_ecuraw.h"
#include "ulvocom_pinfilters.h"
#include "ulvocom_var.h"

#include "ulvo_guarded.h"
#include "ulvo_settings.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ulvocom
{

class Calibration;
class Ecu;
class EcuObject;
class LogMap;
class MetaObject;
class Ort;
class SwitchModel;
class PwmPinModel;
class OutPinModel;
class A2DPinModel;
class ExtensionRuntime;
class ZorAzaExtension;

// Consulted before an item's value is written: it may replace the value, or refuse the write by
// setting both flags.
class IValueHook
{
public:
    virtual Var adjust(const Var& value, const MetaObject& item, const Dimensions& cell, bool& handled,
                       bool& refused) = 0;

protected:
    ~IValueHook() = default;
};

class ICalibration : public ulvo::RefCountedGuardedObject, public ulvo::ISettings
{
public:
    // The state a read without any calibration reports.
    static constexpr std::uint8_t kNoCalibration = 7;

    using Changes = std::vector<ChangeDetail>;
    using Callback = std::function<void()>;

    ICalibration() = default;
    ICalibration(const ICalibration&) = delete;
    ICalibration& operator=(const ICalibration&) = delete;
    ~ICalibration() override;

    // Throw ulvo::Exception "ICalibration::... Not implemented" unless an implementation keeps
    // settings.
    bool setValueForKey(const ulvo::String& key, const ulvo::Variant& value) override;
    ulvo::Variant valueForKey(const ulvo::String& key, const ulvo::Variant& defaultValue) override;
    void clearValueForKey(const ulvo::String& key) override;

    virtual Ort* definition() const = 0;
    virtual Calibration* asCalibration() { return nullptr; }
    virtual Ecu* asEcu() { return nullptr; }
    virtual void announceAllChanged() = 0;
    virtual int saveToFile(const ulvo::String& path, std::uint32_t options) = 0;
    virtual int saveToBuffer(std::vector<std::uint8_t>& buffer, std::uint32_t options) = 0;
    // Tells the read observers.
    virtual EcuRaw readRaw(const EcuDataRef& ref, std::uint8_t* flag = nullptr) = 0;
    virtual EcuRaw peekRaw(const EcuDataRef& ref) = 0;
    // Writes the bits of `raw` that `mask` selects; an empty mask selects every bit.
    virtual bool writeRawMasked(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask,
                                std::uint8_t flag, std::uint32_t mode) = 0;
    // Groups nest; the outermost end emits what the group collected.
    virtual void beginChange() = 0;
    virtual void endChange() = 0;
    virtual void updateChecksums() = 0;
    virtual bool readBytes(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                           std::vector<std::uint8_t>& flags) = 0;
    virtual bool writeBytes(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t flag,
                            std::uint32_t mode) = 0;
    virtual bool writeBytesWithFlags(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                                     const std::vector<std::uint8_t>& flags, std::uint32_t mode) = 0;
    virtual ulvo::String name() const = 0;
    virtual void setName(const ulvo::String& name) = 0;
    virtual void clearList(std::vector<const EcuObject*>& items) = 0;
    virtual bool getLogMapEntry(const LogMap& map, int row, int column, std::int32_t& first,
                                std::int32_t& second, std::uint8_t& flag) = 0;
    virtual bool getLogMapTarget(const LogMap& map, int row, int column, Var& target) = 0;
    virtual bool getLogMapAux(const LogMap& map, int row, int column, std::int32_t& aux) = 0;
    virtual bool setLogMapEntry(const LogMap& map, int row, int column, std::int32_t first,
                                std::int32_t second, std::uint8_t flag) = 0;
    virtual bool setLogMapTarget(const LogMap& map, int row, int column, const Var& target) = 0;
    virtual bool setLogMapAux(const LogMap& map, int row, int column, std::int32_t aux) = 0;
    virtual void fill(std::uint8_t byte) = 0;
    virtual ulvo::GuardedObject* auxiliaryData() = 0;
    virtual ulvo::String description() const = 0;
    virtual void setDescription(const ulvo::String& text) = 0;
    virtual ulvo::String property(const ulvo::String& key) const = 0;
    virtual std::pair<ulvo::String, ulvo::String> propertyAt(int index) const = 0;
    virtual ulvo::String propertyValueAt(int index) const = 0;
    virtual int propertyCount() const = 0;
    virtual void setProperty(const ulvo::String& key, const ulvo::String& value) = 0;
    virtual void removeProperty(const ulvo::String& key) = 0;
    virtual void clearProperties() = 0;
    virtual bool setFileName(const ulvo::String& path) = 0;
    virtual ulvo::String fileName() const = 0;
    virtual void applyLogMapSettings() = 0;
    virtual bool checksumsValid() = 0;
    // Emits at once when no group is open.
    virtual void noteChanged(const ChangeDetail& change) = 0;
    virtual bool computeChecksum(int region, std::uint32_t& value) = 0;
    virtual EcuRaw peekRawWithFlags(const EcuDataRef& ref, std::uint8_t* flag) = 0;
    virtual void addReadObserver(ulvo::GuardedObject*) {}
    virtual void removeReadObserver(ulvo::GuardedObject*) {}
    virtual Calibration* calibrationData() { return nullptr; }
    virtual std::string contentHash() = 0;
    virtual SwitchModel* switchModel() = 0;
    virtual PwmPinModel* pwmPinModel() = 0;
    virtual OutPinModel* outPinModel() = 0;
    virtual A2DPinModel* a2dPinModel() = 0;
    virtual ExtensionRuntime* extensionRuntime() = 0;
    // What the extension files say about pin selectors; none without extension files.
    virtual const IPinFilters* pinFilters() const { return nullptr; }
    virtual const ZorAzaExtension* extension() const { return nullptr; }
    // The switch, PWM, output or A/D pin model; none for timers or without extension files.
    virtual const IPinNames* pinNames(PinSelector) { return nullptr; }
    // Narrow names and value texts.
    virtual const std::string* systemConstant(const std::string& name) const = 0;
    virtual void setCallback(Callback callback) { m_callback = std::move(callback); }
    virtual const Callback& callback() const { return m_callback; }
    virtual const std::unordered_map<std::string, std::string>& systemConstants() const = 0;

    // The item's value at a cell, read through readRaw.
    Var readItemValue(const EcuObject& item, const Dimensions& cell, std::uint8_t* flag = nullptr);
    // The element's value as the image holds it, without telling read observers.
    Var readObjectValue(const EcuObject& item, std::uint32_t index);
    // The reference takes the vector's size; false for an empty vector.
    bool writeByteVector(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t flag);
    // The value hook first (it may replace the value or refuse), then the item's raw bytes under
    // its raw mask.
    bool writeItemValue(const EcuObject& item, const Var& value, const Dimensions& cell, std::uint8_t flag,
                        std::uint32_t mode);

    IValueHook* valueHook() const { return m_valueHook; }
    void setValueHook(IValueHook* hook) { m_valueHook = hook; }
    // Moves with every change the object reports; item caches follow it, as bytes outside every
    // region can feed them too.
    std::uint32_t changeCounter() const { return m_changeCounter; }
    // Moves with the calibration's own content: region bytes, states and texts, but not bytes held
    // outside every region.
    std::uint32_t revision() const { return m_revision; }

    ulvo::Signal<ICalibration*> destroyed;
    ulvo::Signal<const Changes&> regionChanged;
    ulvo::Signal<const Changes&> outsideChanged;
    ulvo::Signal<const Changes&> anyChanged;
    ulvo::Signal<const LogMap*, int, int> logMapCellChanged;
    ulvo::Signal<ICalibration*> fileNameChanged;
    ulvo::Signal<> extensionRuntimeChanged;

protected:
    // The change reporting every implementation keeps, for noteChanged, beginChange and
    // endChange: ranges inside a region of the definition and the others pend apart, and go out
    // when no group is open.
    void collectChange(const ChangeDetail& change);
    // For an implementation that decides itself which ranges a region holds.
    void collectChange(const ChangeDetail& change, bool inRegion);
    void openChangeGroup() { ++m_groupDepth; }
    void closeChangeGroup();
    // Text and property changes: the counter moves and the region signals go out with no range.
    void reportTextChange();
    void bumpChangeCounter()
    {
        ++m_changeCounter;
        ++m_revision;
    }
    // A copy starts where its source stands: counter, callback and hook, but no listeners.
    void copyStateFrom(const ICalibration& other);

private:
    void emitPending();

    std::uint32_t m_changeCounter = 1;
    std::uint32_t m_revision = 1;
    Callback m_callback;
    IValueHook* m_valueHook = nullptr;
    int m_groupDepth = 0;
    Changes m_pendingInside;
    Changes m_pendingOutside;
};

using ICalibrationPtr = ulvo::RefCountedGuardedPtr<ICalibration>;

} // namespace ulvocom
