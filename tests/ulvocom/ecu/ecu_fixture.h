#pragma once
// A definition built in code for the item tests: items in memory of a chosen kind, and a
// calibration over a byte image that reports its changes as every calibration must.
#include "ulvocom_enumeration.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"
#include "ulvocom_userscalar.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace ecutest
{

using ulvocom::Dimensions;
using ulvocom::EcuDataRef;
using ulvocom::EcuRaw;
using ulvocom::Var;

// An item in memory whose kind, axes and enumeration a test chooses; its reals are its raws as
// doubles.
class TestItem : public ulvocom::EcuObject
{
public:
    TestItem(ulvocom::Ort* owner, const wchar_t* name, const EcuDataRef& ref,
             int kind = ulvocom::ItemKind::kParameter)
        : EcuObject(owner, name, ref), m_kind(kind)
    {
    }
    std::unique_ptr<ulvocom::MetaObject> clone() const override { return std::make_unique<TestItem>(*this); }
    int kind() const override { return m_kind; }
    std::uint32_t dependencyCount(ulvocom::ICalibration* = nullptr) const override { return 1; }
    ulvocom::OrtItem* getDependency(int index, ulvocom::ICalibration* calibration = nullptr) const override
    {
        return OrtItem::getDependency(index, calibration);
    }
    Var toReal(const Var& raw, const Dimensions&, ulvocom::ICalibration* = nullptr) const override
    {
        return raw.type() == 0 ? raw : Var::fromDouble(raw.toDouble());
    }
    Var toRaw(const Var& real, const Dimensions&, ulvocom::ICalibration* = nullptr) const override
    {
        return real;
    }
    std::uint32_t dimensionCount(ulvocom::ICalibration* = nullptr) const override
    {
        return static_cast<std::uint32_t>(axes.size());
    }
    ulvocom::MetaObject* axis(std::uint32_t index, ulvocom::ICalibration* = nullptr) const override
    {
        return index < axes.size() ? axes[index].get() : nullptr;
    }
    std::int32_t enumerationIndex() const override { return enumeration; }
    // Axes of the given sizes.
    void setAxes(std::initializer_list<std::uint32_t> sizes);

    std::vector<std::shared_ptr<ulvocom::MetaObject>> axes;
    std::int32_t enumeration = -1;

private:
    int m_kind;
};

// An axis stand-in: a one-dimensional item of so many cells.
class TestAxis : public TestItem
{
public:
    explicit TestAxis(std::uint32_t cells) : TestItem(nullptr, L"axis", {}), m_cells(cells) {}
    std::unique_ptr<ulvocom::MetaObject> clone() const override { return std::make_unique<TestAxis>(*this); }
    std::uint32_t cellCount(ulvocom::ICalibration* = nullptr) const override { return m_cells; }

private:
    std::uint32_t m_cells;
};

inline void TestItem::setAxes(std::initializer_list<std::uint32_t> sizes)
{
    axes.clear();
    for (const std::uint32_t size : sizes)
        axes.push_back(std::make_shared<TestAxis>(size));
    attributesChanged();
}

// A calibration over a byte image; bytes past the image read as 0.
class FakeCalibration final : public ulvocom::ICalibration
{
public:
    FakeCalibration(ulvocom::Ort* definition, std::size_t size) : image(size, 0), m_definition(definition) {}

    ulvocom::Ort* definition() const override { return m_definition; }
    void announceAllChanged() override {}
    int saveToFile(const ulvo::String&, std::uint32_t) override { return 0; }
    int saveToBuffer(std::vector<std::uint8_t>&, std::uint32_t) override { return 0; }
    EcuRaw readRaw(const EcuDataRef& ref, std::uint8_t* flag = nullptr) override
    {
        if (flag)
            *flag = 0;
        return peekRaw(ref);
    }
    EcuRaw peekRaw(const EcuDataRef& ref) override
    {
        EcuRaw raw(ref.byteCount);
        const std::uint64_t start = ref.start();
        if constexpr (std::endian::native == std::endian::little)
            if (start <= image.size() && image.size() - start >= 8)
            {
                // One 8-byte word, not a byte walk: bytes stored one by one stall the 8-byte load
                // that reads them.
                std::uint64_t word = 0;
                std::memcpy(&word, image.data() + start, 8);
                if (raw.count < 8)
                    word &= (std::uint64_t{1} << (8 * raw.count)) - 1;
                std::memcpy(raw.bytes.data(), &word, 8);
                return raw;
            }
        for (std::uint32_t i = 0; i < raw.count; ++i)
            raw.bytes[i] = byteAt(start + i);
        return raw;
    }
    bool writeRawMasked(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask, std::uint8_t,
                        std::uint32_t) override
    {
        bool changed = false;
        for (std::uint32_t i = 0; i < raw.count; ++i)
        {
            const std::uint64_t at = ref.start() + i;
            if (at >= image.size())
                return false;
            const std::uint8_t bits = mask.count == 0 ? 0xFF : mask.bytes[i];
            const auto next = static_cast<std::uint8_t>((image[at] & ~bits) | (raw.bytes[i] & bits));
            changed = changed || next != image[at];
            image[at] = next;
        }
        if (changed)
            noteChanged({EcuDataRef{ref.address, raw.count, ref.page}});
        return true;
    }
    void beginChange() override { openChangeGroup(); }
    void endChange() override { closeChangeGroup(); }
    void updateChecksums() override {}
    bool readBytes(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                   std::vector<std::uint8_t>& flags) override
    {
        bytes.assign(ref.byteCount, 0);
        flags.assign(ref.byteCount, 0);
        for (std::uint32_t i = 0; i < ref.byteCount; ++i)
            bytes[i] = byteAt(ref.start() + i);
        return ref.end() <= image.size();
    }
    bool writeBytes(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t,
                    std::uint32_t) override
    {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(ref.start()));
        noteChanged({ref});
        return true;
    }
    bool writeBytesWithFlags(const EcuDataRef&, const std::vector<std::uint8_t>&,
                             const std::vector<std::uint8_t>&, std::uint32_t) override
    {
        return false;
    }
    ulvo::String name() const override { return L"fake"; }
    void setName(const ulvo::String&) override {}
    void clearList(std::vector<const ulvocom::EcuObject*>& items) override { items.clear(); }
    // Learned cells: the value, its weight and its state.
    bool getLogMapEntry(const ulvocom::LogMap& map, int row, int column, std::int32_t& first,
                        std::int32_t& second, std::uint8_t& flag) override
    {
        const auto found = learned.find({&map, row, column});
        if (found == learned.end())
            return false;
        std::tie(first, second, flag) = found->second;
        return true;
    }
    bool getLogMapTarget(const ulvocom::LogMap& map, int row, int column, Var& target) override
    {
        const auto found = targets.find({&map, row, column});
        if (found == targets.end())
            return false;
        target = found->second;
        return true;
    }
    bool getLogMapAux(const ulvocom::LogMap&, int, int, std::int32_t&) override { return false; }
    bool setLogMapEntry(const ulvocom::LogMap& map, int row, int column, std::int32_t first,
                        std::int32_t second, std::uint8_t flag) override
    {
        learned[{&map, row, column}] = {first, second, flag};
        return true;
    }
    bool setLogMapTarget(const ulvocom::LogMap& map, int row, int column, const Var& target) override
    {
        targets[{&map, row, column}] = target;
        return true;
    }
    bool setLogMapAux(const ulvocom::LogMap&, int, int, std::int32_t) override { return false; }
    void fill(std::uint8_t byte) override { std::fill(image.begin(), image.end(), byte); }
    ulvo::GuardedObject* auxiliaryData() override { return nullptr; }
    ulvo::String description() const override { return m_description; }
    void setDescription(const ulvo::String& text) override
    {
        if (text != m_description)
        {
            m_description = text;
            reportTextChange();
        }
    }
    ulvo::String property(const ulvo::String&) const override { return {}; }
    std::pair<ulvo::String, ulvo::String> propertyAt(int) const override { return {}; }
    ulvo::String propertyValueAt(int) const override { return {}; }
    int propertyCount() const override { return 0; }
    void setProperty(const ulvo::String&, const ulvo::String&) override {}
    void removeProperty(const ulvo::String&) override {}
    void clearProperties() override {}
    bool setFileName(const ulvo::String&) override { return false; }
    ulvo::String fileName() const override { return {}; }
    void applyLogMapSettings() override {}
    bool checksumsValid() override { return true; }
    void noteChanged(const ulvocom::ChangeDetail& change) override { collectChange(change); }
    bool computeChecksum(int, std::uint32_t&) override { return false; }
    EcuRaw peekRawWithFlags(const EcuDataRef& ref, std::uint8_t* flag) override
    {
        if (flag)
            *flag = 0;
        return peekRaw(ref);
    }
    std::string contentHash() override { return {}; }
    ulvocom::SwitchModel* switchModel() override { return nullptr; }
    ulvocom::PwmPinModel* pwmPinModel() override { return nullptr; }
    ulvocom::OutPinModel* outPinModel() override { return nullptr; }
    ulvocom::A2DPinModel* a2dPinModel() override { return nullptr; }
    ulvocom::ExtensionRuntime* extensionRuntime() override { return nullptr; }
    const std::string* systemConstant(const std::string&) const override { return nullptr; }
    const std::unordered_map<std::string, std::string>& systemConstants() const override
    {
        return m_constants;
    }

    void setBytes(std::size_t at, std::initializer_list<std::uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    }

    std::vector<std::uint8_t> image;
    using Cell = std::tuple<const ulvocom::LogMap*, int, int>;
    std::map<Cell, std::tuple<std::int32_t, std::int32_t, std::uint8_t>> learned;
    std::map<Cell, Var> targets;

private:
    std::uint8_t byteAt(std::uint64_t at) const { return at < image.size() ? image[at] : 0; }

    ulvocom::Ort* m_definition;
    ulvo::String m_description;
    std::unordered_map<std::string, std::string> m_constants;
};

// A definition with one region over 0x000-0x0FF and a calibration of 0x200 bytes bound to it.
struct Definition
{
    Definition()
    {
        ort->addRegion({EcuDataRef{0, 0x100, 0}, 0});
        ort->setCurrentCalibration(calibration.get());
    }

    template<class T, class... A>
    T& add(A&&... arguments)
    {
        return static_cast<T&>(ort->addItem(std::make_unique<T>(ort.get(), std::forward<A>(arguments)...)));
    }

    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::ICalibrationPtr calibration{new FakeCalibration(ort.get(), 0x200)};
    FakeCalibration& image() { return static_cast<FakeCalibration&>(*calibration); }
};

} // namespace ecutest
