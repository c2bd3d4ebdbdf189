// The setup test dialog over a KVT setup with a DBC imported, driven by the real pointer and keyboard
// of the test display: raw words typed into its grids as a user types them, and the engineering
// values it then shows against those python3-canmatrix decodes from the same frames.
#include "setuptest_dialog.h"
#include "setuptest_page_fixture.h"

#include "can_databaseimport.h"
#include "dbc_reader.h"

#include "../../../fixtures/fixture_folder.h"

#include "active_window.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "ulvo_fs_file.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_windowcapture.h"
#include "ulvo_tempfile.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

using ryn::SetupTestPage;
using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;
using ulvo::testing::XTestPointer;

// Both byte orders, signed fields, fields at odd bit offsets and words shared by two signals;
// every signal lies in one 16-bit word, so each becomes a standard output.
const char kDbc[] = R"(VERSION ""

BU_: ECU

BO_ 1280 EngineData: 8 ECU
 SG_ Rpm : 0|16@1+ (0.25,0) [0|16383] "rpm" Vector__XXX
 SG_ CoolantTemp : 16|8@1+ (1,-40) [-40|215] "degC" Vector__XXX
 SG_ ThrottlePos : 24|8@1+ (0.392157,0) [0|100] "%" Vector__XXX
 SG_ OilPress : 33|7@1+ (0.5,0) [0|63] "bar" Vector__XXX
 SG_ Knock : 43|5@1- (1,0) [-16|15] "" Vector__XXX
 SG_ Gear : 51|3@1+ (1,0) [0|7] "" Vector__XXX

BO_ 1281 Chassis: 8 ECU
 SG_ Accel : 7|12@0- (0.01,0) [-20|20] "g" Vector__XXX
 SG_ Steer : 23|16@0- (0.1,0) [-3276|3276] "deg" Vector__XXX
 SG_ Yaw : 37|5@0- (0.5,-2) [-10|6] "deg/s" Vector__XXX
 SG_ Brake : 55|10@0+ (0.1,0) [0|102] "bar" Vector__XXX
)";

const char* const kFrames[] = {"EngineData", "Chassis"};
const unsigned kFrameIds[] = {1280, 1281};

class AnswersYes : public ryn::ICanImportQuestions
{
public:
    bool askStandardOutputs(std::size_t, std::size_t) override { return true; }
    A2LImport::NameConflictReply askNameConflict(const ulvo::String&, const ulvo::String&) override
    {
        return {A2LImport::CancelImport, false};
    }
    void showWarning(const ulvo::String&) override {}
};

// The setup the issue's user had: a new RK99 setup with the DBC imported as standard outputs.
std::unique_ptr<ryn::LoggerSetupKvt> importedSetup(bool swapBytes, std::uint16_t loggerType = 3)
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(loggerType);
    ryn::vmf::LoggerOptions options = setup->optionBlock();
    options.can1SwapBytes = swapBytes ? 1 : 0;
    setup->setLoggerOptions(options);
    const auto database = sdb::Database::create();
    EXPECT_TRUE(sdb::dbc::parse(*database, kDbc, std::strlen(kDbc), "setup.dbc"));
    AnswersYes answers;
    EXPECT_TRUE(ryn::importCanDatabase(*setup, *database, answers, -1));
    return setup;
}

// The word the logger holds for payload bytes 2w and 2w + 1: with swapped bytes the first is the
// low byte, else the high one.
std::uint16_t loggerWord(const std::vector<std::uint8_t>& payload, int word, bool swapBytes)
{
    const std::uint8_t first = payload[2 * word];
    const std::uint8_t second = payload[2 * word + 1];
    return swapBytes ? static_cast<std::uint16_t>(first | second << 8)
                     : static_cast<std::uint16_t>(first << 8 | second);
}

struct Decoded
{
    int frame = 0;
    std::string signal;
    double value = 0;
};

// What canmatrix makes of each frame, by the line of the frame.
std::vector<Decoded> canmatrixValues(const std::vector<std::pair<unsigned, std::string>>& frames)
{
    ulvo::testing::FixtureFolder folder;
    std::ofstream(folder.path("setup.dbc")) << kDbc;
    {
        std::ofstream list(folder.path("frames.txt"));
        for (const auto& [id, payload] : frames)
            list << id << ' ' << payload << '\n';
    }
    EXPECT_TRUE(folder.generate("decode", {}, "setuptest_canmatrix.py")) << "python3-canmatrix";
    std::vector<Decoded> decoded;
    std::ifstream in(folder.path("decoded.txt"));
    for (Decoded d; in >> d.frame >> d.signal >> d.value;)
        decoded.push_back(d);
    return decoded;
}

