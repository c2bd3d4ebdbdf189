// Conversion methods as sensors: inverted rational functions (checked with numpy), formulas with
// their system constants, tables and display formats.
#include "a2l_import_fixtures.h"
#include "a2limport_sensors.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

using namespace a2l_import_fixtures;
using A2LImport::CanChannelId;

class ImportSensors : public ::testing::Test
{
protected:
    // The returned reference points into result, which the next call assigns again, so a test must
    // finish with one record before importing another. The recorded messages are not reset here; a
    // test that counts them after several imports has to clear them itself.
    const A2LImport::ModuleImport& import(const std::string& body)
    {
        EXPECT_TRUE(model.load(ulvo::fromUtf8(folder.write(file(module("M", body))).c_str())));
        result = model.import(CanChannelId::make(0, 0));
        return result.modules.at(0);
    }
    static std::string method(const std::string& name, const std::string& type, const std::string& members)
    {
        return "/begin COMPU_METHOD " + name + " \"\" " + type + " \"%6.2\" \"V\" " + members +
               " /end COMPU_METHOD\n";
    }

    // messages stands before model because model is built with its address. Members are destroyed
    // in reverse order, so the recorder outlives the model that holds the pointer.
    A2lFolder folder;
    RecordedMessages messages;
    A2LImport::Model model{&messages};
    A2LImport::ImportResult result;
};

TEST_F(ImportSensors, LinearFractionalCoefficientsInvert)
{
    struct Case
    {
        const char* coeffs;
        std::uint16_t storageType;
        double m, c, rm, rc;
    };
    // COEFFS a b c d e f means raw = (aP² + bP + c) / (dP² + eP + f). With a and d zero this
    // solves to P = (f·raw - c) / (b - e·raw), which gives the four numbers expected here. For 0 4
    // -2 0 0 2, raw 5 gives (2·5 + 2) / 4 = 3, and forwards (4·3 - 2) / 2 = 5.
    const Case cases[] = {
        {"0 1 0 0 0 1", 101, 1, 0, 0, 1},
        {"0 2 0 0 0 1", 288, 1, 0, 0, 2},
        {"0 1 0 0 1 1", 288, 1, 0, -1, 1},
        {"0 4 -2 0 0 2", 288, 2, 2, 0, 4},
    };
    for (const Case& c : cases)
    {
        const auto& record = import(method("CM", "RAT_FUNC", std::string("COEFFS ") + c.coeffs) +
                                    measurement("m", "UWORD", "CM"));
        ASSERT_EQ(record.sensors.size(), 1u) << c.coeffs;
        const ryn::LogSensorInfo& sensor = *record.sensors.at("CM").sensor;
        EXPECT_EQ(sensor.storageType, c.storageType) << c.coeffs;
        EXPECT_EQ(sensor.flags & ryn::LogSensorInfo::kKindMaths, 0u) << c.coeffs;
        EXPECT_EQ(sensor.scaling.a().toDouble(), c.m) << c.coeffs;
        EXPECT_EQ(sensor.scaling.b().toDouble(), c.c) << c.coeffs;
        EXPECT_EQ(sensor.scaling.c().toDouble(), c.rm) << c.coeffs;
        EXPECT_EQ(sensor.scaling.d().toDouble(), c.rc) << c.coeffs;
    }
}

// (2P + 4) / (P + 2) is 2 for every P except -2, so a raw value says nothing about P; b·f - c·e =
// 2·2 - 4·1 = 0 shows it. Without a sensor the measurement gets no named channel, though its
// source channel stays.
TEST_F(ImportSensors, DegenerateRationalFunctionMakesNoSensor)
{
    const auto& record =
        import(method("CM", "RAT_FUNC", "COEFFS 0 2 4 0 1 2") + measurement("m", "UWORD", "CM"));
    EXPECT_TRUE(record.sensors.empty());
    EXPECT_TRUE(record.namedChannels.empty());
    EXPECT_EQ(record.sourceChannels.size(), 1u);
    EXPECT_EQ(messages.count(4002, "Can't invert rational for domain 0 to 100"), 1);
}

