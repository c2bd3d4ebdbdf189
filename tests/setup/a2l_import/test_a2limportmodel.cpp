// The import tree of an A2L file: which rows it shows, their check states, the import walk and
// the messages it lists.
#include "a2l_import_fixtures.h"
#include "a2limport_model.h"
#include "a2limport_nodes.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

using namespace a2l_import_fixtures;
using A2LImport::CanChannelId;
using A2LImport::Model;

// Loads A2L texts into a Model and looks at the tree it builds, either node by node through row()
// or through the item-model calls. Check states set on the tree decide what a following import
// returns. Problems met by load and import are gathered in one list that keeps growing, so tests
// clear it before they count messages again. The later tests give the model files that are
// foreign, undecodable, faulty or cut short, and last a progress callback that throws to abort the
// work.
class ImportModel : public ::testing::Test
{
protected:
    // Wraps the modules in a complete file. Tests that need a broken or bare text call model.load
    // themselves.
    bool load(const std::string& modules)
    {
        return model.load(ulvo::String(ulvo::fromUtf8(folder.write(file(modules)).c_str())));
    }
    // Follows row numbers down from the root, which is not shown itself: {0} is the project, {0,
    // 1} its second module and {0, 1, 1} that module's second measurement. The path has to lead to
    // existing rows.
    Model::Node& row(std::initializer_list<int> path)
    {
        Model::Node* node = &model.root();
        for (int at : path)
            node = node->child(at);
        return *node;
    }

    A2lFolder folder;
    RecordedMessages list;
    // Declared after list, whose address it takes, so the list is still there while the model is
    // destroyed.
    Model model{&list};
};

// Sizes of 2, 1 and 4 bytes: the first two measurements get rows and wide is left out, so a module
// made from this has two.
const std::string kTwoMeasurements = measurement("speed", "UWORD", "NO_COMPU_METHOD") +
                                     measurement("flag", "SBYTE", "NO_COMPU_METHOD") +
                                     measurement("wide", "SLONG", "NO_COMPU_METHOD");

TEST_F(ImportModel, TreeShowsSupportedModulesAndMeasurementsOnly)
{
    // The empty third argument leaves Plain without a link.
    ASSERT_TRUE(load(module("M1", kTwoMeasurements) + module("Plain", kTwoMeasurements, "")));
    ASSERT_EQ(model.root().childCount(), 1);
    EXPECT_EQ(row({0}).value->label, L"Project: Project");
    ASSERT_EQ(row({0}).childCount(), 1) << "the module without XCP or CCP is left out";
    EXPECT_EQ(row({0, 0}).value->label, L"Module: M1 module");
    EXPECT_EQ(row({0, 0}).value->detail(), L"M1 \"M1 module\"");
    ASSERT_EQ(row({0, 0}).childCount(), 2) << "SLONG is wider than two bytes";
    EXPECT_EQ(row({0, 0, 0}).value->detail(), L"speed \"speed long\" (0x0001A2B4:00)");
    EXPECT_TRUE(list.has(4004, "Data type: SLONG"));
    EXPECT_TRUE(
        list.has(4004, "Could not detect protocol for module. Expected one of: XCP,XCPplus,ASAP1B_CCP"));
    // Both are warnings: the file still loads.
    EXPECT_FALSE(model.errorsSeen());

    const ulvo::ModelIndex project = model.index(0, 0);
    // A project row takes both columns, which leaves a span of 0 for its second cell.
    EXPECT_EQ(model.columnSpan(project), 2);
    EXPECT_EQ(model.columnSpan(model.index(0, 1)), 0);
    // Read from the inside out: project, module M1, measurement speed. A measurement uses each
    // column for itself.
    EXPECT_EQ(model.columnSpan(model.index(0, 0, model.index(0, 0, project))), 1);
    EXPECT_TRUE(model.flags(project) & ulvo::ItemCheckable);
}

