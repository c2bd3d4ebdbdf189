#pragma once
// One axis of a table, map or data stream: where its breakpoints come from (stored points, a start
// and step that are fixed or read from options, a table chosen directly or by an option, a point
// count from an option), the channel that positions it, its units, user scalar and display format.
// Its cells are its breakpoints, so editors handle them like table cells.
#include "ulvocom_metaobject.h"
#include "ulvocom_numberformat.h"

#include "ulvo_guarded.h"

#include <memory>
#include <vector>

namespace ulvocom
{

// What the axis found last for its options' values; never copied.
class AxisLazyData
{
protected:
    // What an axis keeps of the items its Options name and of its display name: made on first
    // use, as most axes have neither.
    struct Caches
    {
        ulvo::String displayName;
        Var channelOptionKey;
        ulvo::GuardedPtr<OrtItem> channelItem;
        Var tableOptionKey;
        ulvo::GuardedPtr<OrtItem> tableItem;
    };

    AxisLazyData() = default;
    AxisLazyData(const AxisLazyData&) {}
    AxisLazyData& operator=(const AxisLazyData&) = delete;
    ~AxisLazyData() = default;

    Caches& caches() const
    {
        if (!m_caches)
            m_caches = std::make_unique<Caches>();
        return *m_caches;
    }
    void forgetChannelItem()
    {
        if (m_caches)
        {
            m_caches->channelItem = nullptr;
            m_caches->channelOptionKey = {};
        }
    }
    void forgetTableItem()
    {
        if (m_caches)
        {
            m_caches->tableItem = nullptr;
            m_caches->tableOptionKey = {};
        }
    }

private:
    mutable std::unique_ptr<Caches> m_caches;
};

class Axis : public MetaObject, public FormaterMixin, public AxisLazyData
{
public:
    // Flag bits, read as bits while kIndependent is set.
    static constexpr std::uint32_t kCountFromOption = 0x100;
    static constexpr std::uint32_t kStartFromOption = 0x200;
    static constexpr std::uint32_t kStepFromOption = 0x400;
    static constexpr std::uint32_t kTableDriven = 0x800;
    static constexpr std::uint32_t kIndependent = 0x1000;
    // The legacy codes while kIndependent is clear.
    static constexpr std::uint32_t kLegacyOptions = 1;
    static constexpr std::uint32_t kLegacyTable = 2;
    // The records keep point counts in 16 bits.
    static constexpr std::uint32_t kMaxPoints = 65535;