// The shell gets the program between single quotes, so it must not contain one itself; the Python
// strings in it use double quotes. Only standard output is read, so a failed start or an error
// before the first print gives an empty string.
std::string runNumpy(const std::string& program)
{
    const std::string command = "/usr/bin/python3 -c '" + program + "'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

// The inverse the sensor's maths function gives, applied to the forward function of the file,
// evaluated by numpy over the measurement's range: the largest distance from the identity.
double roundTripError(const std::string& function, const char* coeffs, double lo, double hi)
{
    // Turns the maths function into Python: sqrt($1) becomes np.sqrt(x). Each search goes on
    // behind the inserted text, because np.sqrt( contains sqrt( again and a search from the same
    // place would never end.
    std::string expression = function;
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"$1", "x"}, {"sqrt(", "np.sqrt("}, {"sqr(", "np.square("}})
        for (std::size_t at = expression.find(from); at != std::string::npos;
             at = expression.find(from, at + to.size()))
            expression.replace(at, from.size(), to);
    const std::string program = "import numpy as np\n"
                                "a,b,c,d,e,f = [float(v) for v in \"" +
                                std::string(coeffs) +
                                "\".split()]\n"
                                "p = np.linspace(" +
                                std::to_string(lo) + ", " + std::to_string(hi) +
                                ", 101)\n"
                                "x = (a*p*p + b*p + c) / (d*p*p + e*p + f)\n"
                                "print(np.max(np.abs((" +
                                expression + ") - p)))\n";
    const std::string output = runNumpy(program);
    // No largest absolute value can be -1, so the caller can tell a run without output from a
    // perfect inverse.
    return output.empty() ? -1 : std::stod(output);
}

TEST_F(ImportSensors, QuadraticsInvertOnTheMeasurementRange)
{
    struct Case
    {
        const char* coeffs;
        const char* limits;
        double lo, hi;
    };
    // The range picks the root: raw = P² inverts to sqrt(raw) from 0 to 100 but to -sqrt(raw) from
    // -100 to 0. In the third row P = 1 gives raw = (2 + 3 + 1) / 4 = 1.5, and the way back is (-3
    // + sqrt(9 - 8·(1 - 6))) / 4 = (-3 + 7) / 4 = 1.
    const Case cases[] = {
        {"1 0 0 0 0 1", "0 0 0 100", 0, 100},
        {"1 0 0 0 0 1", "0 0 -100 0", -100, 0},
        {"2 3 1 0 0 4", "0 0 1 50", 1, 50},
    };
    for (const Case& c : cases)
    {
        const std::string body = method("Q", "RAT_FUNC", std::string("COEFFS ") + c.coeffs) +
                                 "/begin MEASUREMENT m \"\" UWORD Q " + c.limits + " /end MEASUREMENT\n";
        const auto& record = import(body);
        const ryn::LogSensorInfo& sensor = *record.sensors.at("Q").sensor;
        EXPECT_NE(sensor.flags & ryn::LogSensorInfo::kKindMaths, 0u);
        const std::string function = ulvo::toUtf8(sensor.mathFunction);
        EXPECT_NE(function.find("sqrt("), std::string::npos) << function;
        const double error = roundTripError(function, c.coeffs, c.lo, c.hi);
        EXPECT_GE(error, 0) << "numpy ran";
        EXPECT_LT(error, 1e-6) << c.coeffs << ": " << function;
    }
    messages.messages.clear();
    // raw = P² has no real root for negative raw values: P from -10 to -1 gives raw above 0, but
    // raw = -P² does not invert on a range where both roots fail.
    import(method("Q", "RAT_FUNC", "COEFFS 1 0 1 0 0 -1") +
           "/begin MEASUREMENT m \"\" UWORD Q 0 0 2 5 /end MEASUREMENT\n");
    EXPECT_EQ(messages.count(4002, "Can't invert rational for domain 2 to 5"), 0)
        << "both roots evaluate here";
}

