#pragma once
// A definition item placed in ECU memory: its data reference, element padding, flag word, endian
// mode, bit mask and shift, profiles, default bytes, valid and view ranges, and the raw layout that
// turns raw ECU bytes into typed values and back.
#include "ulvocom_ortitem.h"

#include "ulvo_bitstring.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ulvocom
{

class EcuObject : public OrtItem
{
public:
    // Flag word bits.
    static constexpr std::uint32_t kFlagSigned = 0x01;
    static constexpr std::uint32_t kFlagReadOnly = 0x02;
    static constexpr std::uint32_t kFlagIgnoreInConversion = 0x04;
    static constexpr std::uint32_t kFlagHidden = 0x08;
    static constexpr std::uint32_t kFlagFloat = 0x10;
    static constexpr std::uint32_t kFlagDiscrete = 0x20;
    static constexpr std::uint32_t kFlagStaticLayout = 0x40;
    static constexpr std::uint32_t kFlagRegion = 0x80;

    // How raw bytes become a value: the byte order (entry i names the raw byte of value byte i),
    // the field mask, the sign bit and the shifts.
    struct RawLayout
    {
        std::array<std::uint8_t, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
        std::uint64_t fieldMask = ~std::uint64_t{0};
        std::uint64_t signBit = 0;
        std::uint8_t leftShift = 0;
        std::uint8_t rightShift = 0;
        // The order as one step: bytes as they are, or the first `count` reversed.
        enum class Order : std::uint8_t
        {
            Same,
            Reversed,
            Mapped
        } kind = Order::Same;
        std::uint8_t count = 8;
        // The value type the layout was made for.
        std::uint32_t type = 0;
    };

    // Address -1 and one byte unless a reference is given.
    explicit EcuObject(Ort* owner, const ulvo::String& name = {},
                       const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : OrtItem(owner, name), m_ref(ref)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    EcuObject* asEcuObject() override { return this; }
    std::uint32_t cellCount(ICalibration* calibration = nullptr) const override;
    bool isWritable(ICalibration* calibration = nullptr) const override { return !isReadOnly(calibration); }
    MetaObject* dimension(std::uint32_t index, ICalibration* calibration = nullptr) const override
    {
        return axis(index, calibration);
    }
    // Without any calibration: state 7 and not set.
    Var readValue(const Dimensions& cell, std::uint8_t* state,
                  ICalibration* calibration = nullptr) const override;
    Var readLoadedValue(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    // Refuses cells outside the item and writes the bits of the bit mask only.
    bool writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state,
                    ICalibration* calibration = nullptr) override;
    Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                ICalibration* calibration = nullptr) const override;
    Var toReal(const Var&, const Dimensions&, ICalibration* = nullptr) const override { return {}; }
    void toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                ICalibration* calibration = nullptr) const override;
    Var fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                 ICalibration* calibration = nullptr) const override;
    void rawRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    void range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
               ICalibration* calibration = nullptr) const override;
    std::uint32_t dependencyCount(ICalibration* calibration = nullptr) const override = 0;
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override = 0;
    // The invalid reference (address -1) for a cell outside the item.
    EcuDataRef elementDataRef(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* calibration = nullptr) const override;
    bool isBoolean(ICalibration* calibration = nullptr) const override;
    bool isReadOnly(ICalibration* = nullptr) const override { return (m_flags & kFlagReadOnly) != 0; }
    bool isSigned(ICalibration* = nullptr) const override { return (m_flags & kFlagSigned) != 0; }
    bool isIgnoredInConversion() const override { return (m_flags & kFlagIgnoreInConversion) != 0; }
    Enumeration* enumeration(ICalibration* calibration = nullptr) const override;
    // The first region holding the item's address.
    Region* region(ICalibration* calibration = nullptr) const override;
    void onCalibrationBound(ICalibration* calibration) override;
    Var valueFromRaw(const EcuRaw& raw) const override;
    EcuRaw extractRaw(const Var& value) const override;
    void addressToIndices(std::int64_t address, Dimensions& out,
                          ICalibration* calibration = nullptr) const override;
    void offsetToIndices(std::int64_t offset, std::uint32_t* out, std::uint32_t capacity,
                         ICalibration* calibration = nullptr) const override;
    std::uint16_t elementPadding() const override { return m_padding; }
    bool hasStaticLayout() const override { return (m_flags & kFlagStaticLayout) != 0; }
    std::uint32_t byteSize(ICalibration* calibration = nullptr) const override;
    bool isHidden() const override { return (m_flags & kFlagHidden) != 0; }
    void viewRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    bool isInProfiles(const std::vector<std::int32_t>& profiles) const override;
    void setBitMask(std::uint64_t mask) override;
    // The "bool" attribute decides the value type.
    void attributesChanged() override;

    virtual bool conflictsWith(const EcuObject& other) const;
    virtual bool sharesMemoryWith(const EcuObject& other) const { return &other != this && overlaps(other); }
    virtual std::int32_t enumerationIndex() const { return -1; }
    virtual MetaObject* axis(std::uint32_t, ICalibration* = nullptr) const { return nullptr; }

    // The layout as the value type, endian mode, mask and shift give it, made on first use.
    const RawLayout& layout() const { return m_layoutReady ? m_layout : makeLayout(); }
    // The first element's reference with the whole item's byte size.
    EcuDataRef dataRef() const;
    // The element reference as stored.
    const EcuDataRef& storedDataRef() const { return m_ref; }
    // Inline like the other plain setters: a definition's reader sets these for every item.
    void setDataRef(const EcuDataRef& ref)
    {
        m_ref = ref;
        clearDerived();
    }
    void setElementPadding(std::uint16_t padding) { m_padding = padding; }
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags)
    {
        m_flags = flags;
        clearDerived();
    }
    void setSigned(bool isSigned);
    // Its own mode, else its region's, else the definition's default (1 or 2).
    std::uint32_t endianMode() const;
    std::uint32_t ownEndianMode() const { return m_endianMode; }
    void setEndianMode(std::uint32_t mode);
    std::int16_t bitShift() const { return m_bitShift; }
    void setBitShift(std::int16_t shift);
    const std::vector<std::int32_t>& profiles() const { return m_extras ? m_extras->profiles : kNoProfiles; }
    void setProfiles(std::vector<std::int32_t> profiles)
    {
        if (m_extras || !profiles.empty())
            extras().profiles = std::move(profiles);
    }
    void renumberProfile(std::int32_t from, std::int32_t to);
    const std::vector<std::uint8_t>& defaultBytes() const { return m_extras ? m_extras->defaults : kNoBytes; }
    void setDefaultBytes(std::vector<std::uint8_t> bytes)
    {
        if (m_extras || !bytes.empty())
            extras().defaults = std::move(bytes);
    }
    // Element i of the default bytes: all of them when they hold one element or less, empty past
    // their end; std::domain_error "Invalid size for ulvocom::EcuRaw" above 8 bytes.
    EcuRaw defaultElement(std::uint32_t index) const;
    void setValidRange(const Var& minimum, const Var& maximum);
    // The valid range as stored; either end may be unset.
    void validRangeBounds(Var* minimum, Var* maximum) const
    {
        if (minimum)
            *minimum = m_validMinimum;
        if (maximum)
            *maximum = m_validMaximum;
    }
    void setViewRange(const Var& minimum, const Var& maximum);
    bool hasViewRange() const
    {
        return m_extras && m_extras->viewMinimum.type() != 0 && m_extras->viewMaximum.type() != 0;
    }
    void viewRangeBounds(Var* minimum, Var* maximum) const;
    std::uint32_t indexMode() const { return m_indexMode; }
    void setIndexMode(std::uint32_t mode) { m_indexMode = mode; }
    // The raw bytes that the bit mask covers; empty without a bit mask.
    const EcuRaw& rawMask() const;

    bool allowsLerpConversion() const { return hasAttribute(L"convert_lerp"); }
    bool allowsStaticConversion() const { return hasAttribute(L"convert_static"); }
    bool allowsRawConversion() const { return hasAttribute(L"convert_raw"); }
    Var rawMinimum(ICalibration* calibration = nullptr) const;
    Var rawMaximum(ICalibration* calibration = nullptr) const;
    Var realOfRawMinimum() const { return toReal(rawMinimum(), {}, nullptr); }
    Var realOfRawMaximum() const { return toReal(rawMaximum(), {}, nullptr); }
    // Clamped to the value type's limits (not for doubles) and converted to it.
    Var toRawType(const Var& value) const;
    // Under the field mask, sign-extended from the layout's sign bit.
    Var applyMask(const Var& raw) const;
    std::uint64_t valueFieldMask() const { return valueAndSignMasks().first; }
    std::uint64_t signBitMask() const { return valueAndSignMasks().second; }
    std::pair<std::uint64_t, std::uint64_t> valueAndSignMasks() const
    {
        return m_layoutReady ? std::pair{m_layout.fieldMask, m_layout.signBit} : fieldMasks();
    }

    bool overlaps(const EcuObject& other) const;
    // Whether the item uses a byte of `ref` on the same page; bytes its bit mask leaves out do
    // not count.
    bool overlapsRange(const EcuDataRef& ref) const;
    bool coversAnyByte(const EcuDataRef& ref) const { return overlapsRange(ref); }
    // The other items of the definition at this item's memory, found once.
    const std::vector<const EcuObject*>& sharingItems() const;
    void writeDefaults(ICalibration* calibration = nullptr);
    // Every item of the calibration's definition that lies in memory.
    static void writeAllDefaults(ICalibration& calibration);

    // The real range of the whole item, and the view range when the definition gives one.
    std::pair<Var, Var> valueRange() const;
    std::pair<Var, Var> displayRange() const;
    Var minimumValue() const { return valueRange().first; }
    Var maximumValue() const { return valueRange().second; }
    // The item's enumeration as a text table matching exact values, when it has one.
    std::optional<ulvo::BitString> enumerationBitStrings() const;

