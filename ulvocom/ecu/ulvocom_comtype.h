#pragma once
// The value-carrying item of a definition: how its raw ECU value becomes an engineering value and
// a text and back (a gain and offset with an optional divisor, a reciprocal, a breakpoint table,
// the scaling of another item), its units, display format, limits and links to an enumeration
// and a user scalar, and the kept conversion routines that make whole tables cheap to convert.
#include "ulvocom_conversion.h"
#include "ulvocom_ecucomcode.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_ecuraw.h"
#include "ulvocom_numberformat.h"
#include "ulvocom_pinfilters.h"

#include "ulvo_guarded.h"
#include "ulvo_refcount.h"

#include <memory>

namespace ulvo
{
class Archive;
}

namespace ulvocom
{

class OrtArchive;

// The object a com code addresses: the first of the definition's objects at its address, and
// whether the code names that object's own address.
struct ComCodeTarget
{
    const EcuObject* object = nullptr;
    bool exact = false;
};
// With a kind, the first object of that kind.
ComCodeTarget resolveComCode(const EcuComCode& code, const Ort* definition, ICalibration* calibration,
                             int kind = -1);

// The fields of an oldest (V2.00) definition record that a value item is filled from.
struct LegacyComTypeRecord
{
    float gain = 1.0f;
    float offset = 0.0f;
    bool bitMaskFlag = false;
    bool isReal = false;
    std::int16_t radixMode = 0;
    std::uint64_t bitMask = 0;
    double maximum = 1.0;
    double minimum = 0.0;
    bool isReciprocal = false;
    bool isComCode = false;
    std::int32_t address = EcuDataRef::kNoAddress;
    bool isSigned = false;
    bool isReadOnly = false;
    // The record's fixed texts: 20-byte name, 5-byte units, 12-byte format.
    ulvo::String name;
    ulvo::String units;
    ulvo::String format;
    std::int16_t userScalarIndex = -1;
    std::int16_t enumerationIndex = -1;
};

// What a copy of a value item must not take over as it is: its display format is duplicated,
// the rest starts empty.
class ComTypeSpecialCopyData
{
protected:
    ComTypeSpecialCopyData() = default;
    ComTypeSpecialCopyData(const ComTypeSpecialCopyData& other) : m_picture(other.m_picture) {}
    ComTypeSpecialCopyData& operator=(const ComTypeSpecialCopyData&) = delete;
    ~ComTypeSpecialCopyData() = default;

    FormaterMixin m_picture;
    mutable const Region* m_region = nullptr;
    mutable ulvo::GuardedPtr<UserScalar> m_userScalarOverride;
    mutable ulvo::GuardedPtr<UserScalar> m_userScalarCache;
    mutable RawToRealFn m_rawToReal = nullptr;
    mutable RealToRawFn m_realToRaw = nullptr;
    mutable RawToRealBlockFn m_rawToRealBlock = nullptr;
};

class ComType : public EcuObject, public ComTypeSpecialCopyData
{
public:
    using RawToRealFn = ulvocom::RawToRealFn;
    using RealToRawFn = ulvocom::RealToRawFn;

