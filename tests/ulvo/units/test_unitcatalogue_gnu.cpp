// Every catalogue factor that GNU units can express, recomputed by it. A factor must be GNU units'
// value rounded to the digits the catalogue gives (so the short ones, such as torr(g) 0.0075006 or
// at 1.0197e-05, get a wider margin than their neighbours), or match to the relative tolerance
// listed where the catalogue follows another definition than GNU units does. Inches of water are
// those of water at 15 °C.
#include "ulvo_unitsmodel.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using ulvo::String;
using ulvo::units::UnitDefinition;
using ulvo::units::UnitID;

namespace
{

// The imperial gallon the catalogue uses is 4.15e-7 larger than today's 4.54609 L.
constexpr double kOlderImperialGallon = 5e-7;
// mmHg is taken as the torr (101325 / 760 Pa), not 13.5951 g/cm³ of mercury.
constexpr double kMercuryAsTorr = 2e-7;
// 1 inHg rounded to 3386 Pa.
constexpr double kInchOfMercuryAs3386Pa = 1.2e-4;
// Water at 4 °C (0.99997 g/cm³), not the conventional 1 g/cm³.
constexpr double kWaterAt4C = 2.5e-5;
// A light year of tropical years (365.2422 days), not Julian ones.
constexpr double kTropicalLightYear = 3e-5;
// Digits given beyond the precision of the factor they were derived from.
constexpr double kOunceDigits = 1e-9;
// Used for gallons per hour and per minute; gallons per second passes with the plain rounding
// margin.
constexpr double kUsGallonDigits = 2e-9;

// One row of the table: a catalogue unit and the GNU units expression that must give the same
// factor. Most rows leave the tolerance at 0 and are held to the digits of the catalogue's own
// number.
struct GnuUnitCheck
{
    // Looked up together with the quantity's name, so it must match the catalogue's spelling; a
    // name that is not found ends the test.
    const wchar_t* unit;
    // The same unit as GNU units writes it.
    const char* gnu;
    // 0: the factor's rounding error.
    double relativeTolerance = 0.0;
};

// The units of one quantity with the root they are measured from. A factor says how many of the
// unit make up one root unit, so the km row under the root m stands for 0.001.
struct GnuQuantityCheck
{
    // Part of the lookup key, since a name such as Hz occurs under several quantities.
    const wchar_t* quantity;
    // The root unit; a "temp" function for units with an offset.
    const char* root;
    // The root itself is not listed. The order of the rows is the order of the questions put to
    // GNU units and of the answers read back.
    std::vector<GnuUnitCheck> units;
};

// Builds the table on the first call and hands out the same one afterwards, so references into it
// stay valid for the whole run. Adding or removing a row also means changing the count at the end
// of the test.
const std::vector<GnuQuantityCheck>& gnuUnitChecks()
{
    static const std::vector<GnuQuantityCheck> checks = {
        {L"acceleration",
         "m/s^2",
         {
             {L"G", "gravity"},
             {L"mG", "gravity/1000"},
             {L"uG", "gravity/1e6"},
             {L"mm/s/s", "mm/s^2"},
             {L"ft/s/s", "ft/s^2"},
             {L"in/s/s", "in/s^2"},
         }},
        {L"angle",
         "radian",
         {
             {L"deg", "degree"},
             {L"rev", "revolution"},
         }},
        {L"angular_accel",
         "radian/s^2",
         {
             {L"deg/s/s", "degree/s^2"},
             {L"rev/s/s", "revolution/s^2"},
             {L"rpm/s", "rpm/s"},
         }},
        {L"angular_speed",
         "radian/s",
         {
             {L"deg/s", "degree/s"},
             {L"rps", "revolution/s"},
             {L"rpm", "rpm"},
             {L"rph", "revolution/hour"},
             {L"Hz", "revolution/s"},
         }},
        {L"area",
         "m^2",
         {
             {L"km2", "km^2"},
             {L"mm2", "mm^2"},
             {L"ft2", "ft^2"},
         }},
        {L"current",
         "A",
         {
             {L"kA", "kA"},
             {L"MA", "MA"},
             {L"mA", "mA"},
             {L"uA", "microA"},
         }},
        {L"data_size",
         "byte",
         {
             {L"kB", "kilobyte"},
             {L"MB", "megabyte"},
             {L"GB", "gigabyte"},
             {L"TB", "terabyte"},
             {L"KiB", "kibibyte"},
             {L"MiB", "mebibyte"},
             {L"GiB", "gibibyte"},
             {L"TiB", "tebibyte"},
         }},
        {L"distance",
         "m",
         {
             {L"km", "km"},
             {L"cm", "cm"},
             {L"mm", "mm"},
             {L"mi", "mile"},
             {L"yd", "yard"},
             {L"ft", "ft"},
             {L"in", "inch"},
             {L"ly", "lightyear", kTropicalLightYear},
         }},
        {L"energy",
         "J",
         {
             {L"kJ", "kJ"},
             {L"MJ", "MJ"},
             {L"cal", "calorie_th"},
             {L"kcal", "kilocalorie_th"},
             {L"W.s", "W s"},
             {L"W.h", "W hour"},
             {L"kW.h", "kW hour"},
         }},
        {L"force",
         "N",
         {
             {L"lbf", "lbf"},
         }},
        {L"frequency",
         "Hz",
         {
             {L"kHz", "kHz"},
             {L"MHz", "MHz"},
             {L"GHz", "GHz"},
             {L"THz", "THz"},
         }},
        {L"fraction",
         "1",
         {
             {L"%", "percent"},
         }},
        {L"fuel_economy",
         "km/liter",
         {
             {L"mpg UK", "mile/brgallon", kOlderImperialGallon},
             {L"mpg US", "mile/usgallon"},
         }},
        {L"fuel_consumption",
         "liter/km",
         {
             {L"L/100km", "liter/(100 km)"},
             {L"UKgal/mile", "brgallon/mile", kOlderImperialGallon},
             {L"USgal/mile", "usgallon/mile"},
         }},
        {L"heart_rate",
         "1/s",
         {
             {L"bpm", "1/min"},
             {L"Beats/h", "1/hour"},
             {L"Hz", "Hz"},
         }},
        {L"mass",
         "g",
         {
             {L"kg", "kg"},
             {L"t", "tonne"},
             {L"mg", "mg"},
             {L"ug", "microgram"},
             {L"oz", "ounce"},
             {L"lb", "pound"},
         }},
        {L"mass_flow",
         "g/s",
         {
             {L"g/min", "g/min"},
             {L"g/h", "g/hour"},
             {L"kg/s", "kg/s"},
             {L"kg/min", "kg/min"},
             {L"kg/h", "kg/hour"},
             {L"lb/s", "pound/s"},
             {L"lb/min", "pound/min"},
             {L"lb/h", "pound/hour"},
             {L"oz/s", "ounce/s", kOunceDigits},
             {L"oz/min", "ounce/min"},
             {L"oz/h", "ounce/hour"},
         }},
        {L"power",
         "W",
         {
             {L"mW", "mW"},
             {L"kW", "kW"},
             {L"MW", "MW"},
             {L"GW", "GW"},
             {L"hp", "hp"},
             {L"J/s", "J/s"},
             {L"cal/s", "calorie_th/s"},
             {L"cal/min", "calorie_th/min"},
             {L"cal/hour", "calorie_th/hour"},
             {L"kcal/s", "kilocalorie_th/s"},
             {L"kcal/min", "kilocalorie_th/min"},
             {L"kcal/hour", "kilocalorie_th/hour"},
         }},
        {L"pressure",
         "Pa",
         {
             {L"kPa", "kPa"},
             {L"MPa", "MPa"},
             {L"bar", "bar"},
             {L"mbar", "millibar"},
             {L"at", "at"},
             {L"atm", "atm"},
             {L"torr", "torr"},
             {L"mtorr", "millitorr"},
             {L"psi", "psi"},
             {L"mmHg", "mmHg", kMercuryAsTorr},
             {L"inHg", "inHg", kInchOfMercuryAs3386Pa},
             {L"inH2O", "inch H2O15C"},
             {L"mmH2O", "mmH2O", kWaterAt4C},
             {L"cmH2O", "cm water", kWaterAt4C},
             {L"mH2O", "m water", kWaterAt4C},
             {L"kg/cm2", "kgf/cm^2"},
         }},
        {L"pressure_gauge",
         "Pa",
         {
             {L"kPa(g)", "kPa"},
             {L"bar(g)", "bar"},
             {L"mbar(g)", "millibar"},
             {L"at(g)", "at"},
             {L"atm(g)", "atm"},
             {L"torr(g)", "torr"},
             {L"mtorr(g)", "millitorr"},
             {L"psi(g)", "psi"},
             {L"mmHg(g)", "mmHg", kMercuryAsTorr},
             {L"inHg(g)", "inHg", kInchOfMercuryAs3386Pa},
             {L"inH2O(g)", "inch H2O15C"},
             {L"mmH2O(g)", "mmH2O", kWaterAt4C},
             {L"cmH2O(g)", "cm water", kWaterAt4C},
             {L"mH2O(g)", "m water", kWaterAt4C},
             {L"kg/cm2(g)", "kgf/cm^2"},
         }},
        {L"resistance",
         "ohm",
         {
             {L"kohm", "kiloohm"},
             {L"Mohm", "megaohm"},
         }},
        {L"respiratory_rate",
         "1/s",
         {
             {L"Breaths/min", "1/min"},
             {L"Breaths/h", "1/hour"},
             {L"Hz", "Hz"},
         }},
        {L"speed",
         "m/s",
         {
             {L"km/h", "km/hour"},
             {L"km/s", "km/s"},
             {L"mph", "mph"},
             {L"mi/s", "mile/s"},
             {L"kt", "knot"},
             {L"ft/s", "ft/s"},
         }},
        {L"temperature_diff",
         "degC",
         {
             {L"dF", "degF"},
             {L"dK", "K"},
         }},
        {L"time",
         "s",
         {
             {L"ms", "ms"},
             {L"us", "microsecond"},
             {L"min", "min"},
             {L"h", "hour"},
             {L"day", "day"},
         }},
        {L"torque",
         "N m",
         {
             {L"N.cm", "N cm"},
             {L"ft.lb", "ft lbf"},
             {L"dyn.cm", "dyne cm"},
         }},
        {L"voltage",
         "V",
         {
             {L"mV", "mV"},
             {L"uV", "microV"},
             {L"kV", "kV"},
             {L"MV", "megaV"},
         }},
        {L"volume",
         "m^3",
         {
             {L"cc", "cm^3"},
             {L"L", "liter"},
             {L"ml", "milliliter"},
             {L"ul", "microliter"},
             {L"cft", "ft^3"},
             {L"cin", "in^3"},
             {L"UKgal", "brgallon", kOlderImperialGallon},
             {L"USgal", "usgallon"},
         }},
        {L"volume_flow",
         "m^3/s",
         {
             {L"cm3/s", "cm^3/s"},
             {L"L/s", "liter/s"},
             {L"ml/s", "milliliter/s"},
             {L"m3/min", "m^3/min"},
             {L"cm3/min", "cm^3/min"},
             {L"L/min", "liter/min"},
             {L"ml/min", "milliliter/min"},
             {L"m3/h", "m^3/hour"},
             {L"L/h", "liter/hour"},
             {L"ml/h", "milliliter/hour"},
             {L"UKgal/h", "brgallon/hour", kOlderImperialGallon},
             {L"USgal/h", "usgallon/hour", kUsGallonDigits},
             {L"UKgal/min", "brgallon/min", kOlderImperialGallon},
             {L"USgal/min", "usgallon/min", kUsGallonDigits},
             {L"UKgal/s", "brgallon/s", kOlderImperialGallon},
             {L"USgal/s", "usgallon/s"},
         }},
        {L"temperature",
         "tempC",
         {
             {L"F", "tempF"},
             {L"K", "tempK"},
         }},
    };
    return checks;
}

// Tells units with an offset from purely scaled ones by the root's name. "tempC" is affine, while
// temperature_diff uses "degC" and is treated as a plain scale, because a difference of
// temperatures has no offset.
bool isAffineRoot(const GnuQuantityCheck& quantity)
{
    return std::string(quantity.root).starts_with("temp");
}

// The root value `value` as GNU units input.
std::string gnuRootValue(const GnuQuantityCheck& quantity, int value)
{
    // GNU units writes absolute temperatures as function calls, so 1 becomes "tempC(1)"; "1 degC"
    // would mean a difference of one degree.
    if (isAffineRoot(quantity))
        return std::string(quantity.root) + "(" + std::to_string(value) + ")";
    // The space multiplies, so this also works for roots that are numbers or quotients: "1 1/s" is
    // one per second, and "1 1" is plain one.
    return std::to_string(value) + " " + quantity.root;
}

// Half a unit in the last digit of the shortest text of `factor`: its rounding error.
double roundingMargin(double factor)
{
    // The shortest text that reads back as the same double has at most 17 significant digits, so
    // 64 characters leave ample room.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, factor, std::chars_format::scientific);
    // to_chars writes no terminating zero; the end of the text comes from the returned pointer.
    const std::string digits(text, result.ptr);
    const size_t exponentAt = digits.find('e');
    const size_t pointAt = digits.find('.');
    // Counts the digits between the point and the exponent. A one-digit mantissa is written
    // without a point, as in "1e-03", and has none.
    const int fractionDigits = pointAt == std::string::npos ? 0 : static_cast<int>(exponentAt - pointAt - 1);
    // For 0.0075006 the text is "7.5006e-03": four fraction digits and exponent -3 put the last
    // digit at 1e-7, so the margin is 5e-8. stoi accepts the exponent's sign and leading zeros.
    return 0.5 * std::pow(10.0, std::stoi(digits.substr(exponentAt + 1)) - fractionDigits);
}

// Runs the program once just for its exit status. If it is not installed, the shell reports a
// nonzero status and the result is false.
bool gnuUnitsAvailable()
{
    return std::system("units -V > /dev/null 2>&1") == 0;
}

// Feeds the "have" / "want" pairs to one run of GNU units; one answer line per pair.
std::vector<std::string> runGnuUnits(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    // Has to live until pclose, because the command reads its input from a file in this folder.
    ulvo::testing::ScratchFolder scratch;
    std::string input;
    // With its input redirected, GNU units takes the lines in turn as "have" and "want", so every
    // pair must add exactly two lines or the later ones would swap roles.
    for (const auto& [have, want] : pairs)
        input += have + "\n" + want + "\n";
    const std::string inputPath = scratch.write("pairs.txt", input);
    // Terse mode leaves just the number on each answer line, without prompts or the reciprocal. 17
    // significant digits carry a double over without loss, so the comparison sees no rounding from
    // the printing.
    const std::string command = "units -t -o %.17g < '" + inputPath + "'";
    std::vector<std::string> lines;
    FILE* output = popen(command.c_str(), "r");
    // An empty list is enough to report the failure: the caller compares the number of answers
    // with the number of pairs.
    if (!output)
        return lines;
    // Each fgets result becomes one entry, so an answer has to fit in 255 characters to count as a
    // single line.
    char line[256];
    while (std::fgets(line, sizeof line, output))
    {
        std::string text(line);
        // The last line may lack its newline, so the ending is stripped only where there is one.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines.push_back(text);
    }
    pclose(output);
    return lines;
}

// Remembers, for each unit asked about, what is needed to judge the answers once they arrive.
struct CatalogueFactorCheck
{
    // Points into the predefined catalogue and owns nothing.
    const UnitDefinition* unit;
    double relativeTolerance;
    // Also decides how many answers belong to the unit: two if it is affine, otherwise one.
    bool affine;
};

// Compares one number of a unit; `what` says whether it is the scale or the offset, and the unit's
// name comes from the caller's trace.
void expectFactorNear(const char* what, double catalogue, double gnu, double relativeTolerance)
{
    // A listed tolerance is taken relative to the GNU value, the rounding margin is absolute. The
    // factor just above 1 keeps floating-point noise from failing a value on the very edge. For
    // torr(g), GNU units gives about 0.00750062, which is 1.7e-8 from the catalogue's 0.0075006
    // and within its 5e-8.
    const double tolerance =
        relativeTolerance > 0.0 ? relativeTolerance * std::fabs(gnu) : roundingMargin(catalogue) * 1.000001;
    EXPECT_NEAR(catalogue, gnu, tolerance) << what;
}

} // namespace

