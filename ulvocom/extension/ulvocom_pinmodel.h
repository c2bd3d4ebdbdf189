#pragma once
// Read-only models of an ECU's input and output resources, one row per resource number: which
// definition item stands for it, what in the calibration uses it, its pin's pull-up and the
// connector pin that carries it. A calibration makes each on first use.
#include "ulvocom_pinusage.h"

#include "ulvo_guarded.h"
#include "ulvo_model.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ulvocom
{

class ICalibration;
class MetaObject;
class Option;

class PinModel : public ulvo::Model, public IPinNames
{
public:
    // Item model roles.
    static constexpr int kDisplayRole = 5;
    static constexpr int kToolTipRole = 6;
    static constexpr int kTextColourRole = 15;
    static constexpr int kBackgroundRole = 16;

    struct Row
    {
        Row() = default;
        Row(std::int32_t n, const ulvo::String& text) : number(n), name(text), label(text) {}
        Row(std::int32_t n, const ulvo::String& rowName, const ulvo::String& rowLabel)
            : number(n), name(rowName), label(rowLabel)
        {
        }
        Row(std::int32_t n, const ulvo::String& rowName, const ulvo::String& rowLabel, std::uint64_t mask)
            : number(n), name(rowName), label(rowLabel), itemMask(mask)
        {
        }

        std::int32_t number = 0;
        ulvo::String name;
        ulvo::String label;
        std::uint64_t itemMask = 0;
        const MetaObject* item = nullptr;
        std::uint64_t bitMask = 0;
        ulvo::String stateText;
        const Option* outPwmOption = nullptr;
        PinUsage usage;
        ulvo::String pinId;
        ulvo::String shortResources;
        ulvo::String longResources;
    };
    using Pin = Row;

    ~PinModel() override;

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    bool roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const override;

    virtual bool canInvert(std::int32_t number) const { return number != 0; }
    bool isInverted(std::int32_t number) const { return number < 0 && canInvert(number); }
    virtual void rebuild() = 0;

    // Fills a row's usage report first when it is not computed.
    const Row* rowAt(int index) const;
    ulvo::String nameForValue(std::int32_t number) const override;
    std::int32_t valueForName(const ulvo::String& text) const override;
    // Clears every usage report once until a row is read again.
    void resetUsage();

    std::int32_t lowestNumber() const { return m_lowest; }
    std::int32_t highestNumber() const { return m_highest; }

protected:
    explicit PinModel(ICalibration* calibration);
    virtual const wchar_t* firstHeader() const = 0;
    virtual void fillRow(Row& row) const = 0;

    ICalibration* calibration() const { return m_calibration.get(); }
    const ZorAzaExtension* extension() const;
    void clearRows();
    void indexRows(bool withNegatives);
    // The pin texts and the report of a row carried by `pin`, or by a pin made of the number alone.
    void fillFrom(Row& row, const ZorAzaExtension::Pin* pin, const ZorAzaExtension::Pin& standIn,
                  const ulvo::String& suffix = {}) const;

    mutable std::vector<Row> m_rows;
    std::unordered_map<std::int32_t, Row*> m_index;
    std::int32_t m_lowest = -128;
    std::int32_t m_highest = 127;

private:
    bool validIndex(const ulvo::ModelIndex& index) const;

    ulvo::GuardedPtr<ICalibration> m_calibration;
    mutable bool m_resetDone = false;
};

class A2DPinModel : public PinModel
{
public:
    explicit A2DPinModel(ICalibration* calibration);
    bool canInvert(std::int32_t) const override { return false; }
    void rebuild() override;

protected:
    const wchar_t* firstHeader() const override { return L"Analog Channel"; }
    void fillRow(Row& row) const override;
};

class OutPinModel : public PinModel
{
public:
    explicit OutPinModel(ICalibration* calibration);
    void rebuild() override;

protected:
    const wchar_t* firstHeader() const override { return L"Output Pin"; }
    void fillRow(Row& row) const override;
};

class PwmPinModel : public PinModel
{
public:
    explicit PwmPinModel(ICalibration* calibration);
    void rebuild() override;

protected:
    const wchar_t* firstHeader() const override { return L"PWM Channel"; }
    void fillRow(Row& row) const override;
};

class SwitchModel : public PinModel
{
public:
    explicit SwitchModel(ICalibration* calibration);
    bool canInvert(std::int32_t number) const override { return number != 0 && number != -128; }
    void rebuild() override;

protected:
    const wchar_t* firstHeader() const override { return L"Switch"; }
    void fillRow(Row& row) const override;

private:
    void readGroups(const wchar_t* pattern);
};

} // namespace ulvocom