TEST_F(ImportModel, CheckStatesSpreadDownAndSumUp)
{
    ASSERT_TRUE(load(module("M1", kTwoMeasurements) + module("M2", kTwoMeasurements)));
    const ulvo::ModelIndex first = model.index(0, 0, model.index(0, 0));
    // Goes the way a view would, with an index and a role; the later calls hand the node over
    // directly. In the stored states 0 is unchecked and 2 is mixed.
    ASSERT_TRUE(model.setData(first, ulvo::RoleCheckState, ulvo::Variant(0)));
    EXPECT_EQ(row({0, 0, 0}).value->checkState, 0);
    EXPECT_EQ(row({0, 0, 1}).value->checkState, 0);
    // M1 is now unchecked and M2 still checked, so the project above them is mixed.
    EXPECT_EQ(row({0}).value->checkState, 2);

    model.setCheckState(row({0, 1, 1}), 0);
    EXPECT_EQ(row({0, 1}).value->checkState, 2);
    EXPECT_EQ(model.data(model.index(1, 0, model.index(0, 0)), ulvo::RoleCheckState).toInt(), 2);
    // The mixed module is imported with its checked measurement alone; the unchecked one not.
    const A2LImport::ImportResult result = model.import(CanChannelId::make(0, 0));
    // M1 has nothing checked and yields no record at all, not an empty one.
    ASSERT_EQ(result.modules.size(), 1u);
    EXPECT_EQ(result.modules[0].identifier, "M2");
    EXPECT_EQ(result.modules[0].sourceChannels.size(), 1u);

    model.setCheckState(row({0}), 0);
    EXPECT_TRUE(model.import(CanChannelId::make(0, 0)).modules.empty());
}

TEST_F(ImportModel, VirtualMeasurementsWaitForTheirBase)
{
    // Row order matters: alias stands before its base, and orphan names a measurement that doesn't
    // exist, so no number of passes can resolve it.
    const std::string body = "/begin COMPU_METHOD CM \"\" IDENTICAL \"%6.2\" \"rpm\" /end COMPU_METHOD\n" +
                             measurement("alias", "UWORD", "CM", "/begin VIRTUAL base /end VIRTUAL") +
                             measurement("base", "UWORD", "CM") +
                             measurement("orphan", "UWORD", "CM", "/begin VIRTUAL missing /end VIRTUAL");
    ASSERT_TRUE(load(module("M", body)));
    A2LImport::ImportResult result = model.import(CanChannelId::make(0, 0));
    ASSERT_EQ(result.modules.size(), 1u);
    const auto& named = result.modules[0].namedChannels;
    ASSERT_TRUE(named.contains("alias")) << "listed before its base, imported in a later pass";
    EXPECT_EQ(named.at("alias").channel->getBase(), named.at("base").channel);
    EXPECT_FALSE(named.contains("orphan"));
    // Has to be an ASSERT, as back() below needs a list that isn't empty.
    ASSERT_TRUE(list.has(4000, "Unresolved dependency: Item not imported"));
    const A2LMessage& warning = list.messages.back();
    EXPECT_EQ(warning.line, 11) << "the orphan's line";
    EXPECT_FALSE(warning.file.empty());
    EXPECT_STREQ(A2LImport::codeName(warning.code), "Warning");

    // With its base unchecked the alias is reported, not imported.
    list.messages.clear();
    model.setCheckState(row({0, 0, 1}), 0);
    result = model.import(CanChannelId::make(0, 0));
    EXPECT_TRUE(result.modules[0].namedChannels.empty());
    EXPECT_TRUE(list.has(4000, "Unresolved dependency: Item not imported"));
}

