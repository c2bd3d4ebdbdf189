#pragma once
// A named, reusable scaling that items refer to by index: a gain and an offset, fixed or driven by
// options, or a function table; then an optional base scalar and an optional unit conversion.
#include "ulvocom_ortitem.h"

#include "ulvo_exception.h"
#include "ulvo_refcount.h"

#include <vector>

namespace ulvocom
{

// "Cannot set a circular user scalar reference".
class RecursiveUserScalarException : public ulvo::NonFatalException
{
public:
    RecursiveUserScalarException();
};

class OrtArchive;

class UserScalar : public OrtItem
{
public:
    // Walks along bases stop after this many steps; a longer chain cannot be bound.
    static constexpr int kMaxChain = 255;

    // Disabled until its definition or a calibration enables it.
    explicit UserScalar(Ort* owner, const ulvo::String& name = {}) : OrtItem(owner, name)
    {
        MetaObject::setEnabled(false);
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override;
    UserScalar* asUserScalar() override { return this; }
    Var toReal(const Var& raw, const Dimensions&, ICalibration* calibration = nullptr) const override
    {
        return realFromRaw(raw, calibration);
    }
    Var toRaw(const Var& real, const Dimensions&, ICalibration* calibration = nullptr) const override
    {
        return rawFromReal(real, calibration);
    }
    Var fromText(const ulvo::String& text, const Dimensions&, bool* ok,
                 ICalibration* calibration = nullptr) const override;
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 5; }
    // 0 naming Option, 1 base, 2 gain option, 3 offset option, 4 units option; throws
    // std::out_of_range "UserScalar::getDependency" past 4.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    ulvo::units::UnitID displayUnits(ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* = nullptr) const override { return Var::kDouble; }
    ulvo::String formatText(ICalibration* = nullptr) const override { return m_formatText; }
    bool hasFixedLimits(ICalibration* = nullptr) const override { return m_hasFixedLimits; }
    bool isReal(ICalibration* calibration = nullptr) const override
    {
        return isRealAt(resolve(calibration), 0);
    }
    const FunctionTable* functionTable() const override { return m_hasTable ? m_table.get() : nullptr; }
    RationalFunction userScaling(ICalibration* calibration = nullptr) const override
    {
        return userScalingAt(resolve(calibration), 0);
    }
    bool isHidden() const override { return m_hidden; }
    void setEnabled(bool enabled) override;
    int kind() const override { return ItemKind::kUserScalar; }
    void invalidateCaches() const override;

    // base(own(x)), then the unit conversion; a disabled scalar passes values through.
    virtual Var realFromRaw(const Var& raw, ICalibration* calibration = nullptr) const
    {
        return realFromRawAt(raw, resolve(calibration), 0);
    }
    // The unit conversion undone, then the base's, then the own scaling's.
    virtual Var rawFromReal(const Var& real, ICalibration* calibration = nullptr) const
    {
        return rawFromRealAt(real, resolve(calibration), 0);
    }
    virtual bool isIncreasing(ICalibration* calibration = nullptr) const;

    // Takes over a record of the oldest format: enabled, no table, options or base, fixed limits.
    // The 37-byte record of 3.06 files, defined with those files.
    void writeOrtV306(OrtArchive& archive);
    void assign(const ulvo::String& name, const ulvo::String& units, double gain, double offset, bool isReal,
                bool hasTable);
    // The base chosen by the units option's text, else the one at the base index.
    UserScalar* baseScalar(ICalibration* calibration = nullptr) const;
    // Throws RecursiveUserScalarException, keeping the old index, for a cycle or a chain past 255.
    void setUserScalar(std::int32_t index);
    std::int32_t baseIndex() const { return m_baseIndex; }
    Option* gainOptionItem() const;
    Option* offsetOptionItem() const;
    Option* unitsOptionItem() const;
    // Effective gain and offset of the whole chain.
    LinearScale linearScaling(ICalibration* calibration = nullptr) const;

