// The CAN pages in a setup editor on the test display: adding and editing CAN inputs, transmit
// messages and signals, XCP/CCP groups and channels, and bridge entries.
#include "can_pages_fixture.h"

#include "canpages_bridgeeditors.h"
#include "canpages_bridgepage.h"
#include "canpages_caninputspage.h"
#include "canpages_cantxpage.h"
#include "canpages_xcpgroupspage.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_numberedits.h"

#include <wx/uiaction.h>

namespace
{

using namespace ryn;
using namespace ryn::testing;
using CanPages = CanPagesTest;

// Reads through the model's display text, so the checks below compare what a cell shows, such as
// "0x100", and not the stored number. The row comes first, then the column.
ulvo::String text(ulvo::Model& model, int row, int column)
{
    return model.text(model.index(row, column), ulvo::RoleText);
}

TEST_F(CanPages, CanInputsAreAddedInBlocksOfFourOnTheirPort)
{
    SetupEditor& editor = rk3Editor();
    auto& port0 = page<SetupCANInputsPage>(editor, "CAN1");
    port0.add();
    ASSERT_EQ(port0.rows().count(), 4);
    // The four rows of a block share one identifier and differ in the word they read: row 2 is
    // "CAN1.3" with sourceWord 2, so names count from 1 and words from 0.
    for (int row = 0; row < 4; ++row)
    {
        const LogChannelInfo& input = *port0.rows().element(row);
        EXPECT_EQ(input.name, ulvo::String(L"CAN1.") + ulvo::String::number(row + 1));
        EXPECT_EQ(input.sourceWord, row);
        EXPECT_EQ(input.address, 0x100u);
        EXPECT_EQ(input.sourceKind, 0);
        EXPECT_EQ(input.sourceInt, 0);
    }
    EXPECT_EQ(text(port0.rows(), 0, 1), L"0x100");
    EXPECT_TRUE(editor.isModified());

    // CAN2 is filled after CAN1 on purpose: 0x100 is taken by then, and the new block has to start
    // at 0x120 although its own port is still empty.
    auto& port1 = page<SetupCANInputsPage>(editor, "CAN2");
    port1.add();
    ASSERT_EQ(port1.rows().count(), 4);
    EXPECT_EQ(port1.rows().element(0)->name, L"CAN2.1");
    EXPECT_EQ(port1.rows().element(0)->sourceKind, 2);
    // Identifiers of the other port count.
    EXPECT_EQ(port1.rows().element(0)->address, 0x120u);
}

TEST_F(CanPages, AnIdentifierEditChangesItsBlockAndTheExtendedToggleEveryRowOfIt)
{
    SetupEditor& editor = rk3Editor();
    auto& inputs = page<SetupCANInputsPage>(editor, "CAN1");
    inputs.add();
    inputs.add();
    // Any row of a block can take the edit. Row 5 lies in the second block, so rows 4 to 7 change
    // and rows 0 to 3 keep 0x100.
    inputs.setId(5, 0x345);
    std::vector<ulvo::CanId> ids;
    for (const auto& row : inputs.rows().elements())
        ids.push_back(row->address);
    EXPECT_EQ(ids, (std::vector<ulvo::CanId>{0x100, 0x100, 0x100, 0x100, 0x345, 0x345, 0x345, 0x345}));
    // Extended identifiers carry bit 29 as a mark: 0x345 becomes 0x20000345. The cell shows the
    // number without the mark but with eight digits, and column 3 holds the check box.
    inputs.toggleExtended(6);
    EXPECT_EQ(inputs.rows().element(4)->address, 0x20000345u);
    EXPECT_EQ(inputs.rows().element(0)->address, 0x100u);
    EXPECT_EQ(text(inputs.rows(), 4, 1), L"0x00000345");
    EXPECT_EQ(inputs.rows().data(inputs.rows().index(4, 3), ulvo::RoleCheckState).toBool(), true);

    // The setting flipped between two paints.
    UserSettings::instance().setHexCanIds(false);
    inputs.onSettingsChanged();
    EXPECT_EQ(text(inputs.rows(), 0, 1), L"256");
    // A hidden input masks both its identifier and its column 2 cell. createEditor has to refuse
    // as well, since an opened editor would show the value that the cell masks.
    inputs.rows().element(0)->flags.hidden = true;
    EXPECT_EQ(text(inputs.rows(), 0, 1), L"****");
    EXPECT_EQ(text(inputs.rows(), 0, 2), L"****");
    EXPECT_EQ(inputs.rows().createEditor(inputs.gridEditor().grid(), inputs.rows(), inputs.rows().index(0, 1),
                                         {}, nullptr),
              nullptr);
}

TEST_F(CanPages, LoggersWithoutBlocksShowComCodesAndNoButtons)
{
    // The argument selects a logger whose inputs have no blocks. Its page has three columns
    // instead of four, and the grid has no add button, so the row below is appended to the model
    // directly.
    SetupEditor& editor = rk3Editor(12);
    auto& inputs = page<SetupCANInputsPage>(editor, "CAN1");
    EXPECT_EQ(inputs.rows().columnCount(), 3);
    EXPECT_EQ(inputs.rows().columnHeaderText(2), L"ComCode");
    EXPECT_EQ(inputs.gridEditor().addButton(), nullptr);
    auto input = LogChannelInfo::create();
    input->comcode = 0xAB;
    inputs.rows().append(input);
    const int last = inputs.rows().count() - 1;
    EXPECT_EQ(text(inputs.rows(), last, 2), L"0x00AB");
    // A com code keeps its low 16 bits: 0x12345 is cut to 0x2345.
    inputs.setComCode(last, 0x12345);
    EXPECT_EQ(text(inputs.rows(), last, 2), L"0x2345");
}

// The pages of both column sets keep their state under the one key of their port.
TEST_F(CanPages, AStoredLayoutFitsOnlyTheColumnsItWasStoredFrom)
{
    // Measures the live column widths of the grid, one entry per column, so two results are equal
    // only when the column counts match too.
    const auto widths = [](SetupCANInputsPage& page)
    {
        std::vector<float> all;
        for (int column = 0; column < page.rows().columnCount(); ++column)
            all.push_back(page.gridEditor().grid()->columnAxis()->itemSize(column));
        return all;
    };
    auto& blocks = page<SetupCANInputsPage>(rk3Editor(), "CAN1");
    ASSERT_EQ(blocks.rows().columnCount(), 4);
    const std::vector<float> own = widths(blocks);

    // Both pages save under the same key, so this three-column layout replaces whatever the key
    // held. When the four-column page then loads it, the widths must stay as they were, including
    // column 2, which was stored as 300.
    auto& comCodes = page<SetupCANInputsPage>(rk3Editor(12), "CAN1");
    ASSERT_EQ(comCodes.rows().columnCount(), 3);
    comCodes.gridEditor().grid()->setColWidth(2, 300.0F);
    comCodes.saveState();
    blocks.loadState();
    settle();
    EXPECT_EQ(widths(blocks), own);

    // A layout stored from the same columns still comes back.
    blocks.gridEditor().grid()->setColWidth(1, 200.0F);
    blocks.saveState();
    const std::vector<float> stored = widths(blocks);
    // There is no loadState call here: a page has to come up with its stored widths by itself.
    auto& again = page<SetupCANInputsPage>(rk3Editor(), "CAN1");
    EXPECT_EQ(widths(again), stored);
}

TEST_F(CanPages, PageDownInACellEditorMovesTheEditToTheNextRow)
{
    SetupEditor& editor = rk3Editor();
    auto& inputs = page<SetupCANInputsPage>(editor, "CAN1");
    inputs.add();
    auto* grid = inputs.gridEditor().grid();
    select(grid, 0, 1);
    grid->editCurrentCell(true);
    ASSERT_NE(grid->editor(), nullptr);
    // The key goes straight to the editor's event handler, so the test does not depend on the
    // display giving the editor the focus.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_PAGEDOWN;
    grid->editor()->GetEventHandler()->ProcessEvent(key);
    // Before idle time, when an unfocused editor would close on the test display.
    wxTheApp->ProcessPendingEvents();
    // The cursor has left row 0 and an editor is open again: the key moves the edit along and does
    // not merely close it.
    EXPECT_EQ(grid->cursorIndex().row(), 1);
    EXPECT_NE(grid->editor(), nullptr);
    runPosted();
}

TEST_F(CanPages, TransmitMessagesAndSignalsKeepToTheirLimits)
{
    SetupEditor& editor = rk3Editor();
    // Legacy mode has to be off before the page is used, because in that mode the message grid is
    // read-only and its add button is disabled.
    kvt->setCanTxLegacyMode(false);
    auto& tx = page<SetupCanTxRK3Page>(editor, "CAN1 TX");
    tx.addMessage();
    ASSERT_EQ(tx.messageGrid().rowCount(), 1);
    EXPECT_EQ(text(tx.messageGrid(), 0, 0), L"0x120");
    EXPECT_EQ(text(tx.messageGrid(), 0, 1), L"8");
    EXPECT_EQ(text(tx.messageGrid(), 0, 2), L"100");
    EXPECT_EQ(text(tx.messageGrid(), 0, 3), L"Status 1");
    // One message exists already, so 21 are asked for in all. The grid stops at 18 and the surplus
    // calls change nothing.
    for (int i = 0; i < 20; ++i)
        tx.addMessage();
    EXPECT_EQ(tx.messageGrid().rowCount(), 18);
    EXPECT_FALSE(tx.messageEditor().addButton()->IsEnabled());

    // A new message already holds one signal, "Status 1", which is why the signal grid has a row
    // before addSignal is ever called.
    select(tx.messageEditor().grid(), 17);
    tx.updateButtons();
    ASSERT_EQ(tx.signalGrid().rowCount(), 1);
    // Status 1 and seven more single bytes fill the frame; no ninth byte is placed.
    for (int i = 0; i < 9; ++i)
        tx.addSignal();
    EXPECT_EQ(tx.signalGrid().rowCount(), 8);
    EXPECT_EQ(text(tx.signalGrid(), 7, 1), L"7");
    EXPECT_FALSE(tx.signalEditor().addButton()->IsEnabled());

    // A wide signal at the last byte leaves no room either.
    auto& message = *tx.messageGrid().sourceModel()->element(0);
    // Sixteen bits from bit 56 end at 72, beyond the 64 bits of an 8 byte frame. Bytes 0 to 6 are
    // free, yet no signal is added: a new one goes behind the existing signal and not into a gap
    // before it.
    message.signals.element(0)->lengthBits = 16;
    message.signals.element(0)->startBit = 56;
    select(tx.messageEditor().grid(), 0);
    tx.addSignal();
    EXPECT_EQ(message.signals.count(), 1);
    EXPECT_TRUE(editor.isModified());
}

TEST_F(CanPages, ChoosingASignalKeepsItsStartByte)
{
    SetupEditor& editor = rk3Editor();
    kvt->setCanTxLegacyMode(false);
    auto& tx = page<SetupCanTxRK3Page>(editor, "CAN1 TX");
    tx.addMessage();
    select(tx.messageEditor().grid(), 0);
    // Bit 24 is byte 3. The signal chosen below is 40 bits long, so it ends at 24 + 40 = 64 and
    // just fits the frame without being moved.
    tx.signalGrid().sourceModel()->element(0)->startBit = 24;
    select(tx.signalEditor().grid(), 0);
    tx.onSignalChosen(tx.catalogue().index(5, 0));
    const CanTxSignal& signal = *tx.signalGrid().sourceModel()->element(0);
    EXPECT_EQ(signal.name, L"Firmware Version");
    EXPECT_EQ(signal.lengthBits, 40);
    EXPECT_EQ(signal.startBit, 24);
    EXPECT_EQ(text(tx.messageGrid(), 0, 3), L"Firmware Version");
    // An invalid index, as when nothing is picked from the list, must leave the signal as it is.
    tx.onSignalChosen(ulvo::ModelIndex());
    EXPECT_EQ(signal.name, L"Firmware Version");
}

TEST_F(CanPages, LegacyModeShowsTheStatusMessagesReadOnlyOnTheFirstPort)
{
    SetupEditor& editor = rk3Editor();
    // The option block is a copy, so changes to it reach the setup only through setLoggerOptions.
    // The page is then told to read the setup again.
    vmf::LoggerOptions options = kvt->optionBlock();
    options.statusOutputId = 0x7FF;
    options.outputInternalChannels = 1;
    kvt->setLoggerOptions(options);
    kvt->setCanTxLegacyMode(true);
    auto& port0 = page<SetupCanTxRK3Page>(editor, "CAN1 TX");
    port0.updateFromSetup();
    ASSERT_EQ(port0.messageGrid().rowCount(), 3);
    // The status identifier 0x7FF is the highest of 11 bits. The second message takes the next
    // one, and 0x800 wraps to 0x000 instead of growing a bit.
    EXPECT_EQ(text(port0.messageGrid(), 1, 0), L"0x000");
    // Without an editor factory the grid cannot open a cell editor, which is what makes the listed
    // messages read-only.
    EXPECT_EQ(port0.messageEditor().grid()->editorFactory(), nullptr);
    EXPECT_FALSE(port0.messageEditor().addButton()->IsEnabled());
    // The status messages belong to the first port alone. The second shows none, and its legacy
    // box is disabled, so the mode cannot be changed from there.
    auto& port1 = page<SetupCanTxRK3Page>(editor, "CAN2 TX");
    EXPECT_EQ(port1.messageGrid().rowCount(), 0);
    EXPECT_FALSE(port1.legacyBox()->IsEnabled());
    EXPECT_EQ(port1.statusIdEdit(), nullptr);
}

TEST_F(CanPages, IdentifiersFollowTheDecimalSettingInEveryGrid)
{
    SetupEditor& editor = rk3Editor();
    kvt->setCanTxLegacyMode(false);
    auto& tx = page<SetupCanTxRK3Page>(editor, "CAN1 TX");
    tx.addMessage();
    auto& message = *tx.messageGrid().sourceModel()->element(0);
    message.id = 500;
    EXPECT_EQ(text(tx.messageGrid(), 0, 0), L"0x1F4");
    // The same number with bit 29 set is an extended identifier: 500 is shown as 0x1F4 in the
    // short form and as 0x000001F4 in the long one.
    message.id = 0x20000000 | 500;
    EXPECT_EQ(text(tx.messageGrid(), 0, 0), L"0x000001F4");
    // No page is notified after this change. The text is formed anew on each request, so the next
    // call already gives the decimal form.
    UserSettings::instance().setHexCanIds(false);
    EXPECT_EQ(text(tx.messageGrid(), 0, 0), L"500");
    // Sorting and finding stay decimal whatever the display.
    UserSettings::instance().setHexCanIds(true);
    EXPECT_EQ(tx.messageGrid().traits().getDisplayText(tx.messageGrid().sourceModel()->element(0), 0),
              L"500");
}

TEST_F(CanPages, XcpGroupsAndChannelsGetTheirIdentifiersAndCopies)
{
    SetupEditor& editor = rk3Editor();
    auto& ccp = page<SetupXcpGroupsPage>(editor, "CAN2 CCP");
    // With no group there is nothing a channel could belong to, so the channel grid stays locked
    // and the label says so.
    EXPECT_EQ(ccp.dtoLabelText(), L"DTO (Slave Rx ID): <Group not selected>");
    EXPECT_FALSE(ccp.channelEditor().isEditable());
    ccp.addGroup();
    ccp.addGroup();
    ASSERT_EQ(ccp.groups().rowCount(), 2);
    EXPECT_EQ(text(ccp.groups(), 0, 0), L"0x7E0");
    EXPECT_EQ(text(ccp.groups(), 1, 0), L"0x7E1");
    EXPECT_EQ(ccp.groups().columnHeaderText(1), L"Station ID");
    // Adding a group also makes it the current one, so the channels below go into the second
    // group, 0x7E1.
    ASSERT_NE(ccp.currentGroup(), nullptr);
    EXPECT_EQ(ccp.currentGroup()->dtoId(), 0x7E1u);

    ccp.addChannel();
    LogChannelList& channels = ccp.currentGroup()->channels();
    ASSERT_EQ(channels.count(), 1);
    EXPECT_EQ(channels.element(0)->name, L"CCP2.1");
    EXPECT_EQ(channels.element(0)->xcpValueSize, 1);
    // These values differ from a new channel's, so the copy can be recognised: adding with row 0
    // selected takes over address, second address and size, and gives the next name, "CCP2.2".
    channels.element(0)->xcpAddress = 0x1234;
    channels.element(0)->xcpAddress2 = 3;
    channels.element(0)->xcpValueSize = 2;
    select(ccp.channelEditor().grid(), 0);
    ccp.addChannel();
    ASSERT_EQ(channels.count(), 2);
    EXPECT_EQ(channels.element(1)->name, L"CCP2.2");
    EXPECT_EQ(channels.element(1)->xcpAddress, 0x1234u);
    EXPECT_EQ(channels.element(1)->xcpAddress2, 3u);
    EXPECT_EQ(channels.element(1)->xcpValueSize, 2);

    // The slave identifier's editor rewrites the group's channels.
    auto* grid = ccp.groupEditor().grid();
    // The editor is created by hand for row 1, the current group, and not opened through the grid.
    // Nothing else closes it, so the test destroys it at the end.
    auto* edit = dynamic_cast<ulvo::gui::wx::CanIdEdit*>(
        ccp.groups().createEditor(grid, ccp.groups(), ccp.groups().index(1, 0), {}, nullptr));
    ASSERT_NE(edit, nullptr);
    // The slave identifier is held by the group and by its channels alike. Both have to change
    // together, or the channels would go on using 0x7E1.
    edit->valueChanged(0x6F0);
    EXPECT_EQ(ccp.currentGroup()->dtoId(), 0x6F0u);
    EXPECT_EQ(channels.element(1)->address, 0x6F0u);
    edit->Destroy();

    ccp.onMasterIdChanged(0x650);
    EXPECT_EQ(channels.element(0)->xcpId1, 0x650u);
    EXPECT_TRUE(editor.isModified());
    auto& xcp = page<SetupXcpGroupsPage>(editor, "CAN2 XCP");
    EXPECT_EQ(xcp.groups().columnCount(), 2);
}

TEST_F(CanPages, BridgeEntriesTakeTheirDefaultsAndTheLowestFreeName)
{
    SetupEditor& editor = rk3Editor();
    auto& bridge = page<SetupCanBridgePage>(editor, "CAN2 XCP/CCP Bridge");
    ASSERT_NE(bridge.root(), nullptr);
    bridge.addEntry();
    ASSERT_EQ(bridge.rows().count(), 1);
    EXPECT_EQ(text(bridge.rows(), 0, 0), L"0x7E0");
    EXPECT_EQ(text(bridge.rows(), 0, 1), L"CAN2 Bridge 1");
    EXPECT_EQ(text(bridge.rows(), 0, 3), L"1");
    EXPECT_EQ(text(bridge.rows(), 0, 4), L"");
    EXPECT_EQ(text(bridge.rows(), 0, 7), L"L => L");
    bridge.addEntry();
    bridge.addEntry();
    // Numbers 1 to 3 are taken at first. Renaming the second entry frees 2, but the entry of the
    // other port takes it again, so the next name is 4. Once that entry is renamed too, 2 is the
    // lowest free number.
    bridge.rows().element(1).setName(L"Renamed");
    // A name on the other port blocks the number too.
    CanBridgeItem other = CanBridgeItem::append(bridge.root());
    other.writeDefaults(L"CAN2 Bridge 2", 0, 0, 1);
    EXPECT_EQ(bridge.nextEntryName(), L"CAN2 Bridge 4");
    other.setName(L"CAN1 Bridge 1");
    EXPECT_EQ(bridge.nextEntryName(), L"CAN2 Bridge 2");

    // Selecting the value only sets the control; the handler is called separately. The choice must
    // survive updateFromSetup, so it has to be in the setup and not just in the control.
    bridge.protocolChoice()->selectValue(0);
    bridge.onProtocolChanged(0);
    EXPECT_EQ(bridge.rows().columnHeaderText(0), L"Slave ID : Station");
    EXPECT_EQ(text(bridge.rows(), 0, 0), L"0x7E0: 0");
    bridge.updateFromSetup();
    EXPECT_EQ(bridge.rows().count(), 3);
    EXPECT_TRUE(bridge.isCcp());
    // apply returns a function that takes the edited value and writes it to the entry with the
    // given setter, the way a cell editor's result reaches the setup.
    bridge.rows().traits().apply<ulvocom::LinearScale>(bridge.rows().element(2),
                                                       &CanBridgeItem::setSourceScale)({2.0, 1.0});
    EXPECT_EQ(text(bridge.rows(), 2, 6), L"x 2 + 1");
    EXPECT_TRUE(editor.isModified());
}

TEST_F(CanPages, ABridgeChoiceAppliesOnSelectionAndClosesOnCommit)
{
    SetupEditor& editor = rk3Editor();
    auto& bridge = page<SetupCanBridgePage>(editor, "CAN1 XCP/CCP Bridge");
    bridge.addEntry();
    auto* grid = bridge.gridEditor().grid();
    select(grid, 0, 7);
    grid->editCurrentCell(true);
    settle();
    auto* box = dynamic_cast<ulvo::gui::wx::DataBoundComboBox<unsigned char>*>(grid->editor());
    ASSERT_NE(box, nullptr);
    // A selection reports through dataChanged: the entry takes the value at once while the editor
    // stays open. enterPressed below is the commit that also closes it.
    box->selectValue(2);
    box->dataChanged(2);
    EXPECT_EQ(bridge.rows().element(0).byteOrder(), 2);
    EXPECT_NE(grid->editor(), nullptr);
    box->selectValue(3);
    box->enterPressed();
    // The closing is posted and not done within the call, so the pending events have to run before
    // the editor can be seen to be gone.
    runPosted();
    EXPECT_EQ(bridge.rows().element(0).byteOrder(), 3);
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(text(bridge.rows(), 0, 7), L"B => B");
}

TEST_F(CanPages, BridgeEditorsReportWholeValuesCutToTheirWidths)
{
    SetupEditor& editor = rk3Editor();
    auto* parent = editor.pagePanel();
    auto* slave = new CcpSlaveIdEditor(parent, {0x7E0, 1}, 0);
    CcpSlaveId reported;
    slave->valueChanged->connect([&](const CcpSlaveId& value) { reported = value; });
    // 65537 is 0x10001, and a station number keeps 16 bits, so 1 is reported. The identifier comes
    // with it unchanged, because the editor reports both parts as one value.
    slave->stationEdit()->setText(L"65537");
    slave->stationEdit()->valueChanged(65537);
    EXPECT_EQ(reported.station, 1);
    EXPECT_EQ(reported.id, 0x7E0u);

    auto* address = new XcpExtendedAddressEditor(parent, {0x1234, 0});
    XcpExtendedAddress committed;
    address->valueCommitted->connect([&](const XcpExtendedAddress& value) { committed = value; });
    // 65536 has nothing in its low 16 bits and becomes 0. The address was not edited and still has
    // to be part of the committed value.
    address->extensionEdit()->setText(L"65536");
    address->extensionEdit()->enterPressed(L"65536");
    EXPECT_EQ(committed.extension, 0u);
    EXPECT_EQ(committed.address, 0x1234u);

    auto* scale = new LinearScaleEditor(parent, {2.0, -40.0});
    ulvocom::LinearScale changed;
    scale->valueChanged->connect([&](const ulvocom::LinearScale& value) { changed = value; });
    // A gain of 0 would map every input to the offset; it is reported as 1, while the offset keeps
    // its -40.
    scale->gainEdit()->SetValue(0.0);
    scale->gainEdit()->valueChanged(0.0);
    EXPECT_EQ(changed.gain, 1.0);
    EXPECT_EQ(changed.offset, -40.0);
    // An editor closed by its own commit is not touched afterwards.
    scale->valueCommitted->connect([scale](const ulvocom::LinearScale&) { scale->Destroy(); });
    scale->gainEdit()->enterPressed(L"1");
    runPosted();
    // The scale editor is missing here because its own commit handler has already destroyed it.
    slave->Destroy();
    address->Destroy();
}

TEST_F(CanPages, AReciprocalSourceScalingLeavesTheEntryAsItWas)
{
    SetupEditor& editor = rk3Editor();
    auto& bridge = page<SetupCanBridgePage>(editor, "CAN1 XCP/CCP Bridge");
    bridge.addEntry();
    auto channel = LogChannelInfo::create();
    channel->flags.xcp = true;
    channel->sourceInt = 1;
    auto output = LogChannelInfo::createDerived(channel);
    output->name = L"Lambda";
    auto sensor = ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo());
    // A reciprocal cannot be written as gain and offset, which is the form the bridge entry
    // stores.
    sensor->scaling =
        ulvocom::RationalFunction::reciprocal(ulvocom::Var::fromDouble(2.0), ulvocom::Var::fromDouble(1.0));
    output->setSensor(sensor);
    bridge.outputList().append(output);
    CanBridgeItem entry = bridge.rows().element(0);
    // A byte order other than the default makes a half-done change visible: the scaling has to be
    // converted before anything is written to the entry.
    entry.setByteOrder(2);
    ScriptedAnswers answers({wxID_OK});
    EXPECT_FALSE(bridge.onSourceChosen(entry, output));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], "RationalFunction::toLinearScale not possible for reciprocals");
    EXPECT_EQ(entry.byteOrder(), 2);
    EXPECT_EQ(entry.outputScale().gain, 1.0);
    EXPECT_EQ(entry.source(), nullptr);
}