TEST_F(ImportSensors, SharedMethodOneSensorAndTables)
{
    const std::string body =
        method("CM", "LINEAR", "COEFFS_LINEAR 0.1 -40") + method("TAB", "TAB_NOINTP", "COMPU_TAB_REF T") +
        method("VERB", "TAB_VERB", "COMPU_TAB_REF R") + method("MISSING", "TAB_VERB", "COMPU_TAB_REF NONE") +
        "/begin COMPU_TAB T \"\" TAB_NOINTP 2 0 10 1 20 DEFAULT_VALUE_NUMERIC 99 /end COMPU_TAB\n"
        "/begin COMPU_VTAB_RANGE R \"\" 2 0 1 \"low\" 1 5 \"high\" DEFAULT_VALUE \"none\" /end "
        "COMPU_VTAB_RANGE\n" +
        measurement("a", "UWORD", "CM") + measurement("b", "UWORD", "CM", "ECU_ADDRESS 2") +
        measurement("t", "UWORD", "TAB", "ECU_ADDRESS 4") +
        measurement("v", "UBYTE", "VERB", "ECU_ADDRESS 6") +
        measurement("x", "UBYTE", "MISSING", "ECU_ADDRESS 7");
    const auto& record = import(body);
    EXPECT_EQ(record.namedChannels.at("a").channel->sensor(), record.namedChannels.at("b").channel->sensor());
    const ryn::LogSensorInfo& linear = *record.sensors.at("CM").sensor;
    EXPECT_EQ(linear.storageType, 101);
    // COEFFS_LINEAR already runs from raw to physical, so unlike COEFFS it is taken over without
    // inverting: raw 500 gives 0.1·500 - 40 = 10.
    EXPECT_EQ(linear.scaling.a().toDouble(), 0.1);
    EXPECT_EQ(linear.scaling.b().toDouble(), -40);

    const ryn::LogSensorInfo& table = *record.sensors.at("TAB").sensor;
    // The default value 99 is no row of the table; only the pairs 0, 10 and 1, 20 count. The
    // default text of the range table below is left out of its entries in the same way.
    ASSERT_EQ(table.table.entries().size(), 2u);
    EXPECT_FALSE(table.table.interpolate());
    EXPECT_EQ(table.table.entries()[1].real.toDouble(), 20);

    const ryn::LogSensorInfo& verbal = *record.sensors.at("VERB").sensor;
    EXPECT_TRUE(verbal.textTable.isRangeBased());
    ASSERT_EQ(verbal.textTable.entries().size(), 2u);
    EXPECT_EQ(verbal.textTable.entries()[1].text, L"high");

    EXPECT_FALSE(record.sensors.contains("MISSING"));
    EXPECT_EQ(messages.count(2005, "NONE"), 1);
    EXPECT_TRUE(result.errorsSeen) << "an unknown table is an error";
}

TEST_F(ImportSensors, FormulasAndSystemConstants)
{
    // K needs L, which no formula names, so L has to be found through K. A and B refer to each
    // other, and following them without a check would never end.
    const std::string modPar = R"a2l(
    /begin MOD_PAR "" SYSTEM_CONSTANT "K" "sysc(L)*2" SYSTEM_CONSTANT "L" "3"
      SYSTEM_CONSTANT "A" "sysc(B)" SYSTEM_CONSTANT "B" "sysc(A)" /end MOD_PAR
)a2l";
    const std::string body =
        modPar + method("F", "FORM", "/begin FORMULA \"X*sysc(K)+1\" /end FORMULA") +
        method("G", "FORM", "/begin FORMULA \"X-sysc(Q)\" /end FORMULA") +
        method("C", "FORM", "/begin FORMULA \"X+sysc(A)\" /end FORMULA") + measurement("f", "UWORD", "F") +
        measurement("g", "UWORD", "G", "ECU_ADDRESS 2") + measurement("c", "UWORD", "C", "ECU_ADDRESS 4");
    const auto& record = import(body);
    // The constant stays a reference by name; its value, 3·2 = 6, is not written into the formula.
    EXPECT_EQ(record.sensors.at("F").sensor->mathFunction, L"$1*'K'+1");
    ASSERT_TRUE(record.systemConstants.at("K").maths);
    EXPECT_EQ(record.systemConstants.at("K").maths->script, L"'L'*2");
    ASSERT_TRUE(record.systemConstants.at("L").maths) << "referred to by K";
    // An unknown constant is still written into the formula and reported once. Like the circle of
    // A and B, it does not set errorsSeen.
    EXPECT_EQ(record.sensors.at("G").sensor->mathFunction, L"$1-'Q'");
    EXPECT_EQ(messages.count(4006, "Q"), 1);
    EXPECT_EQ(messages.count(4004, "System constant refers to itself: A"), 1);
    EXPECT_FALSE(result.errorsSeen);
}

TEST(ImportFormats, PicturesFromLengthAndLayout)
{
    // The length counts all digits, decimals included: %8.3 leaves 8 - 3 = 5 before the point.
    // With no length, or none left for the whole part as in %2.3, # stands there instead. A
    // missing %, a stray character, missing decimals or an eleven-digit length gives an empty
    // picture.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"%8.3", L"99999.999"}, {"%6.0", L"999999"}, {"%.2", L"#.99"}, {"%2.3", L"#.999"},      {"%.0", L"#"},
        {"%x.2", L""},          {"8.3", L""},        {"%8.", L""},     {"%99999999999.1", L""},
    };
    for (const auto& [format, picture] : cases)
        EXPECT_EQ(A2LImport::convertFormat(format, nullptr), ulvo::String(picture)) << format;
}

} // namespace
