// A DBC imported through the setup editor lands on the CAN page of its port and in the binary
// setup the logger is given, also after the setup was saved and opened again.
#include "can_pages_fixture.h"

#include "canpages_caninputspage.h"
#include "import_cansetupimportdialog.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_filedialog.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

using namespace ryn;
using namespace ryn::testing;
namespace uw = ulvo::gui::wx;

// The identifiers are decimal, as DBC files write them: 768 is 0x300. Gearbox has a single 8-bit
// signal, yet the import is expected to give it four inputs like the other two frames.
constexpr const char* kDbc = R"(VERSION ""

BU_: ECU

BO_ 768 EngineData: 8 ECU
 SG_ Rpm : 0|16@1+ (1,0) [0|8000] "rpm" Vector__XXX
 SG_ Oil : 16|16@1+ (0.1,0) [0|10] "bar" Vector__XXX

BO_ 784 Chassis: 8 ECU
 SG_ Speed : 0|16@1+ (0.01,0) [0|300] "km/h" Vector__XXX

BO_ 800 Gearbox: 8 ECU
 SG_ Gear : 0|8@1+ (1,0) [0|8] "" Vector__XXX
)";

// Every file dialog is answered with the path.
uw::ScopedFileDialogRunner answeringWith(const std::filesystem::path& path)
{
    // The path is captured by value, so the runner does not depend on the caller's argument. It
    // answers for as long as the returned object lives, so callers keep it in a variable.
    return uw::ScopedFileDialogRunner(
        [path](uw::FileDialog&)
        {
            uw::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = ulvo::testing::pathText(path.string());
            choice.directory = ulvo::testing::pathText(path.parent_path().string());
            return choice;
        });
}

// Reads a little-endian number by starting at its highest byte: the bytes 00 03 give 0x03 first
// and then 0x0300, which is 768. Reading past the end throws, so a short or absent file cannot
// pass as zeros.
std::uint32_t little(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | bytes.at(at + i);
    return value;
}

// The CAN identifiers of an RK1 setup file, one for each block of four CAN inputs.
std::vector<std::uint32_t> exportedCanIds(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    // The two bytes at 25 hold the position of the count, not the count itself, and those at 27
    // the position of the list. Entries are four bytes wide, so with a list at 200 the third
    // identifier is at 208.
    const std::size_t count = bytes.at(little(bytes, 25, 2));
    const std::size_t list = little(bytes, 27, 2);
    std::vector<std::uint32_t> ids;
    for (std::size_t k = 0; k < count; ++k)
        ids.push_back(little(bytes, list + 4 * k, 4));
    return ids;
}

class CanDbcImport : public CanPagesTest
{
protected:
    void SetUp() override
    {
        CanPagesTest::SetUp();
        // An output stream does not create directories, so the folder has to exist before the file
        // is written.
        std::filesystem::create_directories(dbc.parent_path());
        std::ofstream(dbc) << kDbc;
    }

    // Setup > Import > Import DBC, OK, and Yes to standard outputs.
    void importDbc(SetupEditor& editor)
    {
        {
            // The file dialog is answered while the command is triggered. The runner ends with
            // this block, and the import dialog that stays open is then fetched from the editor.
            const auto files = answeringWith(dbc);
            uw::Action& command = *editor.action("importDBC");
            uw::ActionEventArgs args(command);
            command.trigger(args);
        }
        auto* dialog = dynamic_cast<DbcSetupImportDialog*>(editor.importDialog(SetupEditor::ImportKind::DBC));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->portChoice(), nullptr) << "one port: nothing to choose";
        // The answer must be ready before accept, as the question can come up there or in the
        // posted events run next.
        ScriptedAnswers answers({wxID_YES});
        dialog->accept();
        runPosted();
        EXPECT_EQ(answers.titles.size(), 1u) << "only the standard-output question";
        EXPECT_EQ(editor.importDialog(SetupEditor::ImportKind::DBC), nullptr);
    }

    // Makes one text for each input, such as "EngineData W1 768 port 0", so that name, identifier
    // and port are compared together.
    std::vector<std::string> canPageRows(SetupEditor& editor)
    {
        auto& inputs = page<SetupCANInputsPage>(editor, "CAN1");
        std::vector<std::string> rows;
        for (const LogChannelInfo::Ptr& input : inputs.rows().elements())
            rows.push_back(input->name.utf8_string() + " " + std::to_string(input->address) + " port " +
                           std::to_string(input->sourceInt));
        return rows;
    }

    std::vector<std::uint32_t> exportIds(SetupEditor& editor, const char* name)
    {
        const std::filesystem::path binary = std::filesystem::path(sandbox / name);
        {
            const auto files = answeringWith(binary);
            editor.exportBinary();
        }
        // The file is read after the export has returned.
        return exportedCanIds(binary);
    }

    std::filesystem::path dbc = std::filesystem::path(sandbox / "dbc") / "expansion.dbc";
};

TEST_F(CanDbcImport, OnAOnePortLoggerTheImportedInputsAreOnCan1AndInTheExportedIdentifiers)
{
    SetupEditor& editor = rk3Editor(25);
    // The helper's fatal checks end just the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(importDbc(editor));
    std::vector<std::string> expected;
    // Three frames of four words make twelve rows, in the order of the DBC file.
    for (const auto& [frame, id] : {std::pair{"EngineData", 768}, {"Chassis", 784}, {"Gearbox", 800}})
        for (int word = 1; word <= 4; ++word)
            expected.push_back(std::string(frame) + " W" + std::to_string(word) + " " + std::to_string(id) +
                               " port 0");
    EXPECT_EQ(canPageRows(editor), expected);
    const std::vector<std::uint32_t> ids = exportIds(editor, "imported.bin");
    // The twelve inputs share three identifiers, one for each block of four.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{768, 784, 800}));

    const std::string saved = sandbox / "expansion.vmf";
    ASSERT_TRUE(kvt->save(ulvo::fromUtf8(saved.c_str())));
    auto reopened = std::make_unique<LoggerSetupKvt>();
    ASSERT_TRUE(reopened->load(ulvo::fromUtf8(saved.c_str())));
    // The editor takes over the loaded setup, while kvt still points to the first one.
    SetupEditor& again = shown(std::move(reopened));
    EXPECT_EQ(canPageRows(again), expected);
    // A second file name makes sure that the first export is not read again.
    EXPECT_EQ(exportIds(again, "reopened.bin"), ids);
}

} // namespace