    const ulvo::units::UnitID& unitId() const { return m_units; }
    void setUnits(const ulvo::units::UnitID& units) { m_units = units; }
    void setUnitsText(const ulvo::String& text) { m_units.fromString(text); }
    const Var& fixedGain() const { return m_gain; }
    const Var& fixedOffset() const { return m_offset; }
    bool isRealFlag() const { return m_isRealFlag; }
    bool hasTable() const { return m_hasTable; }
    const ulvo::RCPtr<FunctionTable>& table() const { return m_table; }
    const Var& gainFactor() const { return m_gainFactor; }
    const Var& gainAddend() const { return m_gainAddend; }
    const Var& offsetFactor() const { return m_offsetFactor; }
    const Var& offsetAddend() const { return m_offsetAddend; }
    bool gainMultiplies() const { return m_gainMultiplies; }
    bool offsetMultiplies() const { return m_offsetMultiplies; }
    // Null drops the table.
    void setTable(FunctionTable* table);
    void setRealFlag(bool isReal);
    void setGain(const Var& gain);
    void setOffset(const Var& offset);
    void setGainFactor(const Var& factor);
    void setGainAddend(const Var& addend);
    void setOffsetFactor(const Var& factor);
    void setOffsetAddend(const Var& addend);
    void setGainMultiplies(bool multiplies);
    void setOffsetMultiplies(bool multiplies);
    std::int32_t gainOption() const { return m_gainOption; }
    std::int32_t offsetOption() const { return m_offsetOption; }
    std::int32_t unitsOption() const { return m_unitsOption; }
    bool hasGainOption() const { return m_gainOption != -1; }
    bool hasOffsetOption() const { return m_offsetOption != -1; }
    void setGainOption(std::int32_t index) { m_gainOption = index; }
    void setOffsetOption(std::int32_t index) { m_offsetOption = index; }
    void setUnitsOption(std::int32_t index) { m_unitsOption = index; }
    void setOptionDefaults(const Var& gainDefault, const Var& offsetDefault);
    void setFormatText(const ulvo::String& text) { m_formatText = text; }
    void setHasFixedLimits(bool fixed) { m_hasFixedLimits = fixed; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    // Not stored: the units values convert into, and those that stand for the chain's own.
    void setTargetUnits(const ulvo::units::UnitID& units) { m_targetUnits = units; }
    void setSourceUnits(const ulvo::units::UnitID& units) { m_sourceUnits = units; }
    void renumberOption(std::int32_t from, std::int32_t to);
    void renumberUserScalar(std::int32_t from, std::int32_t to);

protected:
    UserScalar(const UserScalar& other);

private:
    struct Scaling
    {
        Var gain;
        Var offset;
        bool converts = false;
        double unitScale = 1.0;
        double unitOffset = 0.0;
        // The base, kept with the scaling while no units option can change it.
        const UserScalar* base = nullptr;
        bool baseKnown = false;
        bool unitIsIdentity() const { return unitScale == 1.0 && unitOffset == 0.0; }
    };

    // One scalar's steps on a chain whose scalars all scale doubles by fixed numbers.
    struct ChainStep
    {
        double gain;
        double offset;
        double unitScale;
        double unitOffset;
    };

    // The walks along bases carry their depth, so that a dynamic base naming the scalar itself
    // or a cycle ends after kMaxChain steps, and the calibration resolved once at their start.
    UserScalar* baseAt(ICalibration* calibration, int depth) const;
    Var realFromRawAt(const Var& raw, ICalibration* calibration, int depth) const;
    Var rawFromRealAt(const Var& real, ICalibration* calibration, int depth) const;
    RationalFunction userScalingAt(ICalibration* calibration, int depth) const;
    LinearScale linearScalingAt(ICalibration* calibration, int depth) const;
    ulvo::units::UnitID displayUnitsAt(ICalibration* calibration, int depth) const;
    bool isRealAt(ICalibration* calibration, int depth) const;
    const Scaling& ensureScaling(ICalibration* calibration, int depth) const;
    // The chain from this scalar as plain steps, or null where a scalar on it needs the typed
    // walk (a table, a units option, a number that is not a double).
    const std::vector<ChainStep>* plainChain(ICalibration* calibration) const;
    Var optionValue(std::int32_t index, const Var& fallback, double missing, ICalibration* calibration) const;
    Var drivenValue(std::int32_t option, const Var& fixed, const Var& factor, const Var& addend,
                    bool multiplies, const Var& optionDefault, double missing,
                    ICalibration* calibration) const;
    OrtItem* optionAt(std::int32_t index) const;
    void changed();

    ulvo::units::UnitID m_units;
    Var m_gain = Var::fromSigned(1, Var::kI32);
    Var m_offset = Var::fromSigned(0, Var::kI32);
    bool m_isRealFlag = false;
    bool m_hasTable = false;
    ulvo::RCPtr<FunctionTable> m_table;
    std::int32_t m_gainOption = -1;
    std::int32_t m_offsetOption = -1;
    Var m_gainFactor = Var::fromSigned(1, Var::kI32);
    Var m_gainAddend = Var::fromSigned(0, Var::kI32);
    Var m_offsetFactor = Var::fromSigned(1, Var::kI32);
    Var m_offsetAddend = Var::fromSigned(0, Var::kI32);
    bool m_gainMultiplies = true;
    bool m_offsetMultiplies = true;
    Var m_gainOptionDefault = Var::fromSigned(1, Var::kI32);
    Var m_offsetOptionDefault = Var::fromSigned(0, Var::kI32);
    ulvo::String m_formatText;
    std::int32_t m_baseIndex = -1;
    bool m_hasFixedLimits = true;
    bool m_hidden = false;
    std::int32_t m_unitsOption = -1;
    ulvo::units::UnitID m_targetUnits;
    ulvo::units::UnitID m_sourceUnits;
    mutable UserScalar* m_dynamicBase = nullptr;
    mutable Var m_dynamicKey;
    mutable Scaling m_scaling;
    // Kept under the same stamp as the scaling: every scalar on the chain is in the same
    // definition, whose count moves with each of their changes.
    mutable std::vector<ChainStep> m_chain;
    mutable bool m_chainKnown = false;
    mutable bool m_chainPlain = false;
};

} // namespace ulvocom