std::vector<std::uint8_t> payloadBytes(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string hexWord(std::uint16_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", word);
    return text;
}

class SetupTestKeys : public ::testing::Test
{
protected:
    // One for the suite: a window manager started again finds its predecessor's marks on the
    // display and may take the dialog only after the test looked for it.
    static void SetUpTestSuite() { windowManager = std::make_unique<ulvo::testing::TestWindowManager>(); }
    static void TearDownTestSuite() { windowManager.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(XTestKeyboard::available());
        setup = importedSetup(true);
        frame = new wxFrame(nullptr, wxID_ANY, "editor");
        dialog = new ryn::SetupTestDialog(frame);
        guarded = dialog;
        dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(setup.get()));
        dialog->Show();
        ASSERT_TRUE(pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(dialog); }));
    }
    void TearDown() override
    {
        if (ryn::SetupTestDialog* open = guarded.get())
        {
            open->setSetup({});
            open->Destroy();
        }
        frame->Destroy();
        ryn::testing::settle();
    }

    ulvo::gui::wx::ModelGridAuto& grid(SetupTestPage::Tab tab) { return *dialog->page()->grid(tab); }
    void show(SetupTestPage::Tab tab)
    {
        dialog->page()->tabs()->selectIndex(tab);
        ryn::testing::settle();
    }
    int rowOf(SetupTestPage::Tab tab, const std::string& name)
    {
        ulvo::Model* model = grid(tab).model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->text(model->index(row, 0), ulvo::RoleText).utf8_string() == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    std::string cell(SetupTestPage::Tab tab, int row, int column)
    {
        ulvo::Model* model = grid(tab).model();
        return model->text(model->index(row, column), ulvo::RoleText).utf8_string();
    }
    wxPoint cellCentre(SetupTestPage::Tab tab, int row, int column)
    {
        ulvo::gui::wx::ModelGridAuto& shown = grid(tab);
        shown.ensureCellVisible(row, column);
        ryn::testing::settle();
        wxRect rect = shown.spanCellRect(row, column);
        rect.Offset(-shown.scrollPosition());
        return shown.viewport()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
    }
    void pointAt(SetupTestPage::Tab tab, int row, int column)
    {
        const wxPoint at = cellCentre(tab, row, column);
        XTestPointer::moveTo(at.x, at.y);
        ASSERT_TRUE(pumpGuiUntil([&] { return wxGetMousePosition() == at; }));
    }
    static void click()
    {
        XTestPointer::press(1);
        XTestPointer::release(1);
    }
    // A click that the grid has taken: keys typed after it reach the cell it selected. The wait is
    // for the click itself, not for the cell to be selected, which it may already be: the window
    // manager holds a press back until it has seen it, while keys typed after it go on to the
    // dialog, and on a busy machine the press lands among them.
    void select(SetupTestPage::Tab tab, int row, int column)
    {
        pointAt(tab, row, column);
        ulvo::gui::wx::ModelGridAuto& clicked = grid(tab);
        bool taken = false;
        const auto connection =
            clicked.cellClicked.connect([&](ulvo::gui::wx::GridCellEvent& cell)
                                        { taken = taken || (cell.row == row && cell.column == column); });
        click();
        const bool arrived = pumpGuiUntil([&] { return taken; });
        clicked.cellClicked.disconnect(connection.slot);
        ASSERT_TRUE(arrived);
        ASSERT_TRUE(clicked.isCellSelected(row, column));
    }
    static void type(const std::string& keys)
    {
        for (const char key : keys)
            XTestKeyboard::tap(std::string(1, key).c_str());
    }
    ulvo::gui::wx::TextEdit* editor(SetupTestPage::Tab tab)
    {
        return dynamic_cast<ulvo::gui::wx::TextEdit*>(grid(tab).editor());
    }
    // The input that holds a frame's word: the import logs each word it uses through a raw output.
    std::string wordInput(const char* frameName, int word)
    {
        const auto raw = setup->findOutput(
            ulvo::fromUtf8((std::string(frameName) + " W" + std::to_string(word + 1) + " raw").c_str()));
        const auto input = raw ? raw->baseChain() : nullptr;
        EXPECT_TRUE(input) << frameName << " word " << word;
        return input ? input->name.utf8_string() : std::string();
    }
    ulvocom::Var valueOf(const std::string& input)
    {
        const auto channel = setup->findInput(ulvo::fromUtf8(input.c_str()));
        EXPECT_TRUE(channel) << input;
        return channel ? dialog->currentValue(channel->guid) : ulvocom::Var();
    }
    // The frame's four words typed into "CAN Inputs" one below the other, Return after each.
    void typeFrame(const char* name, const std::vector<std::uint8_t>& bytes, bool swapBytes)
    {
        const int first = rowOf(SetupTestPage::kCanInputs, wordInput(name, 0));
        for (int word = 1; word < 4; ++word)
            ASSERT_EQ(rowOf(SetupTestPage::kCanInputs, wordInput(name, word)), first + word);
        select(SetupTestPage::kCanInputs, first, 1);
        for (int word = 0; word < 4; ++word)
        {
            type(hexWord(loggerWord(bytes, word, swapBytes)));
            XTestKeyboard::tap("Return");
        }
        const std::string last = wordInput(name, 3);
        ASSERT_TRUE(pumpGuiUntil([&] { return valueOf(last).payload() == loggerWord(bytes, 3, swapBytes); }))
            << last << " swap " << swapBytes;
        for (int word = 0; word < 4; ++word)
            EXPECT_EQ(valueOf(wordInput(name, word)).payload(), loggerWord(bytes, word, swapBytes));
    }
    // Every output's engineering value in "Outputs" against canmatrix's of the frames of payload p.
    void expectDecodedOutputs(const std::vector<Decoded>& expected, std::size_t p, const std::string& what)
    {
        for (const Decoded& d : expected)
        {
            if (static_cast<std::size_t>(d.frame) / 2 != p)
                continue;
            const auto output = setup->findOutput(ulvo::fromUtf8(d.signal.c_str()));
            ASSERT_TRUE(output) << d.signal << " is not a standard output";
            const std::string shown =
                cell(SetupTestPage::kOutputs, rowOf(SetupTestPage::kOutputs, d.signal), 2);
            // The text carries the output's display decimals.
            const double step = std::pow(10.0, -output->decimalPlaces());
            EXPECT_NEAR(std::stod(shown), d.value, step / 2 + 1e-9 * std::abs(d.value))
                << d.signal << ", " << what;
        }
    }

    static std::unique_ptr<ulvo::testing::TestWindowManager> windowManager;
    ScopedUlvoApp app;
    std::unique_ptr<ryn::LoggerSetupKvt> setup;
    wxFrame* frame = nullptr;
    ryn::SetupTestDialog* dialog = nullptr;
    ulvo::GuardedPtr<ryn::SetupTestDialog> guarded{nullptr};
};

