#pragma once
// The root of an ECU definition's object model: a possibly multi-dimensional value with limits,
// units, a format and optionally cells addressed by axes, which editors, live views and the ECU
// transactions handle without knowing its class. Every operation that takes a calibration
// accepts null for the owning definition's bound calibration.
#include "ulvocom_dimensions.h"
#include "ulvocom_ecudataref.h"
#include "ulvocom_ecuraw.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_rationalfunction.h"
#include "ulvocom_var.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"
#include "ulvo_visitor.h"

#include <cstdint>
#include <memory>

namespace ulvocom
{

class ICalibration;
class Ort;

// The item classes of a definition; each is built by its own module.
class Axis;
class OrtItem;
class EcuObject;
class ComType;
class Parameter;
class Table;
class Map;
class Option;
class DataStream;
class EcuRegister;
class EcuLogBuffer;
class EcuString;
class SecurityChar;
class Region;
class Enumeration;
class LogMap;
class LogMapTarget;
class UserScalar;
class ParameterTable;
class Profile;
class Category;
namespace legacy
{
class ComString;
}

// Kind codes: the definition's per-kind tables; 23 for items kept in none.
namespace ItemKind
{
inline constexpr int kEcuRegister = 0;
inline constexpr int kEcuLogBuffer = 1;
inline constexpr int kSecurity = 6;
inline constexpr int kOption = 7;
inline constexpr int kParameter = 8;
inline constexpr int kTable = 9;
inline constexpr int kMap = 10;
inline constexpr int kEcuString = 11;
inline constexpr int kUserScalar = 13;
inline constexpr int kEnumeration = 14;
inline constexpr int kParameterTable = 15;
inline constexpr int kProfile = 16;
inline constexpr int kLogMap = 17;
inline constexpr int kCategory = 18;
inline constexpr int kLogMapTarget = 19;
inline constexpr int kTableCount = 23;
inline constexpr int kUntabled = 23;
} // namespace ItemKind

// Decimal places of a number, 0 to 15, with a tolerance of 1e-7 for binary rounding.
int decimalPlacesOf(double value);

class MetaObject : public ulvo::GuardedObject
{
public:
    ~MetaObject() override = default;

    // The visitor's target for MetaObject; std::bad_cast without one.
    virtual void accept(ulvo::Visitor& visitor);
    virtual std::unique_ptr<MetaObject> clone() const = 0;

    virtual Axis* asAxis() { return nullptr; }
    virtual Category* asCategory() { return nullptr; }
    virtual ComType* asComType() { return nullptr; }
    virtual EcuLogBuffer* asEcuLogBuffer() { return nullptr; }
    virtual EcuObject* asEcuObject() { return nullptr; }
    virtual EcuString* asEcuString() { return nullptr; }
    virtual OrtItem* asOrtItem() { return nullptr; }
    virtual LogMap* asLogMap() { return nullptr; }
    virtual LogMapTarget* asLogMapTarget() { return nullptr; }
    virtual Map* asMap() { return nullptr; }
    virtual Option* asOption() { return nullptr; }
    virtual Enumeration* asEnumeration() { return nullptr; }
    virtual Parameter* asParameter() { return nullptr; }
    virtual ParameterTable* asParameterTable() { return nullptr; }
    virtual Profile* asProfile() { return nullptr; }
    virtual Region* asRegion() { return nullptr; }
    virtual Table* asTable() { return nullptr; }
    virtual UserScalar* asUserScalar() { return nullptr; }
    virtual LogMap* logMap() { return nullptr; }