    explicit ComType(Ort* owner, const ulvo::String& name = {},
                     const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : EcuObject(owner, name, ref)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    ComType* asComType() override { return this; }
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 0; }
    Var toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration = nullptr) const override
    {
        return rawToReal(raw, cell, calibration);
    }
    Var toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration = nullptr) const override
    {
        return realToRaw(real, cell, calibration);
    }
    void toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                ICalibration* calibration = nullptr) const override;
    Var fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                 ICalibration* calibration = nullptr) const override;
    void range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
               ICalibration* calibration = nullptr) const override;
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 3; }
    // 0 naming Option, 1 user scalar, 2 enumeration; std::out_of_range "ComType::getDependency"
    // past the list.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    void setUserScalarOverride(UserScalar* scalar) override;
    UserScalar* userScalarOverride() const override { return m_userScalarOverride.get(); }
    ulvo::units::UnitID displayUnits(ICalibration* calibration = nullptr) const override;
    ulvo::units::UnitID units() const override;
    void realToText(ulvo::String& out, const Var& real, const Dimensions& cell, int precision,
                    ICalibration* calibration = nullptr) const override;
    int decimals(ICalibration* calibration = nullptr) const override;
    void widestText(ulvo::String& out, int precision, ICalibration* calibration = nullptr) const override;
    ulvo::String formatText(ICalibration* calibration = nullptr) const override;
    bool isComCode(ICalibration* = nullptr) const override { return m_isComCodeValue; }
    bool hasNoEnumeration(ICalibration* = nullptr) const override { return m_enumerationIndex < 0; }
    bool scalesThroughAxisParameter(ICalibration* calibration = nullptr) const override
    {
        return usesAxisSourceScaling(calibration);
    }
    bool hasFixedLimits(ICalibration* calibration = nullptr) const override;
    bool isReal(ICalibration* calibration = nullptr) const override;
    bool isReciprocal(ICalibration* = nullptr) const override { return m_isReciprocal; }
    const FunctionTable* functionTable() const override { return m_table.get(); }
    UserScalar* userScalar(ICalibration* calibration = nullptr) const override;
    Var step(const Var& real, int steps, const Dimensions& cell,
             ICalibration* calibration = nullptr) const override;
    RationalFunction userScaling(ICalibration* calibration = nullptr) const override;
    RationalFunction scaling(ICalibration* calibration = nullptr) const override;
    Var resolution(const Var& raw, const Dimensions& cell,
                   ICalibration* calibration = nullptr) const override;
    Var maximum(ICalibration* calibration = nullptr) const override;
    Var minimum(ICalibration* calibration = nullptr) const override;
    int radixMode() const override { return m_radixMode; }
    // The linear gain: the multiplier without a divisor, else multiplier / divisor as a double.
    Var gain() const override;
    Var offset() const override { return m_offset; }
    void invalidateCaches() const override;
    // Pin answers are asked again after the attributes change.
    void attributesChanged() override;
    std::int32_t enumerationIndex() const override { return m_enumerationIndex; }
    // The item's default view range in engineering values, kept until the bounds or the caches
    // change.
    void viewRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    virtual void resolveLinks() { dropRoutines(); }
    // Engineering values through the item's axis source; only an inverse-lookup table has one.
    virtual bool usesAxisSourceScaling(ICalibration* = nullptr) const { return false; }
    virtual const ComType* axisSourceItem(ICalibration* = nullptr) const { return nullptr; }
    virtual void formatRaw(ulvo::String& out, const Var& raw, int precision,
                           ICalibration* calibration = nullptr) const;
    virtual void formatReal(ulvo::String& out, const Var& real, int precision,
                            ICalibration* calibration = nullptr) const;
    virtual std::int32_t renumberUserScalar(std::int32_t from, std::int32_t to);
    virtual std::int32_t renumberEnumeration(std::int32_t from, std::int32_t to);
    // The record forms of definition files, defined with those files.
    void writeOrt(OrtArchive& archive);
    void writeLegacyOrt(OrtArchive& archive);

    // Conversions of one value; the kept routines for the definition's current calibration,
    // the general path for any other.
    Var rawToReal(const Var& raw, const Dimensions& cell = {}, ICalibration* calibration = nullptr) const;
    Var realToRaw(const Var& real, const Dimensions& cell = {}, ICalibration* calibration = nullptr) const;
    // A run of raws of the item's value type: through the kept routine's loop for the current
    // calibration, value by value on the general path for any other.
    void rawToReal(const Var* raws, Var* reals, std::size_t count, const Dimensions& cell = {},
                   ICalibration* calibration = nullptr) const;
    // The routines kept for the current calibration, chosen when none are kept.
    RawToRealFn keptRawToReal() const;
    RawToRealBlockFn keptRawToRealBlock() const
    {
        keptRawToReal();
        return m_rawToRealBlock;
    }
    RealToRawFn keptRealToRaw() const;
    // Choose a routine from the item's scaling as it is now.
    RawToRealFn chooseRawToReal(ICalibration* calibration, bool maskInput) const;
    RealToRawFn chooseRealToRaw(ICalibration* calibration, bool withUserScalar) const;
    RawToRealFn compileRawToReal(ICalibration* calibration, bool maskInput) const
    {
        return chooseRawToReal(calibration, maskInput);
    }
    ScaleKind scaleKind(ICalibration* calibration = nullptr) const;
    bool keepsFraction(ICalibration* calibration = nullptr) const;
    // The live user scalar when it is enabled; null otherwise.
    const UserScalar* activeUserScalar(ICalibration* calibration) const;
    // The engineering range of two raws over every cell, and the extremes of the per-cell limits.
    void realRangeOverCells(const Var& rawLow, const Var& rawHigh, Dimensions& cell, std::uint32_t axisCount,
                            ICalibration* calibration, Var& low, Var& high) const;
    Var maxRealOverCells(Dimensions& cell, std::uint32_t axisCount, ICalibration* calibration) const;
    Var minRealOverCells(Dimensions& cell, std::uint32_t axisCount, ICalibration* calibration) const;
    // Without an active user scalar the limits are the same in every cell.
    bool scalingValid(ICalibration* calibration = nullptr) const;
    // The natural limits in a cell.
    Var naturalMinimum(const Dimensions& cell, ICalibration* calibration = nullptr) const;
    Var naturalMaximum(const Dimensions& cell, ICalibration* calibration = nullptr) const;
    void naturalLimits(const Dimensions& cell, ICalibration* calibration, Var& low, Var& high) const;
    // Decimals that show a step of the value: 0.05 and 0.25 give 2, 12 gives 0.
    static int autoDecimals(double step);
    // "x" moved by n steps, as the item's editors step values.
    Var adjustBy(const Var& real, int steps, ICalibration* calibration = nullptr) const
    {
        return step(real, steps, {}, calibration);
    }

    // Names that the other subsystems use for the landed kind-code table.
    static std::uint8_t mapKindCode(std::uint32_t type, bool byteOrderFlag = false)
    {
        return ulvocom::mapKindCode(type, byteOrderFlag);
    }
    static std::uint32_t typeCodeOfKind(std::uint8_t kind, bool* byteOrderFlag = nullptr)
    {
        return ulvocom::typeCodeOfKind(kind, byteOrderFlag);
    }
    static std::uint32_t typeForKindCode(std::uint8_t kind, bool* byteOrderFlag = nullptr)
    {
        return ulvocom::typeCodeOfKind(kind, byteOrderFlag);
    }

    // The raw of a com-code value taken as a code of the item's byte width.
    EcuComCode comCodeOf(const Var& raw) const;
    // The bytes of a com-code value written to the ECU: the reference's code at the width (a
    // 2-byte code with its top two bits set) through the layout's mask, shifts and byte order;
    // `valid` tells whether the code held the address. std::domain_error "Invalid size for
    // ulvocom::EcuRaw" above 8 bytes.
    static EcuRaw packComCode(const EcuDataRef& ref, std::uint32_t width, const RawLayout& layout,
                              bool* valid = nullptr);

    // Pin attributes: "swt_in", "pwm_sel", "a2d_in", "out_pin"; an empty value is false and a
    // value that is no truth value throws ulvo's conversion error.
    bool isSwitchInput(ICalibration* calibration = nullptr) const;
    bool isPwmSelect(ICalibration* calibration = nullptr) const;
    bool isA2dInput(ICalibration* calibration = nullptr) const;
    bool isOutputPin(ICalibration* calibration = nullptr) const;

    // Fills the item from an oldest definition record.
    void assignLegacy(const LegacyComTypeRecord& record);

    // While one is open the setters only store; the last one to close drops the kept routines and
    // caches and moves the definition's change count once for all of them.
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(ComType& item) : m_item(item) { ++item.m_openBatches; }
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        ComType& m_item;
    };

    // Setters store, then drop the kept routines and move the definition's change count.
    void setUnits(const ulvo::units::UnitID& units);
    // For a reader: the unit and quantity texts, no qualifier.
    void setUnitTexts(std::wstring_view unit, std::wstring_view quantity);
    std::wstring_view unitText() const { return m_unit; }
    std::wstring_view quantityText() const { return m_quantity; }
    void setMultiplier(const Var& multiplier);
    void setOffset(const Var& offset);
    void setDivisor(const Var& divisor);
    void setReciprocal(bool reciprocal);
    void setRealFlag(bool isReal);
    void setRadixMode(std::int16_t mode);
    void setComCodeValue(bool isComCode);
    void setBitMaskFlag(bool isBitField);
    // Null drops the table; the item shares it with its copies.
    void setFunctionTable(FunctionTable* table);
    void setUserScalarIndex(std::int32_t index);
    void setEnumerationIndex(std::int32_t index);
    void setFormatText(ulvo::String text);
    void setMaximum(const Var& value);
    void setMinimum(const Var& value);
    // The cached limits as a record holds them, unchecked: the record's reader settles them
    // against the scaling once every field is in (afterLoad).
    void setStoredLimits(const Var& minimum, const Var& maximum)
    {
        m_storedMinimum = minimum;
        m_storedMaximum = maximum;
    }
    // The fix-ups after a record was read.
    void afterLoad();

    const Var& multiplier() const { return m_gain; }
    const Var& divisor() const { return m_denominator; }
    double multiplierAsDouble() const { return m_gainAsDouble; }
    double offsetAsDouble() const { return m_offsetAsDouble; }
    // Multiplier and offset are integers, so that a linear scaling works on their payloads.
    bool hasIntegerCoefficients() const { return m_integerCoefficients; }
    bool isRealFlag() const { return m_isRealFlag; }
    bool isBitField() const { return m_bitMaskFlag; }
    bool hasUserScalar() const { return m_hasUserScalar; }
    std::int32_t userScalarIndex() const { return m_userScalarIndex; }
    const ulvo::String& ownFormatText() const { return m_formatText ? *m_formatText : kNoFormatText; }
    NumberFormat* picture() const { return m_picture.format(); }
    const Var& storedMaximum() const { return m_storedMaximum; }
    const Var& storedMinimum() const { return m_storedMinimum; }
    // Bytes of the raw value, 1 to 8.
    std::uint32_t rawSize() const { return storedDataRef().byteCount; }
    // The masks the routines read: byte width, value bits, sign bit.
    std::uint64_t inputMask() const { return m_inputMask; }
    std::uint64_t valueMask() const { return m_valueMask; }
    std::uint64_t signMask() const { return m_signMask; }
    // What a copy starts without.
    const Region* cachedRegion() const { return m_region; }
    bool hasKeptRoutines() const { return m_rawToReal != nullptr || m_realToRaw != nullptr; }
    bool hasBoundUserScalar() const { return m_userScalarCache.get() != nullptr; }

