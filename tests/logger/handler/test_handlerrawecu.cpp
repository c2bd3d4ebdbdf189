// "Process Raw Log" for the ECU kinds through the real unbound links: what is saved holds the
// channels and samples the converters make of the same file directly.
#include "handler_fixture.h"

#include "../../fixtures/fixture_folder.h"

#include "legacy_mz90processor.h"
#include "loggers_combined.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvocom_eculogfile.h"
#include "ulvocom_logprocessor.h"
#include "ulvolog_session.h"
#include "vmf_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Contents = std::vector<std::pair<std::wstring, Bytes>>;

// Each value is the answer process() gives to the task dialog, and it also starts the names of the
// files a case writes.
constexpr int kMz90 = 6028;
constexpr int kStandardEcu = 6005;
constexpr int kEcuLogger = 6031;

// Adapts LogProcessor to the interface the registered factory must return. The factory drops the
// calibration it is given, and a null is passed on in the third place.
class EcuLogConverter : public ulvocom::ILogProcessor
{
public:
    EcuLogConverter(std::uint32_t type, std::uint64_t size, ulvocom::IProcessLogDelegate* delegate)
        : m_processor(type, size, nullptr, delegate)
    {
    }
    void process(std::istream& stream, const ulvo::String& logPath, const ulvo::String& outputPath) override
    {
        m_processor.process(stream, logPath, outputPath);
    }

private:
    ulvocom::LogProcessor m_processor;
};

// Sources of a VMF file by name and bytes; streams of a storage log otherwise.
Contents logContents(const std::string& path)
{
    Contents contents;
    ryn::vmf::File file;
    // VMF is tried first, and a file that does not open as one is read as a storage log. The
    // result keeps the file's own order, so comparing two results also compares the order of
    // channels.
    if (file.open(ulvo::fromUtf8(path.c_str())))
    {
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
        {
            const ryn::vmf::SourcePtr& source = file.sourceAt(i);
            // The buffer takes its full length before the read, which fills it in place.
            Bytes bytes(source->length);
            source->readBytes(nullptr, 0, bytes.data(), bytes.size());
            contents.emplace_back(source->info->name.ToStdWstring(), std::move(bytes));
        }
        return contents;
    }
    ryn::UlvoLogSession session;
    // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(session.open(ulvo::fromUtf8(path.c_str()))) << session.errorText().ToStdString();
    for (const auto& run : session.runs())
        for (const auto& groupData : run->groupData())
            for (const auto& record : groupData->records())
                for (const ryn::UlvoLogStream& stream : record->streams())
                {
                    std::vector<std::uint16_t> values(stream.sampleCount());
                    // A stream without samples skips the read but still adds an entry, so the
                    // number of streams is compared too.
                    if (!values.empty())
                        stream.data().read(0, values.size(), values.data());
                    // Two bytes for each 16-bit sample: 3 samples give 6 bytes.
                    Bytes bytes(values.size() * 2);
                    std::memcpy(bytes.data(), values.data(), bytes.size());
                    // Every stream gets the same name, so position and samples alone tell storage
                    // streams apart.
                    contents.emplace_back(L"", std::move(bytes));
                }
    return contents;
}

// Raw inputs are generated into `fixtures` while saved files go to the base fixture's `folder`, so
// savedAs() does not come across the inputs generated here.
class HandlerRawEcuTest : public LoggerDownloadTest
{
protected:
    void SetUp() override
    {
        LoggerDownloadTest::SetUp();
        // Start-up registers the ECU log converter; here the test does.
        ulvocom::setLogProcessorFactory([](std::uint32_t type, std::uint64_t size, ulvocom::ICalibration*,
                                           ulvocom::IProcessLogDelegate* delegate)
                                        { return std::make_unique<EcuLogConverter>(type, size, delegate); });
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs on
        // a missing input.
        ASSERT_TRUE(fixtures.generate("mz90", {}, "make_legacy.py"));
        ASSERT_TRUE(fixtures.generate("display", {}, "make_rawlogs.py"));
        ASSERT_TRUE(fixtures.generate("display", {}, "make_ecucombined.py"));
        const std::string command =
            "/usr/bin/python3 " +
            (ulvo::testing::FixtureFolder::fixturesFolder() / "make_ecu_log.py").string() + " v1 " +
            fixtures.path("ecu.bin");
        // A result of 0 means the script succeeded. The command is printed otherwise, so that it
        // can be run by hand.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void TearDown() override
    {
        LoggerDownloadTest::TearDown();
        // The factory is global and would stay registered for later tests.
        ulvocom::setLogProcessorFactory(nullptr);
    }

    // Processes `source` as the logger kind of button `kind`, saving under `target`.
    void process(int kind, const std::string& source)
    {
        // Answers the file dialog with `source`. It and `answers` must both last until the handler
        // is idle.
        const ulvo::gui::wx::ScopedFileDialogRunner files(
            [&source](ulvo::gui::wx::FileDialog&)
            {
                ulvo::gui::wx::FileDialogChoice choice;
                choice.result = wxID_OK;
                choice.path = ulvo::fromUtf8(source.c_str());
                return choice;
            });
        // The task dialog gets the kind's button. Saving is left to savingAnd(), and other dialogs
        // passed to this function are cancelled.
        ModalAnswers answers(
            savingAnd([kind](wxDialog* dialog) -> int
                      { return dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog) ? kind : wxID_CANCEL; }));
        handler->processRawLog();
        for (int i = 0; i < 12 && handler->busy(); ++i)
            waitIdle();
        EXPECT_FALSE(handler->busy());
        seen = answers.seen;
    }

