/*
 * Tests whole A2L files: loading from disk, the codes and reports of a load, looking up conversion
 * methods and writing back. Most tests load through loadA2lText(), which puts the text into a
 * scratch file and collects the codes from a reporter. To write, a Context is made for the
 * document, the file is written through it, and the document is then rendered. Look-ups report to
 * whichever reporter the file has at that moment.
 */
#include "a2l_file.h"
#include "a2l_model_text.h"
#include "a2l_object_summary.h"

#include "scratch_folder.h"
#include "ulvo_parser_diagnostic.h"

#include <gtest/gtest.h>

namespace
{

// Keeps what load() returned apart from the codes it reported on the way, since a load can report
// several.
struct A2lFileLoad
{
    std::int32_t code = 0;
    std::vector<std::int32_t> reports;
};

// Loads the text from a scratch file, reporting to `reporter`, which the file keeps using.
A2lFileLoad loadA2lText(A2L::File& file, ulvo::parsers::ListReporter& reporter, const std::string& text)
{
    ulvo::testing::ScratchFolder folder;
    // The file keeps this pointer after the call, so the reporter must live as long as the file
    // may still report, look-ups included.
    file.setReporter(&reporter);
    A2lFileLoad result;
    result.code = file.load(folder.write("ecu.a2l", text));
    // Copies everything the reporter holds, so a test that compares the codes passes a fresh
    // reporter.
    for (const auto& diagnostic : reporter.diagnostics())
        result.reports.push_back(diagnostic.code);
    return result;
}

// Built for the checks below: CM is declared twice and only after its first use, a CHARACTERISTIC
// stands between the two measurements, and A2ML_VERSION follows the project instead of leading the
// file.
const char* const kTwoModules =
    "ASAP2_VERSION 1 61\n"
    "/begin PROJECT P \"project\"\n"
    "  /begin HEADER \"h\" VERSION \"1.0\" PROJECT_NO P42 /end HEADER\n"
    "  /begin MODULE M1 \"\"\n"
    "    /begin MEASUREMENT a \"\" UBYTE CM 1 0 0 255 /end MEASUREMENT\n"
    "    /begin CHARACTERISTIC k \"\" VALUE 0x10 RL 0 CM 0 1 /end CHARACTERISTIC\n"
    "    /begin MEASUREMENT b \"\" UBYTE NO_COMPU_METHOD 1 0 0 255 /end MEASUREMENT\n"
    "    /begin COMPU_METHOD CM \"\" IDENTICAL \"%3.1\" \"\" /end COMPU_METHOD\n"
    "    /begin COMPU_METHOD CM \"second\" IDENTICAL \"%3.1\" \"\" /end COMPU_METHOD\n"
    "    /begin MOD_COMMON \"\" BYTE_ORDER MSB_LAST /end MOD_COMMON\n"
    "  /end MODULE\n"
    "  /begin MODULE M2 \"\" /end MODULE\n"
    "/end PROJECT\n"
    "A2ML_VERSION 1 31\n";

} // namespace

TEST(A2lFile, MembersAndTypeFields)
{
    A2L::File file;
    EXPECT_EQ(file.type & 0xFFFF, 0x3001u);
    EXPECT_EQ(file.parent, nullptr);
    // Optional members are numbered from kOptionalMember. The file has slots 0 to 2 and MODULE 0
    // to 25, and the next slot gives null, which ends a walk over them.
    EXPECT_EQ(file.member(A2L::kOptionalMember), &file.asap2Version);
    EXPECT_EQ(file.asap2Version.type, 0x400F6003u);
    EXPECT_EQ(file.member(A2L::kOptionalMember + 2), &file.projectBlock);
    EXPECT_EQ(file.projectBlock.type, 0x50266003u);
    EXPECT_EQ(file.member(A2L::kOptionalMember + 3), nullptr);
    A2L::MODULE module(nullptr);
    EXPECT_EQ(module.type & 0xFFFF, 0x5021u);
    EXPECT_EQ(module.member(A2L::kOptionalMember + 25), &module.variantCoding);
    EXPECT_EQ(module.member(A2L::kOptionalMember + 26), nullptr);
    A2L::HEADER header(nullptr);
    EXPECT_EQ(header.member(A2L::kOptionalMember + 1), &header.version);
    EXPECT_EQ(A2L::PROJECT_NO(nullptr).type & 0xFFFF, 0x405Eu);
}