std::unique_ptr<ulvo::testing::TestWindowManager> SetupTestKeys::windowManager;

// The issue's word: CoolantTemp and ThrottlePos share the second word of EngineData.
TEST_F(SetupTestKeys, ReturnCommitsTheTypedWordAndMovesDownWhileTheDialogStaysOpen)
{
    show(SetupTestPage::kOutputs);
    const int coolant = rowOf(SetupTestPage::kOutputs, "CoolantTemp");
    const int throttle = rowOf(SetupTestPage::kOutputs, "ThrottlePos");
    pointAt(SetupTestPage::kOutputs, coolant, 1);
    click();
    click();
    ASSERT_TRUE(pumpGuiUntil([&] { return editor(SetupTestPage::kOutputs) != nullptr; }));
    type("3264");
    XTestKeyboard::tap("Return");
    ASSERT_TRUE(pumpGuiUntil([&] { return valueOf(wordInput("EngineData", 1)).payload() == 0x3264; }))
        << cell(SetupTestPage::kOutputs, coolant, 1);
    ryn::testing::settle();
    EXPECT_TRUE(dialog->IsShown()) << "Return belongs to the cell while it is edited";
    EXPECT_EQ(grid(SetupTestPage::kOutputs).editor(), nullptr);
    EXPECT_TRUE(grid(SetupTestPage::kOutputs).isCellSelected(coolant + 1, 1));
    EXPECT_EQ(cell(SetupTestPage::kOutputs, coolant, 1), "0x3264");
    EXPECT_EQ(cell(SetupTestPage::kOutputs, throttle, 1), "0x3264");
    EXPECT_NEAR(std::stod(cell(SetupTestPage::kOutputs, coolant, 2)), 60.0, 1e-9);
    EXPECT_NEAR(std::stod(cell(SetupTestPage::kOutputs, throttle, 2)), 0x32 * 0.392157, 5e-4);
    // With RYN_SCREENSHOT_DIR set, the Outputs tab is kept there as a picture.
    if (const char* folder = std::getenv("RYN_SCREENSHOT_DIR"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(dialog, bitmap);
        EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(wxString(folder) + "/setuptest-packed-word.png",
                                                     wxBITMAP_TYPE_PNG));
    }

    // Without an editor Return is the default button's again, on a cell that opens none.
    select(SetupTestPage::kOutputs, coolant, 0);
    XTestKeyboard::tap("Return");
    EXPECT_TRUE(pumpGuiUntil([&] { return !dialog->IsShown(); }));
}