    // The file saved under `name` with the extension the save dialog gave it; empty if none.
    std::string savedAs(const std::string& name) const
    {
        // Compares the name without its last extension, so "6005_ecu.bin" matches
        // "6005_ecu.bin.direct" as well. The caller must therefore look for the saved file before
        // it writes the direct one.
        for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
            if (entry.path().stem() == name)
                return entry.path().string();
        return {};
    }

    ulvo::testing::FixtureFolder fixtures;
    std::vector<ulvo::String> seen;
};

// Each kind's converter run on the file directly, into `output`.
void convertDirectly(int kind, const std::string& input, const std::string& output)
{
    // Only the first kind is chosen by `kind`. For both other kinds the file decides: a combined
    // file yields a processor, and a null result sends it to the plain ECU conversion. A failed
    // ASSERT leaves this function only, and the test carries on to read the output.
    const ulvo::String in = ulvo::fromUtf8(input.c_str());
    const ulvo::String out = ulvo::fromUtf8(output.c_str());
    if (kind == kMz90)
    {
        ryn::legacy::Mz90LogProcessor processor;
        ASSERT_TRUE(processor.processLog(in, out));
        return;
    }
    if (auto processor = ryn::logger::createProcessorForCombinedFile(in))
    {
        ASSERT_TRUE(processor->processCombined(in, out));
        return;
    }
    ulvocom::processEcuLogFile(in, out, nullptr, nullptr);
}

TEST_F(HandlerRawEcuTest, EachEcuKindSavesWhatItsConverterMakesOfTheFile)
{
    // The unit's combined log carries page ECC; the same image without it is the oracle.
    struct Case
    {
        int kind;
        const char* file;
        const char* direct;
    };
    // Both ECU files run under both ECU kinds, and each pair must match the same direct
    // conversion.
    const Case cases[] = {
        {kMz90, "mz90.log", "mz90.log"},
        {kStandardEcu, "ecu.bin", "ecu.bin"},
        {kStandardEcu, "ecu_combined.bin", "display.bin"},
        {kEcuLogger, "ecu.bin", "ecu.bin"},
        {kEcuLogger, "ecu_combined.bin", "display.bin"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.file);
        const std::string source = fixtures.path(c.file);
        // The kind is part of the name because the same file is saved under two kinds:
        // "6005_ecu.bin" and "6031_ecu.bin".
        const std::string name = std::to_string(c.kind) + "_" + c.file;
        // Must be set before process(), which saves under it.
        target = folder / name;
        process(c.kind, source);
        const std::string saved = savedAs(name);
        ASSERT_FALSE(saved.empty()) << seenText(seen);
        const std::string direct = folder / (std::to_string(c.kind) + "_" + c.file + ".direct");
        convertDirectly(c.kind, fixtures.path(c.direct), direct);
        const Contents contents = logContents(saved);
        // Two empty lists would compare equal, so the next check proves something only if this one
        // holds.
        EXPECT_FALSE(contents.empty());
        EXPECT_EQ(contents, logContents(direct));
        EXPECT_TRUE(std::filesystem::exists(source)) << "the raw file is kept";
        EXPECT_EQ(leftoverTempFiles(), 0);
        // Clears away this case's windows and posted work before the next one starts.
        closeTopWindows();
        runPosted();
    }
}

TEST_F(HandlerRawEcuTest, AFileThatIsNoLogOfTheKindEndsFailedWithNothingSaved)
{
    const std::string junk = folder / "junk.bin";
    // The temporary stream is destroyed at the end of this statement, so all 600 bytes are written
    // and the file closed before it is processed.
    std::ofstream(junk, std::ios::binary) << std::string(600, 'x');
    target = folder / "junk_saved";
    for (const int kind : {kMz90, kStandardEcu, kEcuLogger})
    {
        SCOPED_TRACE(kind);
        process(kind, junk);
        // Fatal, because the next line uses the pointer.
        ASSERT_NE(handler->currentProgressDialog(), nullptr);
        EXPECT_EQ(handler->currentProgressDialog()->headerIconName(), L"error.48x48.png");
        // The failure comes before the user is asked where to save.
        EXPECT_FALSE(isTitled(seen, L"Save Log")) << seenText(seen);
        // "junk.bin" lies in the same folder, but its stem is "junk", so it is not taken for a
        // saved file.
        EXPECT_EQ(savedAs("junk_saved"), "");
        EXPECT_EQ(leftoverTempFiles(), 0);
        closeTopWindows();
        runPosted();
    }
}

} // namespace