TEST_F(ImportModel, LoadFailuresAreListedAsErrors)
{
    // The text stops right after /begin MODULE, so parsing fails and no row may appear.
    EXPECT_FALSE(model.load(
        ulvo::fromUtf8(folder.write("ASAP2_VERSION 1 61\n/begin PROJECT P \"\"\n /begin MODULE").c_str())));
    ASSERT_FALSE(list.messages.empty());
    EXPECT_TRUE(list.messages.front().isError());
    EXPECT_EQ(model.root().childCount(), 0);

    list.messages.clear();
    // This text is well formed and fails for a different reason: its project has no module.
    EXPECT_FALSE(model.load(
        ulvo::fromUtf8(folder.write("ASAP2_VERSION 1 61\n/begin PROJECT P \"\"\n/end PROJECT\n").c_str())));
    EXPECT_TRUE(list.has(2001, "No MODULEs present in the project."));
    EXPECT_TRUE(model.errorsSeen());

    // A good file afterwards loads, and the list keeps what came before.
    EXPECT_TRUE(load(module("M", kTwoMeasurements)));
    EXPECT_TRUE(list.has(2001, "No MODULEs present in the project."));
}

// Bytes that are no A2L file get one line that names the file and quotes its first line, instead
// of an error for every stretch of them.
TEST_F(ImportModel, AFileThatIsNoA2LFileIsSaidToBeNone)
{
    // The seed is fixed and the standard defines the sequence of mt19937, so the noise is the same
    // in each run.
    std::mt19937 random(193);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // The quote drops the leading spaces and is cut after 60 characters, with an ellipsis in place
    // of the rest.
    const std::string longLine = "  " + std::string(100, 'A') + "$\n";
    // firstLine is the quote expected in the message, where a byte that can't be shown becomes
    // U+FFFD: \177ELF\2\1\1 turns into a mark, ELF and three more marks. The strings with binary
    // bytes are given their length because a plain C string would end at its first zero.
    const struct
    {
        std::string name, text, firstLine;
    } cases[] = {
        {"picture.a2l", std::string("\x89PNG\r\n\x1a\n", 8) + noise, "\uFFFDPNG"},
        // Binary bytes before the first error, whatever keywords the strings further on hold.
        {"program.a2l", std::string("\177ELF\2\1\1\n\0\0", 10) + noise + " ASAP2_VERSION /begin PROJECT",
         "\uFFFDELF\uFFFD\uFFFD\uFFFD"},
        {"notes.a2l", "\n\n  Shopping list\r\nmilk$ eggs\n", "Shopping list"},
        {"wide.a2l", longLine, std::string(60, 'A') + "\u2026"},
    };
    for (const auto& c : cases)
    {
        // Without this the messages of earlier cases would spoil the count of one below.
        list.messages.clear();
        const std::string path = folder.write(c.text, c.name);
        EXPECT_FALSE(model.load(ulvo::fromUtf8(path.c_str()))) << c.name;
        EXPECT_TRUE(model.errorsSeen()) << c.name;
        EXPECT_EQ(model.rowCount(), 0) << c.name;
        ASSERT_EQ(list.messages.size(), 1u) << c.name << ": " << list.messages.back().text;
        const A2LMessage& said = list.messages.front();
        EXPECT_EQ(said.code, 2000) << c.name;
        EXPECT_TRUE(said.isError()) << c.name;
        EXPECT_EQ(said.text,
                  "\"" + c.name + "\" is not an A2L file: its first line reads \"" + c.firstLine + "\".");
        EXPECT_EQ(said.file, path) << c.name;
        EXPECT_EQ(said.line, 1) << c.name;
    }
}

// A UTF-16 file its decoding fails on says why nothing loaded, naming the file.
TEST_F(ImportModel, AFileThatCannotBeDecodedIsListedWithTheReason)
{
    // A byte order mark, "A", then a low surrogate without its high one.
    const std::string bytes = {'\xFF', '\xFE', 'A', '\0', '\x00', '\xDC'};
    // Read low byte first, the units are 0xFEFF, 0x0041 and 0xDC00; the last is in the low
    // surrogate range, 0xDC00 to 0xDFFF, with nothing before it to pair with.
    const std::string path = folder.write(bytes, "wide.a2l");
    EXPECT_FALSE(model.load(ulvo::fromUtf8(path.c_str())));
    EXPECT_TRUE(model.errorsSeen());
    ASSERT_EQ(list.messages.size(), 1u);
    const A2LMessage& said = list.messages.front();
    // Differs from the 2000 given for a file that is no A2L file, so a failed decoding can be told
    // apart.
    EXPECT_EQ(said.code, 1002);
    EXPECT_EQ(said.file, path);
    EXPECT_EQ(said.text, "EncodingError: Can't UTF8 encode a UTF16 surrogate character");
}