protected:
    ComType(const ComType& other);

    void dropRoutines() const
    {
        m_rawToReal = nullptr;
        m_realToRaw = nullptr;
        m_rawToRealBlock = nullptr;
    }
    // Drops the routines and the caches and moves the definition's change count.
    void scalingChanged();

private:
    ICalibration* keptContext(ICalibration* calibration) const;
    Var asValueType(const Var& raw, ICalibration* context) const;
    // Without kept routines: every raw through the general conversion.
    void generalRawToReal(const Var* raws, Var* reals, std::size_t count, const Dimensions& cell,
                          ICalibration* context) const;
    void prepareMasks() const;
    bool maskedInput(ICalibration* calibration) const;
    ValueClass valueClass(ICalibration* calibration) const;
    bool isIncreasing(ICalibration* calibration) const;
    Var enumerationAdapted(const Var& raw, ICalibration* calibration) const;
    Var reciprocalLimit(bool wantMaximum, ICalibration* calibration) const;
    void integerText(ulvo::String& out, const Var& real) const;
    bool comCodeText(ulvo::String& out, const Var& raw, ICalibration* calibration) const;
    Var comCodeFromText(const ulvo::String& text, bool* readable) const;
    bool pinAttribute(int which, const wchar_t* key) const;
    bool extensionSelects(int which) const;
    // The pin model that shows this option's values; none unless it selects a pin.
    const IPinNames* pinNamesFor(ICalibration* context) const;
    void assignUnits(std::wstring_view unit, std::wstring_view quantity, std::wstring_view qualifier);
    void storeNaturalLimits();
    static const ulvo::String kNoFormatText;

    // In the item store like the name: most items hold a unit, and a heap block for each
    // text would be taken and freed with every definition.
    StoreText m_unit;
    StoreText m_quantity;
    StoreText m_qualifier;
    Var m_gain = Var::fromDouble(1.0);
    Var m_offset = Var::fromDouble(0.0);
    Var m_denominator;
    double m_gainAsDouble = 1.0;
    double m_offsetAsDouble = 0.0;
    bool m_integerCoefficients = false;
    bool m_bitMaskFlag = false;
    bool m_isRealFlag = false;
    std::int16_t m_radixMode = 0;
    ulvo::RCPtr<FunctionTable> m_table;
    Var m_storedMaximum = Var::fromDouble(1.0);
    Var m_storedMinimum = Var::fromDouble(0.0);
    bool m_hasUserScalar = false;
    std::int16_t m_userScalarIndex = -1;
    std::int16_t m_enumerationIndex = -1;
    bool m_isReciprocal = false;
    bool m_isComCodeValue = false;
    bool m_hasPicture = false;
    // Held apart, as few items have one.
    std::unique_ptr<ulvo::String> m_formatText;
    bool m_hasFunctionTable = false;
    mutable Var m_minimumCache;
    mutable Var m_maximumCache;
    // The view range and the view keys it was worked out for, made on first use: most items of
    // a definition never show one.
    struct ViewRangeCache
    {
        Var keyMinimum;
        Var keyMaximum;
        Var minimum;
        Var maximum;
    };
    mutable std::unique_ptr<ViewRangeCache> m_viewCache;
    mutable std::uint64_t m_inputMask = ~std::uint64_t{0};
    mutable std::uint64_t m_valueMask = ~std::uint64_t{0};
    mutable std::uint64_t m_signMask = 0;
    mutable std::uint32_t m_routineStamp = 0;
    // The pin attribute answers: -1 not yet asked, else 0 or 1.
    mutable std::array<std::int32_t, 4> m_pinAnswers{-1, -1, -1, -1};
    std::uint16_t m_openBatches = 0;
    bool m_changePending = false;
};

} // namespace ulvocom
