#include "setuptest_dialog.h"
#include "setuptest_page_fixture.h"

#include "memory_log.h"
#include "scoped_ulvo_app.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_windowcapture.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_parameter.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

using ryn::SetupTestDialog;
using ryn::SetupTestPage;
using ryn::testing::settle;
using ulvocom::DataListenerEntry;

constexpr std::uint32_t kCstatAddress = 0x700;

// An RK99 setup whose inputs sit at 0x100 + 2 i, two bytes each; the connected ECU's definition
// has two parameters and, unless told otherwise, "CSTAT".
class SetupTestLiveData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kvt.newSetup(3);
        kvt.inputs().clear();
        for (int i = 0; i < 40; ++i)
            addInput(0x100 + 2 * i, 2);
        frame = new wxFrame(nullptr, wxID_ANY, "editor");
        dialog = new SetupTestDialog(frame);
        dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
        dialog->Show();
        show(SetupTestPage::kAllInputs);
    }
    void TearDown() override
    {
        dialog->Destroy();
        frame->Destroy();
        settle();
    }

    ryn::LogChannelInfo::Ptr addInput(std::uint32_t address, std::uint8_t sizeCode)
    {
        auto input = ryn::testing::channel(L"In", 2);
        input->name = L"In " + ulvo::String::number(static_cast<int>(kvt.inputs().count()));
        input->comcode32 = address | (std::uint32_t{sizeCode} << 24);
        kvt.inputs().append(input);
        return input;
    }
    ulvocom::Parameter& addParameter(const wchar_t* name, ulvocom::EcuDataRef ref, std::uint32_t flags = 0)
    {
        auto& added = static_cast<ulvocom::Parameter&>(
            definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), name, ref)));
        added.setFlags(flags);
        return added;
    }
    void connect(bool withStatusItem = true)
    {
        addParameter(L"RPM", {0x600, 2, 0});
        addParameter(L"Lambda", {0x602, 2, 0});
        if (withStatusItem)
            addParameter(L"CSTAT", {kCstatAddress, 1, 0});
        dialog->connectLogger();
        ecu()->setOrt(definition);
        dialog->rebuildDataListeners();
    }
    void show(SetupTestPage::Tab tab)
    {
        dialog->page()->tabs()->selectIndex(tab);
        settle();
    }
    ulvocom::Ecu* ecu() const { return dialog->mediator()->ecu(); }
    std::vector<DataListenerEntry> listeners() const
    {
        std::vector<DataListenerEntry> all;
        for (const auto& entry : ecu()->comms().dataListenerLists().entries())
            all.insert(all.end(), entry.group->listeners.begin(), entry.group->listeners.end());
        return all;
    }
    std::vector<std::int32_t> channelTags() const
    {
        std::vector<std::int32_t> tags;
        for (const DataListenerEntry& entry : listeners())
            if (entry.callback == &ryn::SetupTestDataRelay::channelArrived)
                tags.push_back(entry.tag);
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    std::size_t diagnosticsCount() const
    {
        const auto all = listeners();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(),
                          [](const DataListenerEntry& e)
                          { return e.callback == &ryn::SetupTestDataRelay::diagnosticsArrived; }));
    }
    // What the engine does on its thread with a block it read.
    void deliver(std::uint32_t address, std::vector<std::uint8_t> bytes)
    {
        std::thread comms(
            [this, address, bytes]
            {
                ecu()->comms().dataListenerLists().dispatch(
                    {address, static_cast<std::uint32_t>(bytes.size()), 0}, bytes.data(), nullptr);
            });
        comms.join();
        settle();
    }
    std::string status() const { return dialog->statusLabel()->GetLabel().utf8_string(); }

    ScopedUlvoApp app;
    ryn::LoggerSetupKvt kvt;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    wxFrame* frame = nullptr;
    SetupTestDialog* dialog = nullptr;
};

using SetupTestLiveDataThreads = SetupTestLiveData;

TEST_F(SetupTestLiveData, ListenersFollowTheCurrentTabAndItsVisibleRows)
{
    addInput(0, 0);
    connect();
    const std::vector<std::int32_t> shown = channelTags();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), SetupTestDialog::kStatusListener);
    EXPECT_LT(shown.size(), 41u) << "only the visible rows are polled";
    EXPECT_EQ(diagnosticsCount(), 3u);

    show(SetupTestPage::kDiagnostics);
    EXPECT_EQ(channelTags(), std::vector<std::int32_t>{SetupTestDialog::kStatusListener});
    EXPECT_EQ(diagnosticsCount(), 3u);

    // The channel without a size code gets no listener even when shown.
    show(SetupTestPage::kAllInputs);
    ulvo::gui::wx::ModelGridAuto& grid = *dialog->page()->grid(SetupTestPage::kAllInputs);
    grid.scrollToIndex(grid.model()->index(40, 0));
    settle();
    const std::vector<std::int32_t> scrolled = channelTags();
    EXPECT_EQ(std::count(scrolled.begin(), scrolled.end(), 0), 0);
    EXPECT_EQ(std::count(scrolled.begin(), scrolled.end(), 40), 0);
    EXPECT_EQ(std::count(scrolled.begin(), scrolled.end(), 39), 1);
}