// A file that reads as A2L text lists its own errors, also those before its first keyword, up to
// a screenful, and then where reading stopped.
TEST_F(ImportModel, AnA2LFileWithErrorsListsThemUpToAScreenful)
{
    const std::string twoErrors = "/* written by hand */\nspe$ed\n" +
                                  file(module("M", measurement("sp$eed", "UWORD", "NO_COMPU_METHOD")));
    EXPECT_FALSE(model.load(ulvo::fromUtf8(folder.write(twoErrors).c_str())));
    ASSERT_EQ(list.messages.size(), 2u);
    EXPECT_EQ(list.messages[0].code, 3011);
    EXPECT_EQ(list.messages[0].line, 2);
    EXPECT_EQ(list.messages[1].code, 3011);
    EXPECT_GT(list.messages[1].line, 5);

    list.messages.clear();
    std::string many;
    // Each name ends in a $ and gives one error, 30 in all, which is more than the list takes from
    // one load.
    for (int i = 0; i < 30; ++i)
        many += measurement("m" + std::to_string(i) + "$", "UWORD", "NO_COMPU_METHOD");
    EXPECT_FALSE(model.load(ulvo::fromUtf8(folder.write(file(module("M", many))).c_str())));
    EXPECT_TRUE(model.errorsSeen());
    // 20 errors and the line that says where reading stopped.
    ASSERT_EQ(list.messages.size(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(list.messages[static_cast<std::size_t>(i)].code, 3011) << i;
    const A2LMessage& stop = list.messages.back();
    EXPECT_EQ(stop.code, 4000);
    EXPECT_EQ(stop.text, "Reading stopped here after 20 errors; the rest of the file is not read.");
    EXPECT_GT(stop.line, list.messages[19].line);

    // The next load lists its errors afresh.
    list.messages.clear();
    // If the count of 20 carried over from the load before, these two errors would not both be
    // listed.
    EXPECT_FALSE(model.load(ulvo::fromUtf8(folder.write(twoErrors).c_str())));
    EXPECT_EQ(list.messages.size(), 2u);
}

// A file that ends inside its blocks, as a copy cut short does, says so at the line it ends in.
TEST_F(ImportModel, AFileCutInsideABlockIsListedWhereItsTextEnds)
{
    const std::string whole = file(module("M", kTwoMeasurements));
    // Ends the text after the "fl" of flag, with the measurement, its module and the project all
    // still open.
    const std::string cut = whole.substr(0, whole.find("flag") + 2);
    const std::string path = folder.write(cut);
    EXPECT_FALSE(model.load(ulvo::fromUtf8(path.c_str())));
    EXPECT_TRUE(model.errorsSeen());
    ASSERT_FALSE(list.messages.empty());
    // Lines count from 1, and the cut text ends in the middle of a line, so its last line is the
    // number of line breaks plus one.
    const int lastLine = 1 + static_cast<int>(std::count(cut.begin(), cut.end(), '\n'));
    for (const A2LMessage& said : list.messages)
    {
        EXPECT_EQ(said.file, path) << said.text;
        EXPECT_EQ(said.line, lastLine) << said.text;
    }
}

// Uses no fixture, as the fixture's model is given a list. Without one the caller must still get
// false from load, and no exception may reach it.
TEST(ImportModelWithoutList, FirstParseErrorThrowsInsideLoad)
{
    A2lFolder folder;
    Model model(nullptr);
    EXPECT_FALSE(model.load(
        ulvo::fromUtf8(folder.write("ASAP2_VERSION 1 61\n/begin PROJECT P \"\"\n /begin MODULE").c_str())));
    EXPECT_TRUE(model.errorsSeen());
}

TEST_F(ImportModel, BadInputInOneModuleIsReportedAndTheRestImported)
{
    // 0x1FFFFFFFF needs 33 bits. The file still loads, and the value fails only when the import
    // converts it to a narrower type.
    const std::string tooWide = R"(
    /begin IF_DATA XCP /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x1FFFFFFFF /end XCP_ON_CAN /end IF_DATA)";
    ASSERT_TRUE(load(module("Bad", kTwoMeasurements, tooWide) + module("Good", kTwoMeasurements)));
    const A2LImport::ImportResult result = model.import(CanChannelId::make(0, 0));
    EXPECT_TRUE(list.has(1, "bad_numeric_cast"));
    EXPECT_TRUE(result.errorsSeen);
    // Takes the last record, so the check holds whether or not Bad leaves one of its own.
    EXPECT_EQ(result.modules.back().identifier, "Good");
    EXPECT_EQ(result.modules.back().sourceChannels.size(), 2u);
}

} // namespace

