// The Inputs, Channels, Serial and ECU Log Stream pages over setups made in code.
#include "kvt_pages_fixture.h"

#include "kvt_channelspage.h"
#include "kvt_eculoginputspage.h"
#include "kvt_inputspage.h"
#include "kvt_serialinputspage.h"

#include "ulvo_gui_wx_textedit.h"

namespace ryn::testing
{
namespace
{

// Raw type 2 is the u16 that the data type test below reads back. The tests find the new input at
// row itemCount() - 1, so they rely on addInput putting it last.
LogChannelInfo::Ptr addAnalogue(LoggerSetupKvt& setup, const wchar_t* name, std::uint16_t comCode)
{
    auto input = LogChannelInfo::create();
    input->name = name;
    input->sourceKind = 1;
    input->comcode = comCode;
    input->setRawType(2);
    setup.addInput(input);
    return input;
}

LogChannelInfo::Ptr addOutput(LoggerSetupKvt& setup, const wchar_t* name, const LogRate& rate)
{
    auto output = LogChannelInfo::create();
    output->name = name;
    output->logRate = rate;
    setup.addOutput(output);
    return output;
}

using InputPagesTest = KvtPageTest;

// Type 3 gains a fourth column, the ComCode, with loop logging on or off; types 25 and 30 stay at
// three.
TEST_F(InputPagesTest, InputsShowTheComCodeColumnOnlyForType3)
{
    struct Case
    {
        std::uint16_t type;
        bool loopLog;
        std::size_t columns;
    };
    // Loop logging is an RK99 option of its own: it takes no column away.
    for (const Case c : {Case{3, false, 4}, Case{3, true, 4}, Case{25, false, 3}, Case{30, false, 3}})
    {
        auto& inputs = page<SetupInputsPage>(c.type,
                                             [&](LoggerSetupKvt& setup)
                                             {
                                                 // The options are copied, changed and set back as
                                                 // one block, so the fields not named here keep the
                                                 // values the setup was made with.
                                                 vmf::LoggerOptions options = setup.optionBlock();
                                                 options.loopLog = c.loopLog ? 1 : 0;
                                                 setup.setLoggerOptions(options);
                                             });
        EXPECT_EQ(titles(inputs.rows()).size(), c.columns) << c.type << " loop log " << c.loopLog;
        EXPECT_EQ(inputs.itemCount(), static_cast<int>(inputs.kvtSetup()->inputCount()));
    }
}

// The text is read as hexadecimal and cut to its low 16 bits, so "12345" stores 0x2345. Text that
// is no number, and empty text, leave both the stored code and the modified flag as they were.
TEST_F(InputPagesTest, InputsComCodeEditsTakeHexadecimalAndIgnoreTheRest)
{
    auto& inputs = page<SetupInputsPage>(3, [](LoggerSetupKvt& setup) { addAnalogue(setup, L"Oil", 161); });
    const int row = inputs.itemCount() - 1;
    EXPECT_EQ(titles(inputs.rows()), (std::vector<std::string>{"Name", "Type", "Data Type", "ComCode"}));
    EXPECT_EQ(cell(inputs.rows(), row, 3), "0x00A1");
    struct Case
    {
        const wchar_t* typed;
        std::uint16_t stored;
        bool modified;
    };
    const Case cases[] = {
        {L"1a2b", 0x1A2B, true}, {L"12345", 0x2345, true}, {L"xyz", 0x2345, false}, {L"", 0x2345, false}};
    for (const Case& c : cases)
    {
        // Cleared before each edit, or the flag left by an earlier accepted code would hide
        // whether this one marked the setup.
        inputs.editor()->setModified(false);
        inputs.setComCode(row, c.typed);
        EXPECT_EQ(inputs.rows().element(row)->comcode, c.stored) << ulvo::String(c.typed).utf8_string();
        EXPECT_EQ(inputs.editor()->isModified(), c.modified) << ulvo::String(c.typed).utf8_string();
    }
    EXPECT_EQ(cell(inputs.rows(), row, 3), "0x2345");
    inputs.setComCode(row + 1, L"10");
    EXPECT_EQ(inputs.rows().element(row)->comcode, 0x2345) << "a row past the end is left alone";
}

// The text is put together from type name, byte order and, when sourceByte2 is not 0, a byte pack
// in hexadecimal: 255 gives FFh. A raw type without a name reads "unknown" but still states its
// byte order.
TEST_F(InputPagesTest, InputsDataTypeNamesTypeOrderAndBytePack)
{
    LogChannelInfo input;
    input.setRawType(2);
    EXPECT_EQ(inputDataTypeText(input).utf8_string(), "u16 little endian");
    input.flags.bigEndianSource = 1;
    input.sourceByte2 = 255;
    EXPECT_EQ(inputDataTypeText(input).utf8_string(), "u16 big endian, Byte Pack: FFh");
    input.setRawType(0x7777);
    input.flags.bigEndianSource = 0;
    input.sourceByte2 = 0;
    EXPECT_EQ(inputDataTypeText(input).utf8_string(), "unknown little endian");
}

TEST_F(InputPagesTest, InputsNameEditThroughTheCellEditorRenamesTheSetupsInput)
{
    auto& inputs = page<SetupInputsPage>(25, [](LoggerSetupKvt& setup) { addAnalogue(setup, L"Oil", 1); });
    const int row = inputs.itemCount() - 1;
    auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(inputs.grid()->editCell(row, 0, true));
    ASSERT_NE(edit, nullptr);
    // As typed: the edit announces only what the user changed.
    edit->SelectAll();
    edit->WriteText(L"Oil Pressure");
    edit->commit();
    // The lookup by the new name must give the very object the row holds: the edit renames the
    // input in place and does not replace it.
    EXPECT_EQ(inputs.kvtSetup()->findInput(L"Oil Pressure"), inputs.rows().element(row));
    EXPECT_TRUE(inputs.editor()->isModified());
}

// Ascending order puts timed rates first by interval (2 ms, then 100 ms), followed by variable,
// constant and off. Sorting the cell texts would not be a test of this, so the outputs are added
// in a mixed order.
TEST_F(InputPagesTest, ChannelsListOutputsThenMathsAndSortRatesByValue)
{
    auto& channels = page<SetupChannelsPage>(25,
                                             [](LoggerSetupKvt& setup)
                                             {
                                                 addOutput(setup, L"off", LogRate(LogRate::Kind::Off));
                                                 addOutput(setup, L"slow", LogRate::fromMilliseconds(100));
                                                 addOutput(setup, L"var", LogRate(LogRate::Kind::Variable));
                                                 addOutput(setup, L"fast", LogRate::fromMilliseconds(2));
                                                 addOutput(setup, L"const", LogRate(LogRate::Kind::Constant));
                                                 auto maths = LogChannelInfo::create();
                                                 maths->name = L"sum";
                                                 maths->initMaths();
                                                 setup.addMaths(maths);
                                             });
    auto& rows = channels.rows();
    const int last = rows.count() - 1;
    EXPECT_EQ(cell(rows, last, 0), "sum");
    EXPECT_EQ(cell(rows, last, 1), "") << "maths channels have no rate";
    EXPECT_EQ(cell(rows, last, 3), "Maths");
    EXPECT_EQ(cell(rows, 0, 3), "Output");
    EXPECT_EQ(channels.grid()->editCell(last, 1, true), nullptr);

    // The map holds row numbers of the model. Sorting rearranges the map and leaves the rows where
    // they are, so the names are read through it afterwards. The maths row is left out because it
    // has no rate to compare.
    ulvo::ModelRowMap order;
    for (int row = 0; row < 5; ++row)
        order.push_back(row);
    rows.sort(&rows, order, 1, ulvo::ModelSortMode::Ascending);
    std::vector<std::string> names;
    for (const auto row : order)
        names.push_back(cell(rows, row, 0));
    EXPECT_EQ(names, (std::vector<std::string>{"fast", "slow", "var", "const", "off"}));
}

TEST_F(InputPagesTest, ChannelsUnderFastLoggingKeepTheirOwnRateAndItsEditor)
{
    auto& channels =
        page<SetupChannelsPage>(25,
                                [](LoggerSetupKvt& setup)
                                {
                                    auto source = addOutput(setup, L"source", LogRate::fromMilliseconds(10));
                                    // The derived output is off while its source logs at 10 ms. If
                                    // the page took the source's rate under fast logging, the cell
                                    // would show 10 ms and the check on "off" would fail.
                                    auto derived = LogChannelInfo::createDerived(source);
                                    derived->name = L"derived";
                                    derived->logRate = LogRate(LogRate::Kind::Off);
                                    setup.addOutput(derived);
                                    vmf::LoggerOptions options = setup.optionBlock();
                                    options.fastLog = 1;
                                    setup.setLoggerOptions(options);
                                });
    const int row = channels.itemCount() - 1;
    // Fast logging is an RK99 option of its own, not the setup taking its rates from the sources.
    EXPECT_EQ(cell(channels.rows(), row, 1), LogRate(LogRate::Kind::Off).describe().utf8_string());
    EXPECT_NE(channels.grid()->editCell(row, 1, true), nullptr);
}

// Type 25 lists names alone and type 3 adds the ComCode. The second half guards the link from the
// page's rows to the setup's own table.
TEST_F(InputPagesTest, SerialColumnsFollowTheLoggerTypeAndRebuildsConnectOnce)
{
    auto& rk1 = page<SetupSerialInputsPage>(25);
    EXPECT_EQ(titles(rk1.rows()), (std::vector<std::string>{"Name"}));
    auto& rk99 = page<SetupSerialInputsPage>(3);
    EXPECT_EQ(titles(rk99.rows()), (std::vector<std::string>{"Name", "ComCode"}));
    EXPECT_EQ(rk99.itemCount(), rk99.kvtSetup()->serialInputs().count());
    ASSERT_GT(rk99.itemCount(), 0);
    EXPECT_EQ(cell(rk99.rows(), 0, 1), comCodeText(rk99.rows().element(0)->comcode).utf8_string());

    // A second rebuild on the same page. Were the earlier connection kept beside the new one, a
    // single change in the rows would reach the setup's table twice and the counter would stand at
    // 2.
    rk99.updateFromSetup();
    int announced = 0;
    rk99.kvtSetup()->serialInputs().changedSignal().connect([&] { ++announced; });
    rk99.rows().notifyAllChanged();
    EXPECT_EQ(announced, 1) << "each rebuild connects the setup's table once";
}

TEST_F(InputPagesTest, EcuLogStreamShowsTheSetupsModelReadOnly)
{
    // A new ECU logger setup wants a calibration; the page needs only the model.
    auto& stream = page<SetupEcuLogInputsPage>(25,
                                               [](LoggerSetupKvt& setup)
                                               {
                                                   // The setup is made as type 25 and switched to 32
                                                   // before the channel is appended.
                                                   setup.setLoggerType(32);
                                                   auto channel = LogChannelInfo::create();
                                                   channel->name = L"Lambda";
                                                   setup.ecuLogInputs().append(channel);
                                               });
    EXPECT_EQ(titles(stream.proxy()), (std::vector<std::string>{"Name"}));
    // The channel was appended, so it is looked for in the last row; rows before it do not matter
    // to the check.
    EXPECT_EQ(column(stream.proxy(), 0).back(), "Lambda");
    // A null editor for the cell is what makes the grid read-only, even though the call asks for
    // an editor by force of its last argument.
    EXPECT_EQ(stream.gridEditor().grid()->editCell(stream.proxy().rowCount() - 1, 0, true), nullptr);
    EXPECT_EQ(stream.stateSettings().size(), 1u);
    saveShot(&stream, "ecu-log-stream.png");
}

} // namespace
} // namespace ryn::testing