TEST_F(SetupTestLiveData, ScrolledAwayChannelKeepsItsValueAndItsMarkerStops)
{
    connect();
    const ulvo::Uuid first = kvt.inputs().element(0)->guid;
    deliver(0x100, {0x34, 0x12});
    EXPECT_EQ(dialog->currentValue(first).payload(), 0x1234u);
    EXPECT_EQ(dialog->currentValue(first).type(), 2u);
    EXPECT_TRUE(dialog->isActive(first));
    deliver(0x100, {0x35, 0x12});
    EXPECT_FALSE(dialog->isActive(first));

    ulvo::gui::wx::ModelGridAuto& grid = *dialog->page()->grid(SetupTestPage::kAllInputs);
    grid.scrollToIndex(grid.model()->index(39, 0));
    settle();
    deliver(0x100, {0x00, 0x00});
    EXPECT_EQ(dialog->currentValue(first).payload(), 0x1235u);
    EXPECT_FALSE(dialog->isActive(first));
}

TEST_F(SetupTestLiveData, UndescribedChannelsTakeTheByteOrderOfTheirRegion)
{
    ulvocom::Ort ort;
    ort.setDefaultEndianMode(1);
    ort.addRegion({ulvocom::EcuDataRef{0x1000, 0x100, 0}, 2});
    ort.addRegion({ulvocom::EcuDataRef{0x2000, 0x100, 0}, 3});
    ort.addRegion({ulvocom::EcuDataRef{0x3000, 0x100, 0}, 4});
    const struct
    {
        std::int32_t address;
        std::uint32_t count;
        std::uint64_t value;
    } cases[] = {
        {0x1000, 2, 0x1234},     {0x0100, 2, 0x3412},     {0x2000, 3, 0x001234},
        {0x1000, 4, 0x12345678}, {0x2000, 4, 0x56781234}, {0x3000, 4, 0x34127856},
        {0x3000, 3, 0x341200},   {0x0100, 1, 0x12},       {0x1000, 8, 0x123456789ABCDEF0},
    };
    ulvocom::EcuRaw raw(8);
    raw.bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    for (const auto& c : cases)
    {
        const ulvocom::Var value = SetupTestDialog::makeEcuRawConv(ort, {c.address, c.count, 0})(raw);
        EXPECT_EQ(value.payload(), c.value) << std::hex << c.address << " " << c.count;
        EXPECT_EQ(value.type(), c.count) << std::hex << c.address << " " << c.count;
    }
}

TEST_F(SetupTestLiveData, AChannelAtAParameterTakesThatParameterValue)
{
    addParameter(L"Signed", {0x100, 2, 0}, ulvocom::EcuObject::kFlagSigned);
    connect();
    deliver(0x100, {0xFE, 0xFF});
    const ulvocom::Var value = dialog->currentValue(kvt.inputs().element(0)->guid);
    EXPECT_EQ(value.type(), 0x82u);
    EXPECT_EQ(static_cast<std::int16_t>(value.payload()), -2);
}

TEST_F(SetupTestLiveData, StatusWordFromCstat)
{
    connect();
    dialog->onCommsStatus(0x03);
    deliver(kCstatAddress, {0x14});
    EXPECT_EQ(status(), "Online; No Card, Recording, Corrupt Setup");
}

TEST_F(SetupTestLiveData, FloatingStatusWordIsTruncated)
{
    addParameter(L"CSTAT", {kCstatAddress, 4, 0}, ulvocom::EcuObject::kFlagFloat);
    connect(false);
    dialog->onCommsStatus(0x03);
    std::vector<std::uint8_t> bytes(4);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(3.9f);
    std::memcpy(bytes.data(), &bits, 4);
    deliver(kCstatAddress, bytes);
    EXPECT_EQ(status(), "Online; Card In, Card Full");
}

TEST_F(SetupTestLiveData, RecordsTheTablesCannotTakeChangeNothing)
{
    ulvo::testing::InstalledMemoryLog log;
    connect(false);
    dialog->onCommsStatus(0x03);
    dialog->onChannelData(SetupTestDialog::kStatusListener, {0xFF});
    EXPECT_EQ(status(), "Online; No Card");

    const ulvo::Uuid first = kvt.inputs().element(0)->guid;
    dialog->onChannelData(0, {1, 2});
    const std::vector<std::uint8_t> nine(9, 0x55);
    dialog->onChannelData(0, nine);
    dialog->onChannelData(0, nine);
    EXPECT_EQ(dialog->currentValue(first).payload(), 0x0201u);
    EXPECT_TRUE(dialog->isActive(first));
    int logged = 0;
    for (const std::string& text : log.texts())
        logged += text.find("Invalid size for ulvocom::EcuRaw") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

TEST_F(SetupTestLiveData, NotAnRk99SetupPollsOnlyTheParameters)
{
    ryn::LoggerSetupKvt other;
    other.newSetup(25);
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&other));
    connect();
    EXPECT_TRUE(channelTags().empty());
    EXPECT_EQ(diagnosticsCount(), 3u);
    dialog->setSetup({});
}

