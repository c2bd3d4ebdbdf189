#pragma once
// A definition built in code with an item of every kind, regions in two pages, aliases, old names
// and names that differ only in letter case, over a calibration image of 0x2000 bytes. The ECU
// tests of items, definition files and calibrations share it.
#include "ecu_fixture.h"
#include "ulvocom_category.h"
#include "ulvocom_datastream.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_logmaptarget.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include <memory>

namespace ecutest
{

struct OrtFixture
{
    // Page 0 region over 0x0000-0x0FFF with a 2-byte checksum, page 1 region over 0x0000-0x07FF.
    static constexpr std::uint32_t kPage0Size = 0x1000;
    static constexpr std::uint32_t kPage1Size = 0x800;

    OrtFixture()
    {
        ulvocom::Ort& o = *ort;
        o.setTypeText(L"FIXTURE");
        o.setVersionText(L"1.02");
        auto page0 = std::make_unique<ulvocom::Region>(&o, L"Calibration");
        page0->setSized({0, 1, 0}, kPage0Size, 2);
        o.addRegion(std::move(page0));
        auto page1 = std::make_unique<ulvocom::Region>(&o, L"Page One");
        page1->setSized({0, 1, 1}, kPage1Size, 1);
        o.addRegion(std::move(page1));

        for (std::uint32_t i = 0; i < ulvocom::Ort::kRegisterCount; ++i)
            o.ecuRegister(i).setDataRef({static_cast<std::int32_t>(0xF00 + i), 1, 0});
        o.logBuffer().setDataRef({0xF10, 4, 0});
        o.logBuffer().setBufferWord(8);
        for (std::uint32_t i = 0; i < ulvocom::Security::kCharCount; ++i)
            o.securityChar(i)->setDataRef({static_cast<std::int32_t>(0xF20 + i), 1, 0});
        o.security().setEnabled(true);
        o.fixedString(3).setDataRef({0xF30, 1, 0});
        o.fixedString(3).setLength(8);

        modes = &add<ulvocom::Enumeration>(L"Modes");
        modes->addEntry(Var(0, Var::kU8), L"Road");
        modes->addEntry(Var(1, Var::kU8), L"Race");
        boostMode = &place<ulvocom::Option>(L"Boost Mode", 0x100, Var::kU8);
        boostModeLower = &place<ulvocom::Option>(L"boost mode", 0x101, Var::kU8);
        speed = &place<ulvocom::Parameter>(L"Engine Speed", 0x200, Var::kU16);
        speed->setOldNames({L"RPM", L"Old Speed"});
        coolant = &place<ulvocom::Parameter>(L"Coolant", 0x202, Var::kU16);
        throttleLow = &place<ulvocom::Parameter>(L"Throttle Low", 0x204, Var::kU8);
        throttleLow->setBitMask(0x0F);
        throttleHigh = &place<ulvocom::Parameter>(L"Throttle High", 0x204, Var::kU8);
        throttleHigh->setBitMask(0xF0);
        wide = &place<ulvocom::Parameter>(L"Wide", 0x208, Var::kU32);
        pageOne = &place<ulvocom::Parameter>(L"Page One Speed", 0x200, Var::kU16, 1);
        coldStart = &place<ulvocom::Table>(L"Cold Start", 0x300, Var::kI16);
        coldStart->setPointCount(8);
        fuel = &place<ulvocom::Map>(L"Fuel", 0x400, Var::kU16);
        fuel->setXPointCount(4);
        fuel->setYPointCount(3);
        ignition = &place<ulvocom::Map>(L"Ignition", 0x420, Var::kU8);
        ignition->setOldNames({L"Spark"});
        ignition->setXPointCount(4);
        ignition->setYPointCount(3);
        boostTarget = &place<ulvocom::Map>(L"Boost Target", 0x440, Var::kU8);
        boostTarget->setXPointCount(4);
        boostTarget->setYPointCount(2);
        serial = &add<ulvocom::EcuString>(L"SERIAL_OEM", EcuDataRef{0x500, 1, 0}, 8);
        wideName = &add<ulvocom::EcuString>(L"Wide Name", EcuDataRef{0x510, 2, 0}, 4);
        o.setDataStream(std::make_unique<ulvocom::DataStream>(&o));
        lambda = &add<ulvocom::UserScalar>(L"Lambda Scale");
        sensors = &add<ulvocom::ParameterTable>(L"Sensors");
        race = &add<ulvocom::Profile>(L"Race");
        learn = &add<ulvocom::LogMap>(L"Fuel Learn");
        learn->setTargetMapIndex(0);
        learn->setParameterIndex(0);
        learn->setProperty(L"target_map", L"Ignition");
        engine = &add<ulvocom::Category>(L"Engine");
        o.setCalibration(calibration.get());
    }

    template<class T, class... A>
    T& add(A&&... arguments)
    {
        return static_cast<T&>(ort->addItem(std::make_unique<T>(ort.get(), std::forward<A>(arguments)...)));
    }

    // A value item of the raw type at an address of a page.
    template<class T>
    T& place(const wchar_t* name, std::int32_t address, std::uint32_t type, std::uint16_t page = 0)
    {
        T& item = add<T>(name, EcuDataRef{address, Var::sizeOf(type), page});
        item.setFlags(Var::isSigned(type) ? ulvocom::EcuObject::kFlagSigned : 0);
        return item;
    }

    FakeCalibration& image() { return static_cast<FakeCalibration&>(*calibration); }

    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::ICalibrationPtr calibration{new FakeCalibration(ort.get(), 0x2000)};
    ulvocom::Enumeration* modes = nullptr;
    ulvocom::Option* boostMode = nullptr;
    ulvocom::Option* boostModeLower = nullptr;
    ulvocom::Parameter* speed = nullptr;
    ulvocom::Parameter* coolant = nullptr;
    ulvocom::Parameter* throttleLow = nullptr;
    ulvocom::Parameter* throttleHigh = nullptr;
    ulvocom::Parameter* wide = nullptr;
    ulvocom::Parameter* pageOne = nullptr;
    ulvocom::Table* coldStart = nullptr;
    ulvocom::Map* fuel = nullptr;
    ulvocom::Map* ignition = nullptr;
    ulvocom::Map* boostTarget = nullptr;
    ulvocom::EcuString* serial = nullptr;
    ulvocom::EcuString* wideName = nullptr;
    ulvocom::UserScalar* lambda = nullptr;
    ulvocom::ParameterTable* sensors = nullptr;
    ulvocom::Profile* race = nullptr;
    ulvocom::LogMap* learn = nullptr;
    ulvocom::Category* engine = nullptr;
};

} // namespace ecutest