    explicit Axis(Ort* owner) : m_ort(owner) {}
    Axis(const Axis& other);

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Axis>(*this); }
    Axis* asAxis() override { return this; }
    ulvo::String text(int kind, ICalibration* calibration = nullptr) const override;
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 1; }
    std::uint32_t cellCount(ICalibration* calibration = nullptr) const override;
    bool isWritable(ICalibration* calibration = nullptr) const override;
    MetaObject* dimension(std::uint32_t, ICalibration* = nullptr) const override
    {
        return const_cast<Axis*>(this);
    }
    Var readValue(const Dimensions& cell, std::uint8_t* state,
                  ICalibration* calibration = nullptr) const override;
    Var readLoadedValue(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    bool writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state,
                    ICalibration* calibration = nullptr) override;
    Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                ICalibration* calibration = nullptr) const override;
    Var toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    Var toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    void toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                ICalibration* calibration = nullptr) const override;
    Var fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                 ICalibration* calibration = nullptr) const override;
    void rawRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    void range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
               ICalibration* calibration = nullptr) const override;
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 7; }
    // 0 source table or axis parameter, 1 user scalar, 2 count, 3 start, 4 step, 5 channel and
    // 6 table option; null past them.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    EcuDataRef elementDataRef(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    MetaObject* axisParameter(std::uint32_t axis, ICalibration* calibration = nullptr) const override;
    ulvo::units::UnitID displayUnits(ICalibration* calibration = nullptr) const override;
    ulvo::units::UnitID units() const override { return m_labels ? m_labels->units : ulvo::units::UnitID(); }
    std::uint32_t valueType(ICalibration* calibration = nullptr) const override;
    std::uint32_t realType(ICalibration* calibration = nullptr) const override;
    void realToText(ulvo::String& out, const Var& real, const Dimensions& cell, int precision,
                    ICalibration* calibration = nullptr) const override;
    int decimals(ICalibration* calibration = nullptr) const override;
    void widestText(ulvo::String& out, int precision, ICalibration* calibration = nullptr) const override;
    Ort* owner() const override { return m_ort; }
    bool isReal(ICalibration* calibration = nullptr) const override;
    UserScalar* userScalar(ICalibration* calibration = nullptr) const override;
    ulvo::String displayName(ICalibration* calibration = nullptr) const override;
    bool isInRegion(ICalibration* calibration = nullptr) const override;
    bool hasVariableSize(ICalibration* calibration = nullptr) const override;
    ICalibration* currentCalibration() const override;

    // The table whose values are the breakpoints; null unless the axis is table-driven.
    Table* sourceTable(ICalibration* calibration = nullptr) const;
    Table* tableFromOption(ICalibration* calibration = nullptr) const;
    OrtItem* parameterFromOption(ICalibration* calibration = nullptr) const;
    // The channel that positions the axis.
    OrtItem* axisParameterItem(ICalibration* calibration = nullptr) const;
    std::int32_t axisParameterIndex(ICalibration* calibration = nullptr) const;
    OrtItem* pointCountOption() const;
    OrtItem* startOption() const;
    OrtItem* stepOption() const;
    OrtItem* channelOptionItem() const;
    OrtItem* tableOptionItem() const;
    bool hasTableOption() const { return m_tableOption != -1; }
    bool hasChannelOption() const { return m_channelOption != -1; }

    bool isTableDriven() const;
    bool startFromOption() const;
    bool stepFromOption() const;
    bool countFromOption() const
    {
        return (m_flags & kIndependent) != 0 && (m_flags & kCountFromOption) != 0;
    }

    // Throw ulvo::Exception while an option gives the value.
    void setFixedStart(double start);
    void setFixedStep(double step);
    void setFixedOffset(double step) { setFixedStep(step); }
    Var fixedStart() const;
    Var fixedStep() const;
    Var fixedOffset() const { return fixedStep(); }
    // An option index while the flags take the value from an option, else a fixed number.
    void setStartValue(const Var& value);
    void setStepValue(const Var& value);
    // The option indexes while the flags say so.
    std::int32_t startOptionIndex() const { return static_cast<std::int32_t>(m_start); }
    std::int32_t stepOptionIndex() const { return static_cast<std::int32_t>(m_step); }

    void setOwner(Ort* owner) { m_ort = owner; }
    std::uint32_t pointCount() const { return m_pointCount; }
    void setPointCount(std::uint32_t count) { m_pointCount = count; }
    std::uint32_t maxPointCount() const { return m_maxPointCount; }
    void setMaxPointCount(std::uint32_t count) { m_maxPointCount = count; }
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t word2() const { return m_word2; }
    void setWord2(std::uint32_t word) { m_word2 = word; }
    std::int32_t sourceIndex() const { return m_sourceIndex; }
    void setSourceIndex(std::int32_t index) { m_sourceIndex = index; }
    std::int32_t userScalarIndex() const { return m_userScalarIndex; }
    void setUserScalarIndex(std::int32_t index) { m_userScalarIndex = index < 0 ? -1 : index; }
    void setUnits(const ulvo::units::UnitID& units);
    std::int32_t channelOption() const { return m_channelOption; }
    // Forgets the channel found for the old option.
    void setChannelOption(std::int32_t index);
    std::int32_t tableOption() const { return m_tableOption; }
    void setTableOption(std::int32_t index);
    const ulvo::String& formatterText() const { return m_labels ? m_labels->formatText : noText(); }
    // Rebuilds the display format from the text.
    void setFormatterText(const ulvo::String& text);
    const std::vector<Var>& points() const { return m_points; }
    void setPoints(std::vector<Var> points) { m_points = std::move(points); }

    void renumberOption(std::int32_t from, std::int32_t to);
    void renumberTable(std::int32_t from, std::int32_t to);
    void renumberParameter(std::int32_t from, std::int32_t to);
    void renumberUserScalar(std::int32_t from, std::int32_t to);

private:
    // The units and formatter text, kept apart and made when first set: most axes have neither.
    struct Labels
    {
        ulvo::units::UnitID units;
        ulvo::String formatText;
    };
    Labels& labels();
    static const ulvo::String& noText();
    OrtItem* itemAt(int kind, std::int32_t index) const;
    OrtItem* optionIfFlagged(bool flagged, std::int32_t index) const;
    const UserScalar* activeUserScalar(ICalibration* calibration) const;
    OrtItem* findByOptionText(OrtItem* option, int kind, Var& key, ulvo::GuardedPtr<OrtItem>& cache,
                              ICalibration* calibration) const;
    const MetaObject* forwardTarget(ICalibration* calibration) const;
    double fixedStepValue() const;

    Ort* m_ort = nullptr;
    std::uint32_t m_pointCount = 0;
    std::uint32_t m_maxPointCount = 0;
    std::uint32_t m_word2 = 0;
    std::uint32_t m_flags = 0;
    // A double's bits, or an option index in the low 32 bits.
    std::uint64_t m_start = 0;
    std::uint64_t m_step = 0x3FF0000000000000ull;
    std::int32_t m_sourceIndex = -1;
    std::int32_t m_userScalarIndex = -1;
    std::int32_t m_channelOption = -1;
    std::int32_t m_tableOption = -1;
    std::unique_ptr<Labels> m_labels;
    std::vector<Var> m_points;
};

// The breakpoints of an axis without stored points: point i = start + offset x i.
Var axisStart(const Axis& axis, ICalibration* calibration);
Var axisOffset(const Axis& axis, ICalibration* calibration);
inline Var axisStep(const Axis& axis, ICalibration* calibration)
{
    return axisOffset(axis, calibration);
}
Var axisPoint(const Axis& axis, std::uint32_t i, ICalibration* calibration);

} // namespace ulvocom