TEST_F(SetupTestLiveData, ChannelsPastTheIndexLimitAreNotPolledAndTheStatusLineSaysSo)
{
    while (kvt.inputs().count() < SetupTestDialog::kPolledChannelLimit + 3)
        addInput(0x100, 2);
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    connect();
    EXPECT_EQ(status().find("Too many"), std::string::npos);
    ulvo::gui::wx::ModelGridAuto& grid = *dialog->page()->grid(SetupTestPage::kAllInputs);
    grid.scrollToIndex(grid.model()->index(grid.model()->rowCount() - 1, 0));
    settle();
    const std::vector<std::int32_t> tags = channelTags();
    EXPECT_EQ(tags.back(), SetupTestDialog::kStatusListener);
    EXPECT_LT(tags[tags.size() - 2], SetupTestDialog::kPolledChannelLimit);
    EXPECT_NE(status().find("Too many channels to test; only the first 4095 are polled."), std::string::npos);
}

TEST_F(SetupTestLiveDataThreads, BurstsFromTheCommsThreadReachTheTablesOnTheGuiThread)
{
    connect();
    const ryn::LogChannelInfo::Ptr input = kvt.inputs().element(1);
    std::thread comms(
        [this]
        {
            for (std::uint8_t i = 1; i <= 100; ++i)
            {
                const std::uint8_t bytes[2] = {i, 0};
                ecu()->comms().dataListenerLists().dispatch({0x102, 2, 0}, bytes, nullptr);
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dialog->currentValue(input->guid).payload() != 100 && std::chrono::steady_clock::now() < deadline)
        settle();
    comms.join();
    settle();
    EXPECT_FALSE(dialog->isActive(input->guid)) << "an even count of samples";
}

// The five tabs with live values as the user sees them: nothing clipped on the status line.
// With RYN_SCREENSHOT_DIR set, each tab is kept there as a picture.
TEST_F(SetupTestLiveData, FiveTabsWithLiveValues)
{
    for (int i = 0; i < 3; ++i)
    {
        auto output = ryn::LogChannelInfo::createDerived(kvt.inputs().element(i));
        output->name = L"Output " + ulvo::String::number(i);
        kvt.outputs().append(output);
    }
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    connect();
    // The parameters read their values from the ECU's image.
    ecu()->createCalibration();
    ecu()->calibration()->writeBytes({0x600, 2, 0}, {0x40, 0x1F}, 0, 0);
    ecu()->calibration()->writeBytes({0x602, 2, 0}, {0x64, 0x00}, 0, 0);
    dialog->onDiagnosticsData();
    dialog->onCommsMessage(L"Port /dev/ttyUSB0 opened", 0);
    dialog->onCommsMessage(L"Connected to RK99", 0);
    dialog->onCommsStatus(0x03);
    deliver(kCstatAddress, {0x05});
    for (int i = 0; i < 12; ++i)
        deliver(0x100 + 2 * i, {static_cast<std::uint8_t>(0x11 * i), 0x01});
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    if (folder && !wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    for (int tab = 0; tab < SetupTestPage::kTabCount; ++tab)
    {
        show(static_cast<SetupTestPage::Tab>(tab));
        ryn::testing::settle();
        EXPECT_EQ(status(), "Online; Card In, Recording");
        EXPECT_GE(dialog->statusLabel()->GetSize().GetWidth(),
                  dialog->statusLabel()->GetBestSize().GetWidth());
        if (!folder)
            continue;
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(dialog, bitmap);
        EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(wxString::Format("%s/setuptest-tab%d.png", folder, tab),
                                                     wxBITMAP_TYPE_PNG));
    }
}

// Finishes only when the test says so, from the thread it chooses.
class HeldTransaction : public ulvocom::EcuTransaction
{
public:
    HeldTransaction() : EcuTransaction(L"held") {}

protected:
    bool start() override { return true; }
};

TEST_F(SetupTestLiveDataThreads, EachConnectStartsACalibrationSyncWhoseEndRebuildsTheListeners)
{
    std::vector<ulvocom::EcuTransactionPtr> made;
    SetupTestDialog::setTransactionFactory(
        [&made]
        {
            made.push_back(ulvocom::EcuTransactionPtr(new HeldTransaction));
            return made.back();
        });
    connect();
    SetupTestDialog::setTransactionFactory({});
    ASSERT_EQ(made.size(), 1u);
    ecu()->comms().clearDataListeners();
    // The run is held until it ends: nothing is rebuilt before.
    settle();
    EXPECT_TRUE(listeners().empty());
    std::thread comms([&made] { made.front()->finish(ulvocom::EcuError(17)); });
    comms.join();
    settle();
    EXPECT_FALSE(channelTags().empty());
    EXPECT_EQ(diagnosticsCount(), 3u);
}

} // namespace