TEST_F(CanPages, ABridgeSourceIsAChannelOfTheOtherPortOrAnOutputOfOne)
{
    SetupEditor& editor = rk3Editor();
    auto& xcp = page<SetupXcpGroupsPage>(editor, "CAN2 XCP");
    xcp.addGroup();
    xcp.addChannel();
    const LogChannelInfo::Ptr measured = xcp.currentGroup()->channels().element(0);
    auto output = LogChannelInfo::createDerived(measured);
    output->name = L"Boost";
    auto sensor = ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo());
    sensor->scaling =
        ulvocom::RationalFunction(ulvocom::Var::fromDouble(0.5), ulvocom::Var::fromDouble(-10.0));
    // The sensor states a byte order and asks for a swap. Choosing its output therefore moves the
    // entry from order 2 to 3, which the check below expects.
    sensor->flags |= LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;
    output->setSensor(sensor);
    kvt->addOutput(output);

    auto& bridge = page<SetupCanBridgePage>(editor, "CAN1 XCP/CCP Bridge");
    // The output was added straight to the setup, so the page has to read it again before its
    // lists hold the channel and the output.
    bridge.updateFromSetup();
    ASSERT_EQ(bridge.sourceList().count(), 1);
    ASSERT_EQ(bridge.outputList().count(), 1);
    bridge.addEntry();
    CanBridgeItem entry = bridge.rows().element(0);
    entry.setByteOrder(2);
    ASSERT_TRUE(bridge.onSourceChosen(entry, output));
    EXPECT_EQ(entry.byteOrder(), 3);
    EXPECT_EQ(text(bridge.rows(), 0, 4), L"x 0.5 + -10");
    EXPECT_EQ(text(bridge.rows(), 0, 5), L"Boost");
    // The channel itself is the same source: the cell names the output made from it.
    const BL5_Item source = entry.source();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(bridge.onSourceChosen(entry, measured));
    EXPECT_EQ(entry.source(), source);
    EXPECT_EQ(text(bridge.rows(), 0, 5), L"Boost");
    // The other port's page offers nothing measured on its own port.
    auto& other = page<SetupCanBridgePage>(editor, "CAN2 XCP/CCP Bridge");
    other.updateFromSetup();
    EXPECT_EQ(other.sourceList().count(), 0);
    EXPECT_EQ(other.outputList().count(), 0);
}

} // namespace