protected:
    EcuObject(const EcuObject& other);

    // The per-axis sizes the memory layout uses, and the offset of a cell (-1 outside).
    Dimensions layoutSizes(ICalibration* calibration) const;
    std::int64_t cellOffset(const Dimensions& cell, ICalibration* calibration) const;

private:
    const RawLayout& makeLayout() const;
    // The field mask and sign bit alone: a conversion needs no byte order, and a layout made
    // during loading would be made again once the regions are known.
    std::pair<std::uint64_t, std::uint64_t> fieldMasks() const;
    // layoutSizes, kept while the calibration, its change counter and the definition's change
    // count stay: axis sizes follow only those (or attributesChanged).
    Dimensions stampedLayoutSizes(ICalibration* calibration) const;
    // What most items leave empty or unset: kept apart and made when first set, so that a
    // definition of many items stays small.
    struct Extras
    {
        std::vector<std::int32_t> profiles;
        std::vector<std::uint8_t> defaults;
        Var viewMinimum;
        Var viewMaximum;
    };
    struct SizesCache
    {
        Dimensions sizes;
        // Weak, so that a new calibration at a freed one's address is not taken for it.
        ulvo::GuardedPtr<ICalibration> calibration;
        std::uint32_t revision = 0;
        std::uint32_t generation = 0;
    };
    Extras& extras();
    static const std::vector<std::int32_t> kNoProfiles;
    static const std::vector<std::uint8_t> kNoBytes;

    void clearDerived()
    {
        m_valueType = 0;
        m_layoutReady = false;
        m_sizesReady = false;
    }

    EcuDataRef m_ref;
    std::uint16_t m_padding = 0;
    std::uint32_t m_flags = 0;
    std::uint32_t m_endianMode = 0;
    std::int16_t m_bitShift = 0;
    std::unique_ptr<Extras> m_extras;
    Var m_validMinimum;
    Var m_validMaximum;
    mutable std::uint32_t m_valueType = 0;
    mutable RawLayout m_layout;
    mutable bool m_layoutReady = false;
    mutable EcuRaw m_rawMask;
    // Made on first use: items never read keep none.
    mutable std::unique_ptr<SizesCache> m_sizes;
    mutable bool m_sizesReady = false;
    std::uint32_t m_indexMode = 1;
    // Made when first asked for: few items are ever asked.
    mutable std::unique_ptr<std::vector<const EcuObject*>> m_sharing;
};

} // namespace ulvocom