// Works in two passes, so that a single run of GNU units answers everything: the first collects
// the questions, the second walks the answers in the same order.
TEST(UnitCatalogueGnuUnitsTest, FactorsAgreeWithGnuUnits)
{
    // A missing program fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_TRUE(gnuUnitsAvailable()) << "GNU units is not installed (scripts/install-deps.sh installs it)";
    const ulvo::units::UnitsModel& catalogue = ulvo::units::predefinedUnits();
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<CatalogueFactorCheck> checks;
    for (const GnuQuantityCheck& quantity : gnuUnitChecks())
    {
        for (const GnuUnitCheck& unit : quantity.units)
        {
            const UnitDefinition* found = catalogue.findUnit(UnitID(unit.unit, quantity.quantity));
            // Stops here on an unknown unit, because the pointer is stored and dereferenced in the
            // second pass.
            ASSERT_TRUE(found) << String(quantity.quantity) << ":" << String(unit.unit);
            checks.push_back({found, unit.relativeTolerance, isAffineRoot(quantity)});
            // The map's value at 1 gives the scale; at 0 the offset, which only affine units have.
            pairs.emplace_back(gnuRootValue(quantity, 1), unit.gnu);
            // Fahrenheit, for example, answers 33.8 for tempC(1) and 32 for tempC(0), which gives
            // a scale of 1.8 and an offset of 32.
            if (checks.back().affine)
                pairs.emplace_back(gnuRootValue(quantity, 0), unit.gnu);
        }
    }
    const std::vector<std::string> answers = runGnuUnits(pairs);
    // Answers are matched to units by position alone, so one missing or extra line would shift all
    // that follow; the test ends before reading them.
    ASSERT_EQ(answers.size(), pairs.size()) << "GNU units did not answer every pair";
    size_t answer = 0;
    for (const CatalogueFactorCheck& check : checks)
    {
        const std::string name = check.unit->id.toString().ToStdString(wxConvUTF8);
        SCOPED_TRACE(name);
        double atOne = 0.0;
        // The index moves on inside the condition, hence the step back in the message. An answer
        // that does not start with a number, such as an error text, fails here and is shown.
        ASSERT_TRUE(std::istringstream(answers[answer++]) >> atOne) << answers[answer - 1];
        double atZero = 0.0;
        if (check.affine)
        {
            ASSERT_TRUE(std::istringstream(answers[answer++]) >> atZero) << answers[answer - 1];
            // The answer at 0 is the offset itself, because the scale drops out there.
            expectFactorNear("offset", check.unit->c, atZero, check.relativeTolerance);
        }
        else
        {
            // No second question was asked for these units, so the catalogue must give exactly 0
            // for the scale below to be the whole answer.
            EXPECT_EQ(check.unit->c, 0.0);
        }
        // Subtracting the offset leaves the scale; for units without one, atZero is still 0 and
        // the first answer counts as it is.
        expectFactorNear("scale", check.unit->m, atOne - atZero, check.relativeTolerance);
    }
    // Notices rows lost from the table, which would otherwise just make the test check less.
    EXPECT_EQ(checks.size(), 171u);
}