// Keys typed while the double-click that opens the cell is still on its way are the cell's.
TEST_F(SetupTestKeys, KeysTypedAsADoubleClickOpensTheCellAreAllKept)
{
    show(SetupTestPage::kAllInputs);
    const int word = rowOf(SetupTestPage::kAllInputs, wordInput("EngineData", 1));
    select(SetupTestPage::kAllInputs, word, 1);
    click();
    type("3264");
    XTestKeyboard::tap("Return");
    ASSERT_TRUE(pumpGuiUntil([&] { return grid(SetupTestPage::kAllInputs).editor() == nullptr; }));
    ryn::testing::settle();
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, word, 1), "0x3264");
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(SetupTestKeys, EscapeLeavesTheWordAsItWas)
{
    show(SetupTestPage::kAllInputs);
    const int word = rowOf(SetupTestPage::kAllInputs, wordInput("EngineData", 1));
    select(SetupTestPage::kAllInputs, word, 1);
    type("12");
    ASSERT_TRUE(pumpGuiUntil(
        [&]
        { return editor(SetupTestPage::kAllInputs) && editor(SetupTestPage::kAllInputs)->text() == L"12"; }));
    XTestKeyboard::tap("Escape");
    ASSERT_TRUE(pumpGuiUntil([&] { return grid(SetupTestPage::kAllInputs).editor() == nullptr; }));
    ryn::testing::settle();
    EXPECT_EQ(cell(SetupTestPage::kAllInputs, word, 1), "0x0000");
    EXPECT_TRUE(dialog->IsShown()) << "Escape in a cell belongs to the cell";
}

// Each frame's four words typed into "CAN Inputs" one below the other, Return after each, then every
// output's engineering value read from "Outputs", for either byte order of the logger.
TEST_F(SetupTestKeys, TypedWordsShowTheValuesCanmatrixDecodesFromTheSameFrames)
{
    const std::string payloads[] = {"10276432AB9F35C8", "0000000000000000", "FFFFFFFFFFFFFFFF",
                                    "5AA501FE7F80C33C", "FF3F80012A55E791"};
    std::vector<std::pair<unsigned, std::string>> frames;
    for (const std::string& payload : payloads)
        for (unsigned id : kFrameIds)
            frames.emplace_back(id, payload);
    const std::vector<Decoded> expected = canmatrixValues(frames);
    ASSERT_EQ(expected.size(), std::size(payloads) * 10);

    for (const bool swapBytes : {true, false})
    {
        setup = importedSetup(swapBytes);
        dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(setup.get()));
        show(SetupTestPage::kCanInputs);
        for (std::size_t p = 0; p < std::size(payloads); ++p)
        {
            const std::vector<std::uint8_t> bytes = payloadBytes(payloads[p]);
            for (const char* name : kFrames)
                ASSERT_NO_FATAL_FAILURE(typeFrame(name, bytes, swapBytes));
            expectDecodedOutputs(expected, p, payloads[p] + ", swapped bytes " + std::to_string(swapBytes));
        }
    }
}

// A new Series 5 setup files the frames on its preset CAN inputs, which nothing reads yet:
// EngineData (0x500) on the block that holds its identifier, CAN97 to CAN100, and Chassis on the
// first free one, CAN1 to CAN4. Saved and opened again, the words typed into them decode as
// canmatrix decodes the frames.
TEST_F(SetupTestKeys, OnASeries5TheFramesAreTypedIntoThePresetInputsAfterAReopen)
{
    const std::string payload = "10276432AB9F35C8";
    const std::vector<Decoded> expected = canmatrixValues({{kFrameIds[0], payload}, {kFrameIds[1], payload}});
    ASSERT_EQ(expected.size(), 10u);
    const std::unique_ptr<ryn::LoggerSetupKvt> imported = importedSetup(true, 12);
    const ulvo::String path = ulvo::fs::makeTempFileName("test");
    ASSERT_TRUE(imported->saveCopy(path));
    setup = std::make_unique<ryn::LoggerSetupKvt>();
    ASSERT_TRUE(setup->load(path));
    ulvo::fs::deleteFile(path);
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(setup.get()));
    const int firstInputs[] = {97, 1};
    for (std::size_t f = 0; f < std::size(kFrames); ++f)
        for (int word = 0; word < 4; ++word)
            EXPECT_EQ(wordInput(kFrames[f], word), "CAN" + std::to_string(firstInputs[f] + word));
    EXPECT_EQ(setup->inputCount(), imported->inputCount());

    show(SetupTestPage::kCanInputs);
    for (const char* name : kFrames)
        ASSERT_NO_FATAL_FAILURE(typeFrame(name, payloadBytes(payload), true));
    expectDecodedOutputs(expected, 0, "reopened Series 5");
}

} // namespace
