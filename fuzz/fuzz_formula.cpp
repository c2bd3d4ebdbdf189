// Definition formulas: the input is compiled against a small definition whose items and system
// constants it may name, and whatever compiled is evaluated.
#include "ulvocom_calibration.h"
#include "ulvocom_formulaa2lvm.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"

#include <exception>
#include <memory>
#include <string>

namespace
{

// One definition serves all inputs, so the names a formula can use are fixed here: three
// constants, the option Mode, the table Curve and the map Fuel.
struct Definition
{
    Definition()
    {
        // After the section name come name and text pairs. SELF names itself, so looking it up
        // meets a cycle, while PAIR nests two lookups: 6 * 6 = 36.
        ort->addSection({L"SYSTEM_CONSTANTS", L"GEARS", L"6", L"SELF", L"sysc(SELF) + 1", L"PAIR",
                         L"sysc(GEARS) * sysc(GEARS)"});
        auto region = std::make_unique<ulvocom::Region>(ort.get(), L"Calibration");
        region->setSized({0, 1, 0}, 0x1000, 2);
        ort->addRegion(std::move(region));
        ort->addItem(std::make_unique<ulvocom::Option>(ort.get(), L"Mode", ulvocom::EcuDataRef{0x100, 1, 0}));
        auto table = std::make_unique<ulvocom::Table>(ort.get(), L"Curve", ulvocom::EcuDataRef{0x200, 2, 0});
        table->setPointCount(4);
        ort->addItem(std::move(table));
        auto map = std::make_unique<ulvocom::Map>(ort.get(), L"Fuel", ulvocom::EcuDataRef{0x300, 2, 0});
        map->setXPointCount(3);
        map->setYPointCount(2);
        ort->addItem(std::move(map));
        calibration = ulvocom::CalibrationPtr(new ulvocom::Calibration(ort));
        // The link back is a raw pointer, so it is good only while the calibration member lives.
        ort->setCalibration(calibration.get());
    }

    // Declared first, so it exists before the constructor body fills it and is destroyed after
    // calibration.
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::CalibrationPtr calibration;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept; the machine and the error list are new each time.
    static Definition definition;
    ulvocom::FormulaA2LVM vm;
    ulvo::parsers::ListReporter errors;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        if (vm.compile(definition.calibration.get(), text, &errors))
            vm.execute();
    }
    catch (const std::exception&)
    {
        // Run-time errors of the formula are answers too.
    }
    return 0;
}
