// The predefined quantities and units every unit system starts from. The first unit of each
// quantity is its root; m and c map a value in the root unit to the unit. A few factors carry
// fewer digits than their neighbours and are kept exactly as the catalogue has always had them.
#include "ulvo_unitsmodel.h"

#include <initializer_list>

namespace ulvo::units
{
namespace
{

// One row of the table, filled by position, so a new field in the middle would shift the meaning
// of every row. A value in the root unit becomes value * m + c: with Fahrenheit's 1.8 and 32, 100
// °C gives 212 °F.
struct CatalogueUnit
{
    // Becomes the unit part of the id. It identifies a unit only together with its quantity: "%"
    // has the factor 100 under "fraction" but 1 under "rel_humidity", and "Hz" stands under four
    // quantities. The names keep to ASCII and leave symbols to displayUnit, as in "uA" shown as
    // "µA". They hold no colon either, which takeRelativeUnit takes as the mark of an id with its
    // quantity.
    const wchar_t* name;
    // Empty: the same as the name.
    const wchar_t* displayUnit;
    // The only text of a unit that goes through translate(); the name, the shown unit and the
    // aliases are the same in every language.
    const wchar_t* longName;
    // How many of this unit make up one root unit, not the other way round. A larger unit
    // therefore has a factor below 1: "km" is 0.001 and "mm" is 1000 against the metre. For "h" it
    // is 0.000277777778, so 3600 s come out as about 1 h.
    double m;
    // Added after scaling, so it is counted in this unit and not in the root: Fahrenheit has 32,
    // its own reading at 0 °C. Only "F" and "K" under "temperature" have one. The units of
    // "temperature_diff" leave it at 0, because a difference of 10 °C is 18 °F and not 50 °F.
    double c;
    // Other spellings of the same unit, such as "KPH" and "kph" for "km/h". The list does not own
    // its elements: it points to an array that lives as long as the static table. A row built as a
    // temporary and copied for later use would point to an array already gone.
    std::initializer_list<const wchar_t*> aliases;
};

// Units that convert into one another through their common root. The table gives no path from one
// quantity to another, even where the units look alike: "pressure" and "pressure_gauge" have
// matching scales, but nothing here adds the atmospheric pressure that lies between them.
struct CatalogueQuantity
{
    // Handed to the model untranslated, so that it stays the same key in every language. Like the
    // unit names it holds no colon.
    const wchar_t* id;
    // The text for people, translated when the quantity is added. Changing it leaves the id, and
    // what refers to it, as it was.
    const wchar_t* name;
    // The root must stay first, with a scale of 1 and an offset of 0, since the factors of the
    // other rows are counted from it. Its place tells it apart, not its factor: "W.s" under
    // "energy" and "J/s" under "power" also have 1. Putting another unit in front means working
    // out each factor of the quantity again.
    std::initializer_list<CatalogueUnit> units;
};

// Two units that are not the root convert by way of it: 60 mph / 2.23693629 is 26.8224 m/s, and *
// 3.6 gives about 96.56 km/h. A reciprocal does not fit value * m + c, so "fuel_economy" and
// "fuel_consumption" are separate quantities: no single factor turns 5 L/100km into 20 km/L. The
// same holds for "afr" and "far", whose factors mirror each other, 14.7 against 1.0 / 14.7 for
// gasoline. A fuel added to one needs its inverse in the other.
const CatalogueQuantity kCatalogueQuantities[] = {
    {L"unitless",
     L"-",
     {
         {L"", L"", L"Unitless", 1, 0, {}},
     }},
    {L"acceleration",
     L"Acceleration / Gravity",
     {
         {L"m/s/s", L"m/s²", L"Metres / Second Squared", 1, 0, {}},
         {L"G", L"", L"G Force", 0.101971621, 0, {}},
         {L"mG", L"", L"Milli G Force", 101.971621, 0, {}},
         {L"uG", L"µG", L"Micro G Force", 101971.621, 0, {}},
         {L"mm/s/s", L"mm/s²", L"Millimetres / Second Squared", 1000, 0, {}},
         {L"ft/s/s", L"ft/s²", L"Feet / Second Squared", 3.2808399, 0, {}},
         {L"in/s/s", L"in/s²", L"Inches / Second Squared", 39.3700787, 0, {}},
     }},
    {L"afr",
     L"Air Fuel Ratio",
     {
         {L"LA", L"λ", L"Lambda", 1, 0, {}},
         {L"AFR", L"AFR (λ)", L"AFR (Lambda)", 1, 0, {}},
         {L"AFR Ethanol", L"", L"AFR Ethanol", 9, 0, {}},
         {L"AFR Methanol", L"", L"AFR Methanol", 6.4, 0, {}},
         {L"AFR Gasoline", L"", L"AFR Gasoline", 14.7, 0, {}},
         {L"AFR Diesel", L"", L"AFR Diesel", 14.5, 0, {}},
         {L"AFR Propane", L"", L"AFR Propane", 15.5, 0, {}},
         {L"AFR H2", L"", L"AFR Hydrogen", 34, 0, {}},
         {L"AFR GNG", L"", L"AFR CNG", 17.2, 0, {}},
     }},
    {L"far",
     L"Fuel Air Ratio",
     {
         {L"phi", L"ϕ", L"Phi", 1, 0, {}},
         {L"FAR Ethanol", L"", L"FAR Ethanol", 1.0 / 9, 0, {}},
         {L"FAR Methanol", L"", L"FAR Methanol", 1.0 / 6.4, 0, {}},
         {L"FAR Gasoline", L"", L"FAR Gasoline", 1.0 / 14.7, 0, {}},
         {L"FAR Diesel", L"", L"FAR Diesel", 1.0 / 14.5, 0, {}},
         {L"FAR Propane", L"", L"FAR Propane", 1.0 / 15.5, 0, {}},
         {L"FAR H2", L"", L"FAR Hydrogen", 1.0 / 34, 0, {}},
         {L"FAR GNG", L"", L"FAR CNG", 1.0 / 17.2, 0, {}},
     }},
    {L"angle",
     L"Angle",
     {
         {L"rad", L"", L"Radian", 1, 0, {}},
         {L"deg", L"°", L"Degree", 57.2957795, 0, {}},
         {L"rev", L"", L"Revolution", 0.159154943, 0, {}},
     }},
    {L"angular_accel",
     L"Angular Acceleration",
     {
         {L"rad/s/s", L"rad/s²", L"Radians / Second Squared", 1, 0, {}},
         {L"deg/s/s", L"deg/s²", L"Degrees / Second Squared", 57.2957795, 0, {}},
         {L"rev/s/s", L"rev/s²", L"Revolutions / Second Squared", 0.15915494309, 0, {}},
         {L"rpm/s", L"", L"RPM / Second", 9.54929658551, 0, {}},
     }},
    {L"angular_speed",
     L"Angular Speed",
     {
         {L"rad/s", L"ω", L"Radians / Second", 1, 0, {}},
         {L"deg/s", L"°/s", L"Degrees / Second", 57.2957795, 0, {}},
         {L"rps", L"", L"Revolutions / Second", 0.159154943, 0, {}},
         {L"rpm", L"", L"Revolutions / Minute", 9.54929659, 0, {L"RPM"}},
         {L"rph", L"", L"Revolutions / Hour", 572.957795, 0, {}},
         {L"Hz", L"", L"Hertz", 0.159154943, 0, {}},
     }},
    {L"area",
     L"Area",
     {
         {L"m2", L"m²", L"Square Metres", 1, 0, {}},
         {L"km2", L"km²", L"Square Kilometres", 1e-06, 0, {}},
         {L"mm2", L"mm²", L"Square Millimetres", 1000000, 0, {}},
         {L"ft2", L"ft²", L"Square Feet", 10.7639104, 0, {}},
     }},
    {L"current",
     L"Current",
     {
         {L"A", L"", L"Amp", 1, 0, {}},
         {L"kA", L"", L"Kiloamp", 0.001, 0, {}},
         {L"MA", L"", L"Megaamp", 1e-06, 0, {}},
         {L"mA", L"", L"Milliamp", 1000, 0, {}},
         {L"uA", L"µA", L"Microamp", 1000000, 0, {}},
     }},
    {L"data_size",
     L"Data Size",
     {
         {L"B", L"", L"Byte", 1, 0, {}},
         {L"kB", L"", L"Kilobyte", 0.001, 0, {}},
         {L"MB", L"", L"Megabyte", 1e-06, 0, {}},
         {L"GB", L"", L"Gigabyte", 1e-09, 0, {}},
         {L"TB", L"", L"Terabyte", 1e-12, 0, {}},
         {L"KiB", L"", L"Kibibyte", 1.0 / 1024, 0, {}},
         {L"MiB", L"", L"Mebibyte", 1.0 / 1048576, 0, {}},
         {L"GiB", L"", L"Gibibyte", 1.0 / 1073741824, 0, {}},
         {L"TiB", L"", L"Tebibyte", 1.0 / 1099511627776, 0, {}},
     }},
    {L"distance",
     L"Distance",
     {
         {L"m", L"", L"Metre", 1, 0, {}},
         {L"km", L"", L"Kilometre", 0.001, 0, {}},
         {L"cm", L"", L"Centimetre", 100, 0, {}},
         {L"mm", L"", L"Millimetre", 1000, 0, {}},
         {L"mi", L"", L"Mile", 0.000621371192, 0, {}},
         {L"yd", L"", L"Yard", 1.0936133, 0, {}},
         {L"ft", L"", L"Foot", 3.2808399, 0, {}},
         {L"in", L"", L"Inch", 39.3700787, 0, {}},
         {L"ly", L"", L"Light Year", 1.05702341e-16, 0, {}},
     }},
    {L"energy",
     L"Energy",
     {
         {L"J", L"", L"Joule", 1, 0, {}},
         {L"kJ", L"", L"Kilojoule", 0.001, 0, {}},
         {L"MJ", L"", L"Megajoule", 1e-06, 0, {}},
         {L"cal", L"", L"Calorie", 0.239005736, 0, {}},
         {L"kcal", L"", L"Kilocalorie", 0.000239005736, 0, {}},
         {L"W.s", L"", L"Watt Second", 1, 0, {}},
         {L"W.h", L"", L"Watt Hour", 0.000277777778, 0, {}},
         {L"kW.h", L"", L"Kilowatt Hour", 2.77777778e-07, 0, {}},
     }},
    {L"force",
     L"Force",
     {
         {L"N", L"", L"Newton", 1, 0, {}},
         {L"lbf", L"", L"Pounds Force", 0.224808943, 0, {}},
     }},
    {L"frequency",
     L"Frequency",
     {
         {L"Hz", L"", L"Hertz", 1, 0, {}},
         {L"kHz", L"", L"Kilohertz", 0.001, 0, {}},
         {L"MHz", L"", L"Megahertz", 1e-06, 0, {}},
         {L"GHz", L"", L"Gigahertz", 1e-09, 0, {}},
         {L"THz", L"", L"Terahertz", 1e-12, 0, {}},
     }},
    {L"fraction",
     L"Fraction / Percent",
     {
         {L"frac", L"", L"Fraction", 1, 0, {}},
         {L"%", L"", L"Percent", 100, 0, {}},
     }},
    {L"fuel_economy",
     L"Fuel Economy",
     {
         {L"km/L", L"", L"Kilometres / Litre", 1, 0, {}},
         {L"mpg UK", L"", L"Miles / UK Gallon", 2.82481053, 0, {}},
         {L"mpg US", L"", L"Miles / US Gallon", 2.35214583, 0, {}},
     }},
    {L"fuel_consumption",
     L"Fuel Consumption",
     {
         {L"L/km", L"", L"Litres / Kilometre", 1, 0, {}},
         {L"L/100km", L"", L"Litres / 100 Kilometres", 100, 0, {}},
         {L"UKgal/mile", L"", L"UK Gallons / Mile", 0.354006044, 0, {L"UK g/mile"}},
         {L"USgal/mile", L"", L"US Gallons / Mile", 0.425143707, 0, {L"US g/mile"}},
     }},
    {L"heart_rate",
     L"Heart Rate",
     {
         {L"Beats/s", L"", L"Beats / Second", 1, 0, {}},
         {L"bpm", L"", L"Beats / Minute", 60, 0, {}},
         {L"Beats/h", L"", L"Beats / Hour", 3600, 0, {}},
         {L"Hz", L"", L"Hertz", 1, 0, {}},
     }},
    {L"rel_humidity",
     L"Humidity (Relative)",
     {
         {L"%", L"", L"Percent", 1, 0, {}},
     }},
    {L"mass",
     L"Mass",
     {
         {L"g", L"", L"Gram", 1, 0, {}},
         {L"kg", L"", L"Kilogram", 0.001, 0, {}},
         {L"t", L"", L"Metric Tonne", 1e-06, 0, {}},
         {L"mg", L"", L"Milligram", 1000, 0, {}},
         {L"ug", L"µg", L"Microgram", 1000000, 0, {}},
         {L"oz", L"", L"Ounce", 0.0352739619, 0, {}},
         {L"lb", L"", L"Pound", 0.00220462262, 0, {}},
     }},
    {L"mass_flow",
     L"Mass Flow",
     {
         {L"g/s", L"", L"Grams / Second", 1, 0, {}},
         {L"g/min", L"", L"Grams / Minute", 60, 0, {}},
         {L"g/h", L"", L"Grams / Hour", 3600, 0, {}},
         {L"kg/s", L"", L"Kilograms / Second", 0.001, 0, {}},
         {L"kg/min", L"", L"Kilograms / Minute", 0.06, 0, {}},
         {L"kg/h", L"", L"Kilograms / Hour", 3.6, 0, {}},
         {L"lb/s", L"", L"Pounds / Second", 0.00220462262, 0, {}},
         {L"lb/min", L"", L"Pounds / Minute", 0.132277357, 0, {}},
         {L"lb/h", L"", L"Pounds / Hour", 7.93664144, 0, {}},
         {L"oz/s", L"", L"Ounce / Second", 0.03527396192, 0, {}},
         {L"oz/min", L"", L"Ounce / Minute", 2.11643772, 0, {}},
         {L"oz/h", L"", L"Ounce / Hour", 126.986263, 0, {}},
     }},
    {L"power",
     L"Power",
     {
         {L"W", L"", L"Watt", 1, 0, {}},
         {L"mW", L"", L"Milliwatt", 1000, 0, {}},
         {L"kW", L"", L"Kilowatt", 0.001, 0, {}},
         {L"MW", L"", L"Megawatt", 1e-06, 0, {}},
         {L"GW", L"", L"Gigawatt", 1e-09, 0, {}},
         {L"hp", L"", L"Horsepower", 0.00134102209, 0, {}},
         {L"J/s", L"", L"Joules / Second", 1, 0, {}},
         {L"cal/s", L"", L"Calories / Second", 0.239005736, 0, {}},
         {L"cal/min", L"", L"Calories / Minute", 14.340344, 0, {}},
         {L"cal/hour", L"", L"Calories / Hour", 860.42065, 0, {}},
         {L"kcal/s", L"", L"Kilocalories / Second", 0.000239005736, 0, {}},
         {L"kcal/min", L"", L"Kilocalories / Minute", 0.014340344, 0, {}},
         {L"kcal/hour", L"", L"Kilocalories / Hour", 0.86042065, 0, {}},
     }},
    {L"pressure",
     L"Pressure",
     {
         {L"Pa", L"", L"Pascal", 1, 0, {}},
         {L"kPa", L"", L"Kilopascal", 0.001, 0, {L"kpa"}},
         {L"MPa", L"", L"Megapascal", 1e-06, 0, {}},
         {L"bar", L"", L"Bar", 1e-05, 0, {}},
         {L"mbar", L"", L"Millibar", 0.01, 0, {}},
         {L"at", L"", L"Atmosphere (Technical)", 1.0197e-05, 0, {}},
         {L"atm", L"", L"Atmosphere (Standard)", 9.8692e-06, 0, {}},
         {L"torr", L"", L"Torr", 0.00750061683, 0, {}},
         {L"mtorr", L"", L"Millitorr", 7.50061683, 0, {}},
         {L"psi", L"", L"Pounds / Square Inch", 0.000145037738, 0, {}},
         {L"mmHg", L"", L"Millimetres of Mercury", 0.00750061683, 0, {}},
         {L"inHg", L"", L"Inches of Mercury", 0.000295333727, 0, {}},
         {L"inH2O", L"", L"Inches of Water", 0.00402, 0, {}},
         {L"mmH2O", L"", L"Millimetres of Water", 0.101974, 0, {}},
         {L"cmH2O", L"", L"Centimetres of Water", 0.0101974, 0, {}},
         {L"mH2O", L"", L"Metres of Water", 0.000101974, 0, {}},
         {L"kg/cm2", L"kg/cm²", L"Kilograms per Square Centimetre", 1.0197e-05, 0, {}},
     }},
    {L"pressure_gauge",
     L"Pressure (Gauge)",
     {
         {L"Pa(g)", L"", L"Pascal (gauge)", 1, 0, {}},
         {L"kPa(g)", L"", L"Kilopascal (gauge)", 0.001, 0, {}},
         {L"bar(g)", L"", L"Bar (gauge)", 1e-05, 0, {}},
         {L"mbar(g)", L"", L"Millibar (gauge)", 0.01, 0, {}},
         {L"at(g)", L"", L"Atmosphere (Technical) (gauge)", 1.0197e-05, 0, {}},
         {L"atm(g)", L"", L"Atmosphere (gauge)", 9.8692e-06, 0, {}},
         {L"torr(g)", L"", L"Torr (gauge)", 0.0075006, 0, {}},
         {L"mtorr(g)", L"", L"Millitorr (gauge)", 7.50061683, 0, {}},
         {L"psi(g)", L"", L"Pounds / Square Inch (gauge)", 0.000145037738, 0, {}},
         {L"mmHg(g)", L"", L"Millimetres of Mercury (gauge)", 0.00750061683, 0, {}},
         {L"inHg(g)", L"", L"Inches of Mercury (gauge)", 0.000295333727, 0, {}},
         {L"inH2O(g)", L"", L"Inches of Water (gauge)", 0.00402, 0, {}},
         {L"mmH2O(g)", L"", L"Millimetres of Water (gauge)", 0.101974, 0, {}},
         {L"cmH2O(g)", L"", L"Centimetres of Water (gauge)", 0.0101974, 0, {}},
         {L"mH2O(g)", L"", L"Metres of Water (gauge)", 0.000101974, 0, {}},
         {L"kg/cm2(g)", L"kg/cm²(g)", L"Kilograms per Square Centimetre (gauge)", 1.0197e-05, 0, {}},
     }},
    {L"resistance",
     L"Resistance",
     {
         {L"ohm", L"Ω", L"Ohm", 1, 0, {}},
         {L"kohm", L"kΩ", L"Kiloohm", 0.001, 0, {}},
         {L"Mohm", L"MΩ", L"Megaohm", 1e-06, 0, {}},
     }},
    {L"respiratory_rate",
     L"Respiratory Rate",
     {
         {L"Breaths/s", L"", L"Breaths / Second", 1, 0, {}},
         {L"Breaths/min", L"", L"Breaths / Minute", 60, 0, {}},
         {L"Breaths/h", L"", L"Breaths / Hour", 3600, 0, {}},
         {L"Hz", L"", L"Hertz", 1, 0, {}},
     }},
    {L"speed",
     L"Speed",
     {
         {L"m/s", L"", L"Metres / Second", 1, 0, {}},
         {L"km/h", L"", L"Kilometres / Hour", 3.6, 0, {L"KPH", L"kph"}},
         {L"km/s", L"", L"Kilometres / Second", 0.001, 0, {L"kps"}},
         {L"mph", L"", L"Miles / Hour", 2.23693629, 0, {L"MPH"}},
         {L"mi/s", L"", L"Miles / Second", 0.000621371192, 0, {}},
         {L"kt", L"", L"Knots", 1.94384449, 0, {L"knots"}},
         {L"ft/s", L"", L"Feet / Second", 3.2808399, 0, {}},
     }},
    {L"temperature",
     L"Temperature",
     {
         {L"C", L"°C", L"Celsius", 1, 0, {}},
         {L"F", L"°F", L"Fahrenheit", 1.8, 32, {}},
         {L"K", L"", L"Kelvin", 1, 273.15, {}},
     }},
    {L"temperature_diff",
     L"Temperature Difference",
     {
         {L"dC", L"Δ°C", L"Celsius", 1, 0, {}},
         {L"dF", L"Δ°F", L"Fahrenheit", 1.8, 0, {}},
         {L"dK", L"ΔK", L"Kelvin", 1, 0, {}},
     }},
    {L"throughput",
     L"Throughput",
     {
         {L"Packets/s", L"", L"Packets / Second", 1, 0, {}},
     }},
    {L"time",
     L"Time",
     {
         {L"s", L"", L"Second", 1, 0, {}},
         {L"ms", L"", L"Millisecond", 1000, 0, {}},
         {L"us", L"µs", L"Microsecond", 1000000, 0, {}},
         {L"min", L"", L"Minute", 0.016666666667, 0, {}},
         {L"h", L"", L"Hour", 0.000277777778, 0, {}},
         {L"day", L"", L"Day", 1.15740741e-05, 0, {}},
     }},
    {L"torque",
     L"Torque",
     {
         {L"N.m", L"", L"Newton Metre", 1, 0, {}},
         {L"N.cm", L"", L"Newton Centimetre", 100, 0, {}},
         {L"ft.lb", L"", L"Foot Pound", 0.7375621, 0, {}},
         {L"dyn.cm", L"", L"Dyne Centimetre", 10000000, 0, {}},
     }},
    {L"voltage",
     L"Voltage",
     {
         {L"V", L"", L"Volt", 1, 0, {}},
         {L"mV", L"", L"Millivolt", 1000, 0, {}},
         {L"uV", L"µV", L"Microvolt", 1000000, 0, {}},
         {L"kV", L"", L"Kilovolt", 0.001, 0, {L"KV"}},
         {L"MV", L"", L"Megavolt", 1e-06, 0, {}},
     }},
    {L"volume",
     L"Volume",
     {
         {L"m3", L"m³", L"Cubic Metre", 1, 0, {}},
         {L"cc", L"", L"Cubic Centimetre", 1000000, 0, {}},
         {L"L", L"", L"Litre", 1000, 0, {}},
         {L"ml", L"", L"Millilitre", 1000000, 0, {}},
         {L"ul", L"µl", L"Microlitre", 1000000000, 0, {}},
         {L"cft", L"ft³", L"Cubic Foot", 35.31466672, 0, {}},
         {L"cin", L"in³", L"Cubic Inch", 61023.74409, 0, {}},
         {L"UKgal", L"", L"UK Gallon", 219.969157, 0, {}},
         {L"USgal", L"", L"US Gallon", 264.172052, 0, {}},
     }},
    {L"volume_flow",
     L"Volume Flow",
     {
         {L"m3/s", L"m³/s", L"Cubic Metre / Second", 1, 0, {}},
         {L"cm3/s", L"cm³/s", L"Cubic Centimetre / Second", 1000000, 0, {}},
         {L"L/s", L"", L"Litre / Second", 1000, 0, {}},
         {L"ml/s", L"", L"Millilitre / Second", 1000000, 0, {}},
         {L"m3/min", L"m³/min", L"Cubic Metre / Minute", 60, 0, {}},
         {L"cm3/min", L"cm³/min", L"Cubic Centimetre / Minute", 60000000, 0, {}},
         {L"L/min", L"", L"Litre / Minute", 60000, 0, {}},
         {L"ml/min", L"", L"Millilitre / Minute", 60000000, 0, {}},
         {L"m3/h", L"m³/h", L"Cubic Metre / Hour", 3600, 0, {}},
         {L"L/h", L"", L"Litre / Hour", 3600000, 0, {}},
         {L"ml/h", L"", L"Millilitre / Hour", 3600000000, 0, {}},
         {L"UKgal/h", L"", L"UK Gallon / Hour", 791888.9652, 0, {}},
         {L"USgal/h", L"", L"US Gallon / Hour", 951019.3872, 0, {}},
         {L"UKgal/min", L"", L"UK Gallon / Minute", 13198.14942, 0, {}},
         {L"USgal/min", L"", L"US Gallon / Minute", 264.172052 * 60, 0, {}},
         {L"UKgal/s", L"", L"UK Gallon / Second", 219.969157, 0, {}},
         {L"USgal/s", L"", L"US Gallon / Second", 264.172052, 0, {}},
     }},
};

// Turns a table row into a full unit definition and adds it to `quantity`. What the row does not
// carry, such as the relative unit, the description and the attributes, keeps the default of
// UnitDefinition. The user-defined mark is not set here either; load() sets it on units read from
// an archive.
void addCatalogueUnit(UnitQuantity& quantity, const CatalogueUnit& entry)
{
    UnitDefinition unit;
    // A row does not know which quantity it stands in, so only the unit part of the id is filled.
    unit.id.unit = entry.name;
    unit.longName = translate(entry.longName);
    // Tests the first character, so the pointer may lead to an empty string but must not be null.
    // "kPa" has an empty entry and is shown as "kPa", while "m2" is shown as "m²". The unitless
    // row is empty in both places and so has no shown unit at all.
    unit.displayUnit = *entry.displayUnit ? entry.displayUnit : entry.name;
    // The table counts from the root, with no other unit in between, so the map from the root and
    // the relative one start out equal: "km/h" gets 3.6 for both scales, and "F" gets 32 for both
    // offsets below. Setting just one of the pair would leave the other at its default.
    unit.m = unit.relM = entry.m;
    unit.c = unit.relC = entry.c;
    // Copies the spellings into strings of the definition's own, which then no longer depends on
    // the table's arrays. An empty list gives a unit without aliases.
    unit.aliases.assign(entry.aliases.begin(), entry.aliases.end());
    // Comes last, when the fields above are filled, as `unit` is a local that ends with this call.
    quantity.addUnit(unit);
}

} // namespace

// Fills `model` from the table, with texts in the language that translate() gives at the time of
// the call. Each call reads the table afresh, so a caller gets a model of its own that it may
// extend or change without touching the shared one from predefinedUnits().
void buildPredefinedUnits(UnitsModel& model)
{
    // Makes this a replacement and not an addition: a second call does not add the catalogue on
    // top of the first. Whatever the model held before is dropped, so units from elsewhere have to
    // be added after this call.
    model.clear();
    for (const CatalogueQuantity& entry : kCatalogueQuantities)
    {
        // The reference is used for the units of this one entry and given up before the next
        // addQuantity call, so the loop does not rely on it staying valid while the model grows.
        UnitQuantity& quantity = model.addQuantity(entry.id, translate(entry.name));
        // Goes in table order, which adds the root before the units whose factors are counted from
        // it.
        for (const CatalogueUnit& unit : entry.units)
            addCatalogueUnit(quantity, unit);
    }
}

// The shared catalogue, built on the first call and kept until the process ends. Being const, it
// serves lookups only; code that wants to add units calls buildPredefinedUnits() on its own model.
const UnitsModel& predefinedUnits()
{
    // A function-local static is set up once even when several threads make the first call
    // together; the others wait until it is complete. Should the building throw, the next call
    // tries again. The long names and quantity names are translated during that one run, so a
    // language chosen later does not change them. The lambda lets the model be filled while it is
    // still a plain local, and the finished one be const.
    static const UnitsModel catalogue = []
    {
        UnitsModel model;
        buildPredefinedUnits(model);
        return model;
    }();
    return catalogue;
}

} // namespace ulvo::units