namespace
{

// A large file tells how its load and its import go, and an abort told by the progress ends either
// with nothing half made and nothing listed.
TEST_F(ImportModel, LoadAndImportTellTheirProgressAndAnAbortLeavesNothing)
{
    constexpr int kMeasurements = 20000;
    std::string body;
    // Each measurement gets its own two bytes, m0 at 0x1000 and m1 at 0x1002, so none share a
    // source channel and the import must give exactly kMeasurements of them.
    for (int i = 0; i < kMeasurements; ++i)
        body += measurement("m" + std::to_string(i), "UWORD", "NO_COMPU_METHOD",
                            "ECU_ADDRESS " + std::to_string(0x1000 + 2 * i));
    const ulvo::String path = ulvo::fromUtf8(folder.write(file(module("M1", body))).c_str());
    std::vector<double> told;
    model.setProgress([&](double fraction) { told.push_back(fraction); });
    // Repeated fractions are allowed, steps back are not. The ASSERT comes first because front()
    // and back() need an entry; it leaves only this lambda, not the test.
    const auto goesUpToTheEnd = [&](const char* what)
    {
        ASSERT_GT(told.size(), 20u) << what;
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << what;
        EXPECT_GE(told.front(), 0.0) << what;
        EXPECT_GT(told.back(), 0.95) << what;
        EXPECT_LE(told.back(), 1.0) << what;
    };
    ASSERT_TRUE(model.load(path));
    goesUpToTheEnd("load");
    // The import starts again from a low fraction, which would look like a step back after the
    // values of the load.
    told.clear();
    EXPECT_EQ(model.import(CanChannelId::make(0, 0)).modules.at(0).sourceChannels.size(),
              std::size_t{kMeasurements});
    goesUpToTheEnd("import");
    // Taken before the aborts, to show at the end that none of them added a message.
    const std::size_t listed = list.messages.size();

    // While reading the file, parsing it and building the tree.
    for (const double at : {0.2, 0.45, 0.8})
    {
        // A model of its own for each abort, so the loaded one stays usable for the import below.
        // It shares the list, so its messages would count too.
        Model aborted(&list);
        aborted.setProgress(
            [at](double fraction)
            {
                if (fraction >= at)
                    throw ulvo::OperationAbortedException();
            });
        // An abort passes through load as an exception, unlike a parse error, which makes load
        // return false.
        EXPECT_THROW(aborted.load(path), ulvo::OperationAbortedException) << at;
        EXPECT_EQ(aborted.rowCount(), 0) << at;
    }
    model.setProgress(
        [](double fraction)
        {
            if (fraction >= 0.5)
                throw ulvo::OperationAbortedException();
        });
    EXPECT_THROW(model.import(CanChannelId::make(0, 0)), ulvo::OperationAbortedException);
    EXPECT_EQ(list.messages.size(), listed);
    model.setProgress({});
    // The same model gives the full result afterwards, so the aborted import left nothing behind
    // in it, and an empty progress function is accepted.
    EXPECT_EQ(model.import(CanChannelId::make(0, 0)).modules.at(0).sourceChannels.size(),
              std::size_t{kMeasurements});
}

} // namespace