TEST(A2lFile, LoadsTheProjectAndItsModules)
{
    ulvo::parsers::ListReporter reporter;
    A2L::File file;
    const A2lFileLoad load = loadA2lText(file, reporter, kTwoModules);
    EXPECT_EQ(load.code, 0);
    EXPECT_TRUE(load.reports.empty());
    ASSERT_NE(file.project(), nullptr);
    EXPECT_EQ(file.project()->projectName(), "P");
    ASSERT_EQ(file.project()->moduleCount(), 2u);
    A2L::MODULE& first = file.project()->module(0);
    EXPECT_EQ(first.name.text(), "M1");
    EXPECT_EQ(file.project()->module(1).name.text(), "M2");
    // Entries are sorted into lists by keyword, so b has index 1 although a CHARACTERISTIC stands
    // between a and b.
    ASSERT_EQ(first.measurements.size(), 2u);
    EXPECT_EQ(first.measurements[1].name.text(), "b");
    EXPECT_EQ(file.project()->header->projectNo->value.text(), "P42");
    EXPECT_EQ(asap2VersionNumbers(file), (std::pair<unsigned short, unsigned short>(1, 61)));
    EXPECT_EQ(file.a2mlVersion->upgradeNo.value, 31);

    // Look-ups: the first of two methods of a name; none for NO_COMPU_METHOD.
    EXPECT_EQ(A2L::conversionMethodOf(first.measurements[0]), &first.compuMethods[0]);
    EXPECT_EQ(A2L::conversionMethodOf(first.measurements[1]), nullptr);
    EXPECT_EQ(A2L::findCompuMethod(first, "NO_COMPU_METHOD"), nullptr);
    // This measurement has no parent and so no module to search. The look-up gives null although
    // its method name is set.
    A2L::MEASUREMENT loose(nullptr);
    loose.conversion.setText("CM");
    EXPECT_EQ(A2L::conversionMethodOf(loose), nullptr);

    // Unchanged, the file writes back byte for byte, with A2ML_VERSION where it stood.
    A2L::Context context = A2L::Context::forWriting(file.document);
    file.write(context);
    EXPECT_EQ(file.document.render(), kTwoModules);
}

TEST(A2lFile, LoadCodesAndReports)
{
    // Where a load fails, its code is that of the first report: the misspelt MEASUREMENT gives
    // four reports and returns 1001. An unknown word before the project is no error. Text that
    // stops right after "/end MODULE" loads with 0, but a line break behind it makes the missing
    // end of PROJECT a 1001. Closing PROJECT while MODULE is open is a mismatch, 1000.
    const struct
    {
        std::string text;
        std::int32_t code;
        std::vector<std::int32_t> reports;
    } cases[] = {
        {"ASAP2_VERSION 1 61", 0, {}},
        {"UNKNOWN 1 /begin PROJECT P \"\" /end PROJECT", 0, {}},
        {"ASAP2_VERSION 1 60 ASAP2_VERSION 1 61", 3009, {3009}},
        {"/begin PROJECT P \"\" /begin MODULE M \"\" MEASURMENT /end MODULE /end PROJECT",
         1001,
         {1001, 3005, 1001, 3005}},
        {"/begin PROJECT P \"\" /begin MODULE M \"\"", 1001, {1001}},
        {"/begin PROJECT P \"\" /begin MODULE M \"\" /end MODULE", 0, {}},
        {"/begin PROJECT P \"\" /begin MODULE M \"\" /end MODULE\n", 1001, {1001}},
        {"/begin PROJECT P \"\" /begin MODULE M \"\" /end PROJECT", 1000, {1000}},
    };
    for (const auto& c : cases)
    {
        ulvo::parsers::ListReporter reporter;
        A2L::File file;
        const A2lFileLoad load = loadA2lText(file, reporter, c.text);
        EXPECT_EQ(load.code, c.code) << c.text;
        EXPECT_EQ(load.reports, c.reports) << c.text;
    }
    ulvo::parsers::ListReporter reporter;
    A2L::File versionOnly;
    loadA2lText(versionOnly, reporter, "ASAP2_VERSION 1 61");
    EXPECT_EQ(versionOnly.project(), nullptr);
    // A file that was never loaded has no version to return, so asking for the numbers throws.
    A2L::File empty;
    EXPECT_THROW(asap2VersionNumbers(empty), A2L::Error);
}

