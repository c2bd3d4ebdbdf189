#include "log_filedialogfilter.h"
#include "log_filetypes.h"
#include "log_logfilekind.h"

#include "scratch_folder.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// A storage document saved to a file: children of the root in the order given, the logger item
// (the first child of `loggerTid`) with an optional maker.
struct FileKindDocSpec
{
    std::vector<std::uint16_t> rootChildren;
    std::uint16_t loggerTid = 0;
    const char* maker = nullptr;
    int legacyLogBlocks = 0;
    bool zodMarker = false;
};

void saveFileKindDoc(const FileKindDocSpec& spec, const std::string& path)
{
    Brindle5::Session session;
    BL5_Item root = BL5_getRoot(session.handle());
    for (const std::uint16_t tid : spec.rootChildren)
        Brindle5::Item::appendItem(root, tid);
    if (spec.loggerTid != 0)
    {
        BL5_Item logger = BL5_getItem(root, spec.loggerTid, 0);
        ASSERT_NE(logger, nullptr);
        if (spec.maker)
            BL5_setUtf8(logger, 2020, spec.maker);
        for (int i = 0; i < spec.legacyLogBlocks; ++i)
            Brindle5::Item::appendItem(logger, 135);
    }
    if (spec.zodMarker)
    {
        BL5_Item marker = Brindle5::Item::appendItem(root, 227);
        BL5_setValue(marker, 2005, "21C9DD287038401590AD853002161777", 32);
    }
    const std::u16string wide(path.begin(), path.end());
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    ASSERT_EQ(session.save(location), BL5_OK);
}

std::string fileKindLines(int lines, int withComma)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += i < withComma ? "1.5,2.5\n" : "1.5 2.5\n";
    return text;
}

std::string compoundHeader()
{
    std::string bytes(36, '\x01');
    bytes += "ULVO COMPOUND FILE";
    bytes.resize(512, '\0');
    return bytes;
}

} // namespace

TEST(FileTypeTables, ExtensionDecidesWithoutReadingTheFile)
{
    // None of these paths exists: a read would throw.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"/nowhere/run.VMF", 2},     {"/nowhere/run.ulvolog", 6}, {"/nowhere/run.Kpo", 4},
        {"/nowhere/run.csv", 12},    {"/nowhere/s.kvt", 15},      {"/nowhere/s.KPSETUP", 17},
        {"/nowhere/d.kpdesc", 22},   {"/nowhere/run.wnlog", 5},   {"/nowhere/run", 0},
        {"/nowhere/run.vmf.bak", 0}, {"/nowhere/.vmf", 0}};
    for (const auto& [path, type] : cases)
    {
        EXPECT_EQ(ryn::getLogFileType(path), type) << path;
        if (type != 0)
        {
            EXPECT_EQ(ryn::resolveLogFileType(path), type) << path;
        }
    }
}

TEST(FileTypeTables, TableMembershipAndEntries)
{
    EXPECT_TRUE(ryn::isLogFileType(12));
    EXPECT_TRUE(ryn::isLogFileType(5));
    EXPECT_FALSE(ryn::isLogFileType(15));
    EXPECT_TRUE(ryn::isSetupFileType(17));
    EXPECT_TRUE(ryn::isDescriptorFileType(22));
    for (const std::int32_t contentOnly : {0, 3, 7, 8, 9, 11, 16, 18, 19})
    {
        EXPECT_FALSE(ryn::isLogFileType(contentOnly) || ryn::isSetupFileType(contentOnly) ||
                     ryn::isDescriptorFileType(contentOnly))
            << contentOnly;
        EXPECT_EQ(ryn::fileTypeEntry(contentOnly).type, 0);
        EXPECT_TRUE(ryn::fileTypeEntry(contentOnly).extension.empty());
    }
    const ulvo::FileTypeEntry descriptor = ryn::fileTypeEntry(22);
    EXPECT_EQ(descriptor.extension, L"kpdesc");
    EXPECT_EQ(descriptor.description, L"ULVO KPS Logger Descriptor");
}