    // Kind 0 display name, 1 item text, 2 kind word, 4 name, 5 attribute "_v".
    virtual ulvo::String text(int kind, ICalibration* calibration = nullptr) const = 0;
    virtual std::uint32_t dimensionCount(ICalibration* calibration = nullptr) const = 0;
    virtual std::uint32_t cellCount(ICalibration* calibration = nullptr) const = 0;
    virtual bool isWritable(ICalibration* calibration = nullptr) const = 0;
    virtual MetaObject* dimension(std::uint32_t index, ICalibration* calibration = nullptr) const = 0;
    virtual Var readValue(const Dimensions& cell, std::uint8_t* state,
                          ICalibration* calibration = nullptr) const = 0;
    virtual Var readLoadedValue(const Dimensions& cell, ICalibration* calibration = nullptr) const = 0;
    virtual bool writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state,
                            ICalibration* calibration = nullptr) = 0;
    virtual Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                        ICalibration* calibration = nullptr) const = 0;
    virtual Var toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration = nullptr) const = 0;
    virtual Var toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration = nullptr) const = 0;
    virtual void toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                        ICalibration* calibration = nullptr) const = 0;
    virtual Var fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                         ICalibration* calibration = nullptr) const = 0;
    virtual void rawRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const = 0;
    virtual void range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
                       ICalibration* calibration = nullptr) const = 0;
    virtual std::uint32_t dependencyCount(ICalibration* calibration = nullptr) const = 0;
    virtual OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const = 0;
    // Address -1, one byte, page 0.
    virtual EcuDataRef elementDataRef(const Dimensions& cell, ICalibration* calibration = nullptr) const;
    virtual void setUserScalarOverride(UserScalar*) {}
    virtual UserScalar* userScalarOverride() const { return nullptr; }
    virtual MetaObject* axisParameter(std::uint32_t axis, ICalibration* calibration = nullptr) const;
    virtual void setName(const ulvo::String&) {}
    virtual ulvo::units::UnitID displayUnits(ICalibration* calibration = nullptr) const;
    virtual ulvo::units::UnitID units() const { return {}; }
    virtual std::uint32_t valueType(ICalibration* calibration = nullptr) const = 0;
    virtual std::uint32_t realType(ICalibration* = nullptr) const { return Var::kDouble; }
    virtual ulvo::String preferredUnitText(ICalibration* calibration = nullptr) const;
    virtual void realFromText(Var& out, const ulvo::String& text, const Dimensions& cell, bool* ok,
                              ICalibration* calibration = nullptr) const;
    virtual void realToText(ulvo::String& out, const Var& real, const Dimensions& cell, int precision,
                            ICalibration* calibration = nullptr) const;
    virtual bool writeReal(const Var& real, const Dimensions& cell, std::uint8_t state,
                           ICalibration* calibration = nullptr);
    virtual bool writeText(const ulvo::String& text, const Dimensions& cell, std::uint8_t state,
                           ICalibration* calibration = nullptr);
    virtual Var readReal(const Dimensions& cell, ICalibration* calibration = nullptr) const;
    virtual void readText(ulvo::String& out, const Dimensions& cell,
                          ICalibration* calibration = nullptr) const;
    virtual bool isInCategory(const OrtItem&) const { return false; }
    virtual int decimals(ICalibration* calibration = nullptr) const;
    virtual void widestText(ulvo::String& out, int precision, ICalibration* calibration = nullptr) const;
    virtual Ort* owner() const { return nullptr; }
    virtual std::uint32_t categoryCount() const { return 0; }
    virtual OrtItem* category(std::uint32_t, ICalibration* = nullptr) const { return nullptr; }
    virtual std::int32_t position() const { return -1; }
    virtual std::uint32_t oldNameCount() const { return 0; }
    virtual ulvo::String oldName(std::uint32_t) const { return {}; }
    virtual ulvo::String formatText(ICalibration* = nullptr) const { return {}; }
    virtual bool isBoolean(ICalibration* = nullptr) const { return false; }
    virtual bool isComCode(ICalibration* = nullptr) const { return false; }
    virtual bool hasNoEnumeration(ICalibration* = nullptr) const { return false; }
    virtual bool isReadOnly(ICalibration* = nullptr) const { return false; }
    virtual bool isSigned(ICalibration* = nullptr) const { return false; }
    virtual bool isIgnoredInConversion() const { return false; }
    virtual bool scalesThroughAxisParameter(ICalibration* = nullptr) const { return false; }
    virtual bool hasFixedLimits(ICalibration* = nullptr) const { return true; }
    virtual bool isReal(ICalibration* = nullptr) const { return false; }
    virtual bool isReciprocal(ICalibration* = nullptr) const { return false; }
    virtual bool isInverseLookup() const { return false; }
    virtual Enumeration* enumeration(ICalibration* = nullptr) const { return nullptr; }
    virtual const FunctionTable* functionTable() const { return nullptr; }
    virtual UserScalar* userScalar(ICalibration* = nullptr) const { return nullptr; }
    virtual Region* region(ICalibration* = nullptr) const { return nullptr; }
    // Integers by n within their type, reals by n percent.
    virtual Var step(const Var& real, int steps, const Dimensions& cell,
                     ICalibration* calibration = nullptr) const;
    virtual RationalFunction userScaling(ICalibration* = nullptr) const { return {}; }
    virtual RationalFunction scaling(ICalibration* = nullptr) const { return {}; }
    virtual Var resolution(const Var&, const Dimensions&, ICalibration* = nullptr) const
    {
        return Var::fromUnsigned(1, Var::kU32);
    }
    virtual Var maximum(ICalibration* = nullptr) const { return {}; }
    virtual Var minimum(ICalibration* = nullptr) const { return {}; }
    virtual bool hasAttribute(const ulvo::String&) const { return false; }
    virtual ulvo::String attribute(const ulvo::String&) const { return {}; }
    virtual ulvo::String displayName(ICalibration* calibration = nullptr) const = 0;
    virtual ulvo::String name(ICalibration* calibration = nullptr) const { return displayName(calibration); }
    virtual void onCalibrationBound(ICalibration*) {}
    // The raw bytes as an unsigned integer of their byte count.
    virtual Var valueFromRaw(const EcuRaw& raw) const;
    // Throws std::domain_error "Invalid size for ulvocom::EcuRaw" above 8 bytes.
    virtual EcuRaw extractRaw(const Var& value) const;
    virtual void addressToIndices(std::int64_t address, Dimensions& out,
                                  ICalibration* calibration = nullptr) const;
    virtual void offsetToIndices(std::int64_t offset, std::uint32_t* out, std::uint32_t capacity,
                                 ICalibration* calibration = nullptr) const;
    virtual std::uint16_t elementPadding() const { return 0; }
    virtual bool hasStaticLayout() const { return false; }
    virtual std::uint32_t byteSize(ICalibration* calibration = nullptr) const;
    virtual bool isInRegion(ICalibration* calibration = nullptr) const;
    virtual bool isInUnsecurePage(ICalibration* calibration = nullptr) const;
    virtual bool isHidden() const { return false; }
    virtual int radixMode() const { return 0; }
    virtual Var gain() const { return Var::fromDouble(1.0); }
    virtual Var offset() const { return Var::fromDouble(0.0); }
    virtual ICalibration* currentCalibration() const { return nullptr; }
    virtual bool hasVariableSize(ICalibration* calibration = nullptr) const;
    virtual void viewRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const;
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

    bool isEnabled() const { return m_enabled; }
    std::uint64_t bitMask() const { return m_bitMask; }
    // The bit mask, or all ones without one.
    std::uint64_t effectiveMask() const { return m_effectiveMask; }
    // Sets the effective mask with it.
    virtual void setBitMask(std::uint64_t mask);
    // A strong reference that copies share; nothing here reads its target.
    ulvo::RefCountedGuardedObject* sharedObject() const { return m_sharedRef.get(); }
    void setSharedObject(ulvo::RefCountedGuardedObject* object) { m_sharedRef = object; }

protected:
    MetaObject() = default;
    // A copy has no guard of its own and shares the live target of the strong reference only.
    MetaObject(const MetaObject& other);
    MetaObject& operator=(const MetaObject&) = delete;

    // The calibration to work on: the given one, else the owner's current one.
    ICalibration* resolve(ICalibration* calibration) const
    {
        return calibration ? calibration : currentCalibration();
    }

private:
    std::uint64_t m_bitMask = 0;
    std::uint64_t m_effectiveMask = ~std::uint64_t{0};
    ulvo::RefCountedGuardedPtr<ulvo::RefCountedGuardedObject> m_sharedRef;
    mutable std::int32_t m_decimalsCache = -1;
    mutable std::int32_t m_decimalsStamp = -1;
    bool m_enabled = true;
};

} // namespace ulvocom