TEST(A2lFile, MissingFilesAndSecondLoads)
{
    A2L::File file;
    ulvo::parsers::ListReporter reporter;
    file.setReporter(&reporter);
    EXPECT_EQ(file.load("/nonexistent/ecu.a2l"), 3000);
    ASSERT_EQ(reporter.diagnostics().size(), 1u);
    EXPECT_EQ(reporter.diagnostics().front().message, "/nonexistent/ecu.a2l");

    // Without a reporter the same failure arrives as an exception that carries the diagnostic.
    // ADD_FAILURE catches the case where load() simply returns.
    A2L::File throwing;
    try
    {
        throwing.load("/nonexistent/ecu.a2l");
        ADD_FAILURE() << "no exception";
    }
    catch (const A2L::ReporterError& e)
    {
        EXPECT_EQ(e.diagnostic.code, 3000);
    }

    // A second load first drops what the first one read.
    ulvo::parsers::ListReporter quiet;
    A2L::File twice;
    // The first load must really give a project, or the null after the second would prove nothing.
    loadA2lText(twice, quiet, kTwoModules);
    ASSERT_NE(twice.project(), nullptr);
    loadA2lText(twice, quiet, "ASAP2_VERSION 1 70");
    EXPECT_EQ(twice.project(), nullptr);
    EXPECT_EQ(asap2VersionNumbers(twice).second, 70);
}