TEST(FileTypeContents, StorageDocumentsByLoggerItemAndMaker)
{
    struct Case
    {
        const char* name;
        FileKindDocSpec spec;
        std::int32_t type;
        std::uint16_t loggerItemType;
        bool hasLogData;
    };
    const std::vector<std::uint16_t> current = {33, 272};
    const std::vector<std::uint16_t> currentSetup = {33};
    const std::vector<Case> cases = {
        {"current Orin", {current, 33, "Orin"}, 7, 33, true},
        {"current VANTOR", {current, 33, "VANTOR"}, 6, 33, true},
        {"current no maker", {current, 33}, 6, 33, true},
        {"current empty maker", {current, 33, ""}, 6, 33, true},
        {"current other maker", {current, 33, "other"}, 0, 33, true},
        {"current zod setup", {currentSetup, 33, "zod"}, 18, 33, false},
        {"current orin setup", {currentSetup, 33, "ORIN"}, 19, 33, false},
        {"current ulvo setup", {currentSetup, 33, "ulvo"}, 17, 33, false},
        {"legacy ZOD maker setup", {{12}, 12, "ZOD"}, 16, 12, false},
        {"legacy ULVO with marker", {{12}, 12, "ULVO", 0, true}, 16, 12, false},
        {"legacy ULVO", {{12}, 12, "ULVO"}, 15, 12, false},
        {"legacy log", {{12}, 12, "ulvo", 2}, 2, 12, true},
        {"legacy zod log", {{12}, 12, "zod", 1}, 3, 12, true},
        {"legacy other maker keeps marker", {{12}, 12, "acme", 1, true}, 3, 12, true},
        // 9 and ids past 33 are skipped; the last remaining id wins, 33 stops the walk.
        {"type list skips", {{5, 9, 40, 7}, 7}, 15, 7, false},
        {"type list stops at 33", {{5, 33, 7, 272}, 33}, 6, 33, true},
        {"no logger item type", {{9, 40, 500}}, 0, 0, false},
    };
    ulvo::testing::ScratchFolder folder;
    for (const Case& c : cases)
    {
        const std::string path = folder / (std::string(c.name) + ".bin");
        saveFileKindDoc(c.spec, path);
        const ryn::LogFileKind kind = ryn::LogFileKind::fromFile(path);
        EXPECT_EQ(kind.type, c.type) << c.name;
        EXPECT_EQ(kind.loggerItemType, c.loggerItemType) << c.name;
        EXPECT_EQ(kind.hasLogData, c.hasLogData) << c.name;
        EXPECT_EQ(ryn::resolveLogFileType(path), c.type) << c.name;
    }
}

TEST(FileTypeContents, HeadersAndCommaTest)
{
    ulvo::testing::ScratchFolder folder;
    const std::string wnlogBody(100, '\0');
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.aemvlog", compoundHeader()},
        {"a.KMSPCLOG", compoundHeader()},
        {"a.dat", compoundHeader()},
        {"wnlog", "L-LE" + wnlogBody},
        {"wnlog.bin", "EL-L" + wnlogBody},
        {"comma200.txt", fileKindLines(200, 200)},
        {"comma129.txt", fileKindLines(129, 129)},
        {"comma128.txt", fileKindLines(128, 128)},
        {"half.txt", fileKindLines(200, 100)},
        {"over-half.txt", fileKindLines(200, 101)},
        // The unterminated last line counts for neither side.
        {"unterminated.txt", fileKindLines(128, 128) + "1,2,3,4,5,6,7,8"},
        {"brokendoc", "BRINDLE" + std::string(200, 'x')},
    };
    const std::vector<std::int32_t> expected = {9, 11, 4, 5, 5, 12, 12, 0, 0, 12, 0, 0};
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        const std::string path = folder.write(files[i].first, files[i].second);
        EXPECT_EQ(ryn::sniffLogFileType(path), expected[i]) << files[i].first;
    }
    // The extension comes first: a compound file named .kpo is never opened.
    EXPECT_EQ(ryn::resolveLogFileType(folder.write("x.kpo", "short")), 4);
}

TEST(FileTypeContents, UnreadableFilesThrowTheStreamError)
{
    ulvo::testing::ScratchFolder folder;
    EXPECT_THROW(ryn::resolveLogFileType(folder / "missing.bin"), ulvo::Exception);
    const std::string shortFile = folder.write("short.bin", std::string(63, ','));
    EXPECT_THROW(ryn::resolveLogFileType(shortFile), ulvo::EReadError);
}

TEST(FileDialogFilters, TextsFromTheTables)
{
    EXPECT_EQ(ryn::logFileDialogFilter(ryn::FileDialogFilterAllFiles),
              L"Log Files (*.vmf;*.ulvolog;*.kpo;*.wnlog;*.csv)|*.vmf;*.ulvolog;*.kpo;*.wnlog;*.csv|"
              L"VMF Log Files (*.vmf)|*.vmf|ULVO Log Files (*.ulvolog)|*.ulvolog|KPO Log Files (*.kpo)|*.kpo|"
              L"WNLOG Log Files (*.wnlog)|*.wnlog|Comma Separated Values (CSV) Files (*.csv)|*.csv|All Files "
              L"(*)|*");
    EXPECT_EQ(ryn::setupFileDialogFilter(0), L"Setup Files (*.kvt;*.kpsetup)|*.kvt;*.kpsetup|"
                                             L"ULVO KVT Setup Files (*.kvt)|*.kvt|"
                                             L"ULVO KPS Logger Setup Files (*.kpsetup)|*.kpsetup");
    const auto& descriptors = ryn::descriptorFileTypes();
    EXPECT_EQ(ryn::buildFileDialogFilter(descriptors, ryn::FileDialogFilterAllFiles),
              L"ULVO KPS Logger Descriptor Files (*.kpdesc)|*.kpdesc|All Files (*)|*");
    EXPECT_EQ(ryn::buildFileDialogFilter(descriptors, 0),
              L"ULVO KPS Logger Descriptor Files (*.kpdesc)|*.kpdesc");
    EXPECT_EQ(ryn::buildFileDialogFilter({}, ryn::FileDialogFilterAllFiles),
              L"Log Files ()||All Files (*)|*");
    EXPECT_EQ(ryn::buildFileDialogFilter({}, 0), L"Log Files ()|");
    EXPECT_EQ(ryn::fileTypeFilter(6), L"ULVO Log Files (*.ulvolog)|*.ulvolog");
    EXPECT_TRUE(ryn::fileTypeFilter(3).empty());
}