// Large files are loaded while another thread fills the pages their tokens and nodes take, and
// loading one twice reuses the memory the first load gave back.
TEST(A2lFile, LargeFilesLoadWholeAndWriteBackAsRead)
{
    std::string text = "ASAP2_VERSION 1 61\n/begin PROJECT P \"\"\n  /begin MODULE M \"\"\n";
    int count = 0;
    // Adds measurements until the text reaches 6 MiB; count ends as the number added, so the last
    // one is called m followed by count - 1.
    for (; text.size() < (std::size_t(6) << 20); ++count)
        text += "    /begin MEASUREMENT m" + std::to_string(count) +
                " \"long name\" UWORD CM 1 0 -3.5e2 65535\n      ECU_ADDRESS 0x" +
                std::to_string(1000 + count) + " /* c */\n    /end MEASUREMENT\n";
    text += "    /begin COMPU_METHOD CM \"\" IDENTICAL \"%3.1\" \"\" /end COMPU_METHOD\n  /end MODULE\n/end "
            "PROJECT\n";
    for (int round = 0; round < 2; ++round)
    {
        ulvo::parsers::ListReporter reporter;
        A2L::File file;
        const A2lFileLoad load = loadA2lText(file, reporter, text);
        EXPECT_EQ(load.code, 0);
        EXPECT_EQ(load.reports, std::vector<std::int32_t>{});
        ASSERT_NE(file.project(), nullptr);
        const A2L::MODULE& module = file.project()->modules[0];
        ASSERT_EQ(module.measurements.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(module.measurements[static_cast<std::size_t>(count - 1)].name.text(),
                  "m" + std::to_string(count - 1));
        // The address is "0x" followed by the decimal digits of 1000 + index. Entry 7 therefore
        // reads 0x1007, which is a hex number and not 1007.
        EXPECT_EQ(module.measurements[7].ecuAddress->value.value, 0x1007u);
        A2L::Context context = A2L::Context::forWriting(file.document);
        file.write(context);
        EXPECT_EQ(file.document.render(), text);
    }
}

TEST(A2lFile, UnresolvedConversionMethodsAreReported)
{
    ulvo::parsers::ListReporter loading;
    A2L::File file;
    const A2lFileLoad load = loadA2lText(
        file, loading,
        "/begin PROJECT P \"\" /begin MODULE M \"\" /begin MEASUREMENT a \"\" UBYTE Missing 1 0 0 1 "
        "/end MEASUREMENT /end MODULE /end PROJECT");
    // An undeclared method does not fail the load; it is noticed only when someone looks it up.
    ASSERT_EQ(load.code, 0);
    ulvo::parsers::ListReporter reporter;
    // A fresh reporter makes the counts below cover the look-ups alone.
    file.setReporter(&reporter);
    A2L::MODULE& module = file.project()->module(0);
    EXPECT_EQ(A2L::conversionMethodOf(module.measurements[0]), nullptr);
    ASSERT_EQ(reporter.diagnostics().size(), 1u);
    EXPECT_EQ(reporter.diagnostics().front().code, 2005);
    EXPECT_EQ(reporter.diagnostics().front().message, "Missing");
    // The name came from a measurement that was read from text, so the report can point to its
    // line.
    EXPECT_GT(reporter.diagnostics().front().location.line, 0);

    // A plain name reports the same way, without a location; a declared one and
    // NO_COMPU_METHOD report nothing.
    EXPECT_EQ(A2L::findCompuMethod(module, "Absent"), nullptr);
    EXPECT_EQ(A2L::findCompuMethod(module, "NO_COMPU_METHOD"), nullptr);
    // Only "Absent" was added by the two calls before; NO_COMPU_METHOD gives null without a
    // report.
    ASSERT_EQ(reporter.diagnostics().size(), 2u);
    EXPECT_EQ(reporter.diagnostics()[1].code, 2005);
    EXPECT_EQ(reporter.diagnostics()[1].message, "Absent");
    EXPECT_EQ(reporter.diagnostics()[1].location.line, 0);
}

TEST(A2lFile, NewModulesWriteTheirListsInFileOrder)
{
    ulvo::testing::A2lModelText model;
    A2L::MODULE module(nullptr);
    module.name.setText("M");
    // The characteristic is added before the measurement, and MOD_PAR and MOD_COMMON come last, so
    // the order checked below can only come from the member order of MODULE.
    auto& characteristic = module.characteristics.append();
    characteristic.name.setText("k");
    characteristic.characteristicType.value = 8;
    characteristic.recordLayout.setText("RL");
    auto& measurement = module.measurements.append();
    measurement.name.setText("a");
    measurement.dataType.value = 1;
    module.modPar.create();
    module.modCommon.create();
    const std::string written = model.write(module);
    // find() returns npos, the largest position, for a missing keyword. The order checks alone
    // would therefore miss a lost CHARACTERISTIC, which the sizes in the reread copy show.
    const auto at = [&written](const char* text) { return written.find(text); };
    EXPECT_LT(at("MOD_PAR"), at("MOD_COMMON"));
    EXPECT_LT(at("MOD_COMMON"), at("MEASUREMENT"));
    EXPECT_LT(at("MEASUREMENT"), at("CHARACTERISTIC"));
    ulvo::testing::A2lModelText reread(written);
    A2L::MODULE copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(copy.measurements.size(), 1u);
    EXPECT_EQ(copy.characteristics.size(), 1u);

    A2L::PROJECT project(nullptr);
    project.modules.append();
    project.modules.append();
    EXPECT_EQ(project.moduleCount(), 2u);
}
