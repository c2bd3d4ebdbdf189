#include "setuptest_dialog.h"

#include "setuptest_kpdlog.h"

#include "browse_logsaveprompts.h"
#include "log_filetypes.h"
#include "log_logfilekind.h"
#include "mediator_serialmediators.h"
#include "project_lognotes.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"
#include "setup_editor.h"
#include "setup_loggersetupkps.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecucomcode.h"
#include "ulvocom_region.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace ryn
{

namespace
{

constexpr std::uint32_t kConnected = 1u << 0;
constexpr std::uint32_t kOnline = 1u << 1;
constexpr std::uint32_t kCommsErrors = 1u << 3;
constexpr std::uint32_t kOffline = 1u << 4;
constexpr std::uint16_t kVidVendor = 2020;
constexpr std::uint16_t kVidBlockSize = 10059;
constexpr std::uint16_t kVidTicksPerSecond = 13514;
// A logger or ECU on the port answers its identification within a second or two.
constexpr int kAnswerWaitMs = 4000;

SetupTestDialog::TransactionFactory& transactionFactory()
{
    static SetupTestDialog::TransactionFactory factory;
    return factory;
}

// Source position of each value byte, least significant first; positions at or past the count
// read as 0.
std::array<std::uint8_t, 8> ecuByteOrder(std::uint32_t mode, std::uint32_t count)
{
    constexpr std::uint8_t kWordsReversed[8] = {6, 7, 4, 5, 2, 3, 0, 1};
    std::array<std::uint8_t, 8> order{};
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = static_cast<std::uint8_t>(mode == 2   ? count - 1 - i
                                             : mode == 3 ? i ^ 1u
                                             : mode == 4 ? kWordsReversed[8 - count + i]
                                                         : i);
    return order;
}

// Floating values are truncated toward zero; others give the payload's low 32 bits.
std::uint32_t statusWordOf(const ulvocom::Var& value)
{
    if (value.type() != 0x48 && value.type() != 0x44)
        return static_cast<std::uint32_t>(value.payload());
    const double number = value.toDouble();
    return std::isfinite(number) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(number)) : 0;
}

ulvocom::EcuComCode channelComCode(const LogChannelInfo& channel)
{
    return channel.comcode32 != 0 ? ulvocom::EcuComCode::fromPacked(channel.comcode32)
                                  : ulvocom::EcuComCode::fromCode(channel.comcode);
}

void logWarning(const std::string& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, text);
}

ulvo::String loggerStatusText(std::uint32_t word)
{
    ulvo::String text = (word & 1u) ? L"Card In" : L"No Card";
    const std::pair<int, const wchar_t*> bits[] = {
        {1, L"Card Full"}, {2, L"Recording"}, {4, L"Corrupt Setup"}, {6, L"Flash OK"}, {7, L"Flash Fail"}};
    for (const auto& [bit, name] : bits)
        if (word & (1u << bit))
            text += ulvo::String(L", ") + name;
    return text;
}

ulvo::String loggerItemText16(BL5_Item item, std::uint16_t vid)
{
    const int units = BL5_getUtf16(item, vid, nullptr, 0);
    if (units <= 1)
        return {};
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    BL5_getUtf16(item, vid, text.data(), units);
    text.resize(static_cast<std::size_t>(units - 1));
    return ulvo::String(std::wstring(text.begin(), text.end()));
}

template<class T>
std::optional<T> loggerItemNumber(BL5_Item item, std::uint16_t vid)
{
    T value{};
    if (BL5_getValue(item, vid, &value, sizeof value) <= 0)
        return std::nullopt;
    return value;
}

void showError(const ulvo::String& text, long icon = wxICON_ERROR)
{
    ulvo::gui::wx::msgbox::AppMessageBox(text, wxOK | icon, nullptr);
}

// The setup's name without any extension and the log type's own extension.
ulvo::String defaultLogName(const LoggerSetup& setup, std::int32_t type)
{
    if (setup.fileName().empty())
        return {};
    ulvo::String name = ulvo::fs::fileName(setup.fileName());
    for (ulvo::String shorter = ulvo::fs::stem(name); shorter != name; shorter = ulvo::fs::stem(name))
        name = shorter;
    return name + L"." + fileTypeEntry(type).extension;
}

// Every path but a successful move removes the processed log.
class TemporaryLog
{
public:
    explicit TemporaryLog(ulvo::String path) : m_path(std::move(path)) {}
    ~TemporaryLog()
    {
        if (!m_path.empty())
            ulvo::fs::deleteFile(m_path);
    }
    TemporaryLog(const TemporaryLog&) = delete;
    TemporaryLog& operator=(const TemporaryLog&) = delete;

    const ulvo::String& path() const { return m_path; }
    bool moveTo(const ulvo::String& target)
    {
        const bool moved = SetupTestKpdLog::keepLog(m_path, target);
        m_path.clear();
        return moved;
    }

private:
    ulvo::String m_path;
};

bool askOverwrite(const ulvo::String& existing)
{
    const ulvo::String question =
        ulvo::translate(L"Overwrite Files?\n\nThe following files already exist:\n") + existing +
        ulvo::translate(L"\nSelect 'Yes' to overwrite all, select 'No' to cancel.");
    return ulvo::gui::wx::msgbox::AppMessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                                                nullptr) == wxYES;
}

void saveProcessedLog(wxWindow* parent, const LoggerSetup& setup, TemporaryLog& log)
{
    std::int32_t type = getLogFileType(log.path());
    if (type == 0)
        type = sniffLogFileType(log.path());
    ulvo::String folder = UserSettings::instance().logFolder();
    ulvo::String notes;
    ulvo::String meta;
    readLogNotes(log.path(), notes, meta);
    const ulvo::String chosen = browseSaveLogOfType(parent, ulvo::translate(L"Save Processed Log File"), type,
                                                    defaultLogName(setup, type), folder, notes, meta);
    if (chosen.empty())
        return;
    // The notes as edited in the save dialog go with the log.
    writeLogNotes(log.path(), notes, meta);
    if (!log.moveTo(chosen))
    {
        showError(ulvo::translate(L"Failed to move file."), wxICON_EXCLAMATION);
        return;
    }
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->openLogFile(chosen);
}

void createKpdLog(wxWindow* parent, LoggerSetupKps& setup)
{
    wxDirDialog chooser(parent, ulvo::translate(L"Select Folder for Logger Files"),
                        UserSettings::instance().getLastFolder(L"generated_raw"),
                        wxDD_DEFAULT_STYLE | wxRESIZE_BORDER);
    if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty())
        return;
    const ulvo::String folder = chooser.GetPath();
    UserSettings::instance().setLastFolder(L"generated_raw", folder);
    wxBusyCursor busy;
    const BL5_Item item = setup.loggerItem();
    const SetupTestCardFiles files = SetupTestCardFiles::inFolder(folder, loggerItemText16(item, kVidVendor));
    ulvo::fs::createDirectories(folder);
    const ulvo::String existing = files.existing();
    if (!existing.empty() && !askOverwrite(existing))
        return;
    ulvo::String error;
    if (!SetupTestKpdLog::writeCardFiles(setup, files, error))
        return showError(error);
    kps::FakeLogger logger(std::make_shared<kps::SetupImagePreparer>());
    logger.defaultGenerator = &SetupTestKpdLog::fillSamples;
    logger.loadSetup(files.setup,
                     SetupTestKpdLog::memoryConfig(loggerItemNumber<std::uint32_t>(item, kVidBlockSize)));
    logger.setLogFile(files.logData);
    const auto kpdError = [](const ulvo::String& message, std::uint32_t code)
    { showError(SetupTestKpdLog::errorText(message, code)); };
    const std::uint64_t ticks =
        SetupTestKpdLog::simulationTicks(loggerItemNumber<std::uint64_t>(item, kVidTicksPerSecond));
    if (!SetupTestKpdLog::simulate(logger, ticks, files, kpdError))
        return;
    TemporaryLog log(ulvo::fs::makeTempFileName(L""));
    KPDProcessor processor;
    logger::ProcessRequest request;
    request.runFiles = {files.logData};
    request.setupPath = files.setup;
    request.outputPath = log.path();
    request.loggerInfoPath = files.info;
    request.descriptorPath = files.descriptor;
    if (!SetupTestKpdLog::process(parent, processor, request, SetupTestKpdLog::zoneNames(item)))
        return showError(ulvo::translate(L"Failed to process log data."));
    saveProcessedLog(parent, setup, log);
}

} // namespace

SetupTestDialog::SetupTestDialog(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Setup Test"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    buildWindow();
    m_self = this;
    m_answerWatch.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { onAnswerWatch(); }, m_answerWatch.GetId());
    m_relay = std::make_unique<SetupTestDataRelay>([this](const std::vector<SetupTestRecord>& records)
                                                   { onDataRecords(records); });
}

SetupTestDialog::~SetupTestDialog()
{
    dropMediator();
}

void SetupTestDialog::buildWindow()
{
    namespace uw = ulvo::gui::wx;
    auto* splitter = new uw::Splitter(this);
    m_page = new SetupTestPage(splitter, *this);
    m_log = new uw::RichTextEdit(splitter, ulvo::String(), wxRE_MULTILINE | wxRE_READONLY);
    splitter->split(m_page, m_log, false);
    splitter->setPaneSizes(-1, FromDIP(80));
    m_connect = new uw::Button(this, uw::ThemedPngIcon(L"connect.png"), ulvo::translate(L"Connect Logger"));
    m_status = new uw::Label(this, ulvo::translate(L"Disconnected"));
    m_createLog = new uw::Button(this, ulvo::translate(L"Create Log"));
    m_createLog->Enable(false);
    uw::Button* ok = uw::CreateOkButton(this);
    const int gap = FromDIP(5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_connect, 0, wxRIGHT, gap);
    buttons->Add(m_status, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    buttons->Add(m_createLog, 0, wxRIGHT, gap);
    buttons->Add(ok, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(splitter, 1, wxEXPAND | wxALL, gap);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    SetSize(FromDIP(wxSize(600, 600)));
    CentreOnParent();
    m_connect->clicked.connect(this, [this] { connectLogger(); });
    ok->clicked.connect(this, [this] { accept(); });
    m_createLog->clicked.connect(this, [this] { onCreateLog(); });
    m_page->shownChannelsChanged.connect(this, [this] { rebuildDataListeners(); });
}

void registerSetupTestDialog()
{
    SetupTestDialog::setTransactionFactory(
        [] { return ulvocom::EcuTransactionPtr(new ulvocom::EcuSynchronizeCal(0)); });
    registerSetupTestWindow([](SetupEditor& editor) -> ulvo::gui::wx::Dialog*
                            { return new SetupTestDialog(&editor); });
}

void SetupTestDialog::setSetup(const ulvo::GuardedPtr<LoggerSetup>& setup)
{
    m_setup = setup;
    m_kvtSetup = dynamic_cast<LoggerSetupKvt*>(setup.get());
    m_kpsSetup = dynamic_cast<LoggerSetupKps*>(setup.get());
    m_currentValues.clear();
    m_page->setSetup(setup.get());
    m_createLog->Enable(m_kpsSetup.get() != nullptr);
}

void SetupTestDialog::rebuildDataListeners()
{
    ulvocom::Ecu* ecu = m_mediator ? m_mediator->ecu() : nullptr;
    if (!ecu)
        return;
    ecu->comms().clearDataListeners();
    try
    {
        addDataListeners(*ecu);
    }
    catch (const std::exception& error)
    {
        logWarning(std::string("SetupTestDialog::rebuildDataListeners: ") + error.what());
    }
}

void SetupTestDialog::addDataListeners(ulvocom::Ecu& ecu)
{
    m_statusItem = nullptr;
    m_converters.clear();
    m_pollLimited = false;
    ulvocom::Ort* definition = ecu.definition();
    m_listenedDefinition = definition;
    m_page->setZorAzainition(m_listenedDefinition);
    if (definition)
    {
        ulvocom::DataListenerTable& table = ecu.comms().dataListenerLists();
        LoggerSetupKvt* kvt = m_kvtSetup.get();
        if (kvt && isRk99Setup())
        {
            addChannelListeners(table, *definition, *kvt);
            m_statusItem = definition->findParameter(L"CSTAT");
            if (m_statusItem)
                table.add(listenerFor(kStatusListener, m_statusItem->dataRef(),
                                      &SetupTestDataRelay::channelArrived));
        }
        const auto count = static_cast<std::int32_t>(definition->itemCount(ulvocom::ItemKind::kParameter));
        for (std::int32_t n = 0; n < count; ++n)
            if (const ulvocom::Parameter* parameter = definition->parameter(n))
                table.add(listenerFor(n, parameter->dataRef(), &SetupTestDataRelay::diagnosticsArrived));
        // One refresh for the whole set: each one restarts the engine's poll schedule.
        ecu.comms().refreshDataListeners();
    }
    updateStatus();
}

void SetupTestDialog::addChannelListeners(ulvocom::DataListenerTable& table, const ulvocom::Ort& definition,
                                          LoggerSetupKvt& setup)
{
    const LogChannelList& channels = setup.inputs();
    for (int i = 0; i < channels.count(); ++i)
    {
        const LogChannelInfo& channel = *channels.element(i);
        if (!m_page->isChannelShown(channel))
            continue;
        const ulvocom::EcuComCode code = channelComCode(channel);
        if (code.sizeCode() == 0)
            continue;
        // Index 4096 is the status word's.
        if (i >= kPolledChannelLimit)
        {
            m_pollLimited = true;
            continue;
        }
        const ulvocom::EcuDataRef ref = code.toDataRef();
        table.add(listenerFor(i, ref, &SetupTestDataRelay::channelArrived));
        const ulvocom::Parameter* described = definition.parameterByDataRef(ref);
        m_converters[i] = described ? Converter([described](const ulvocom::EcuRaw& raw)
                                                { return described->valueFromRaw(raw); })
                                    : makeEcuRawConv(definition, ref);
    }
}

ulvocom::DataListenerEntry SetupTestDialog::listenerFor(std::int32_t index, const ulvocom::EcuDataRef& ref,
                                                        ulvocom::DataListenerCallback callback) const
{
    ulvocom::DataListenerEntry entry;
    entry.receiver = m_relay->receiver();
    entry.callback = callback;
    entry.address = static_cast<std::uint32_t>(ref.address);
    entry.length = ref.byteCount;
    entry.page = ref.page;
    entry.tag = index;
    return entry;
}

SetupTestDialog::Converter SetupTestDialog::makeEcuRawConv(const ulvocom::Ort& definition,
                                                           const ulvocom::EcuDataRef& ref)
{
    const ulvocom::Region* region = definition.findRegionForAddress(ref);
    const std::uint32_t mode = region ? region->endianMode() : definition.defaultEndianMode();
    const std::uint32_t count = std::min<std::uint32_t>(ref.byteCount, 8);
    const std::array<std::uint8_t, 8> order = ecuByteOrder(mode, count);
    return [order, count](const ulvocom::EcuRaw& raw)
    {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < count; ++i)
            if (order[i] < count)
                value |= std::uint64_t{raw.bytes[order[i]]} << (8 * i);
        return ulvocom::Var(value, count & 0xF);
    };
}

void SetupTestDialog::onDataRecords(const std::vector<SetupTestRecord>& records)
{
    bool refresh = false;
    for (const SetupTestRecord& record : records)
    {
        if (record.kind == SetupTestRecord::kDiagnostics)
            onDiagnosticsData();
        else
            refresh = storeCheckedChannelData(record.index, record.bytes) || refresh;
    }
    // One refresh for a burst: the grids read the tables only when they paint.
    if (refresh)
        m_page->refreshAll();
}

void SetupTestDialog::onChannelData(std::int32_t index, const std::vector<std::uint8_t>& bytes)
{
    if (storeCheckedChannelData(index, bytes))
        m_page->refreshAll();
}

void SetupTestDialog::onDiagnosticsData()
{
    m_page->refreshDiagnostics();
}

bool SetupTestDialog::storeCheckedChannelData(std::int32_t index, const std::vector<std::uint8_t>& bytes)
{
    try
    {
        return storeChannelData(index, bytes);
    }
    catch (const std::domain_error& error)
    {
        if (m_oversizeLogged.insert(index).second)
            logWarning("SetupTestDialog::onChannelData: listener " + std::to_string(index) + ": " +
                       error.what());
        return false;
    }
}

bool SetupTestDialog::storeChannelData(std::int32_t index, const std::vector<std::uint8_t>& bytes)
{
    assert(ulvo::detail::isGuiThread());
    const ulvocom::Ecu* ecu = m_mediator ? m_mediator->ecu() : nullptr;
    // Records still queued from a definition the ECU has dropped are stale.
    if (!ecu || !ecu->definition() || ecu->definition() != m_listenedDefinition.get())
        return false;
    ulvocom::EcuRaw raw(static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), raw.bytes.begin());
    LoggerSetupKvt* kvt = m_kvtSetup.get();
    if (!kvt)
        return true;
    if (index == kStatusListener)
    {
        if (m_statusItem)
            setLoggerStatusWord(statusWordOf(m_statusItem->valueFromRaw(raw)));
        return false;
    }
    const LogChannelList& channels = kvt->inputs();
    if (index < 0 || index >= channels.count())
        return false;
    const ulvo::Uuid& channel = channels.element(index)->guid;
    const auto converter = m_converters.find(index);
    setValue(channel,
             converter != m_converters.end() && converter->second ? converter->second(raw) : ulvocom::Var());
    m_activity[channel] = !isActive(channel);
    return true;
}

bool SetupTestDialog::isRk99Setup() const
{
    const LoggerSetup* setup = m_setup.get();
    return setup && (setup->loggerType() == 3 || setup->loggerType() == 12);
}

void SetupTestDialog::connectLogger()
{
    if (!m_setup)
        return;
    dropMediator();
    // The names lose the marks of the link just closed.
    m_page->refreshAll();
    if (isRk99Setup())
        m_mediator = EcuMediatorPtr(new RK99EcuMediator);
    else
        m_mediator = EcuMediatorPtr(new GenericEcuMediator);
    m_mediator->refreshSignal.connect(
        this, [this] { postToSelf([](SetupTestDialog& self) { self.rebuildDataListeners(); }); });
    m_mediator->messageSignal.connect(
        this, [this](const ulvo::String& text, int level)
        { postToSelf([text, level](SetupTestDialog& self) { self.onCommsMessage(text, level); }); });
    m_mediator->statusSignal.connect(
        this, [this](std::uint32_t status)
        { postToSelf([status](SetupTestDialog& self) { self.onCommsStatus(status); }); });
    // Progress comes only with an answer: the identification's bytes arriving.
    m_answered = false;
    m_mediator->progressSignal.connect(this,
                                       [this](double fraction)
                                       {
                                           if (fraction > 0)
                                               postToSelf([](SetupTestDialog& self)
                                                          { self.m_answered = true; });
                                       });
    m_answerWatch.StartOnce(kAnswerWaitMs);
    startCalibrationSync();
}

void SetupTestDialog::onAnswerWatch()
{
    // Without a port the mediator has said what it looked for.
    const auto port = m_mediator ? m_mediator->heldFactory() : nullptr;
    if (!port || m_answered || (m_commsStatus & kOnline))
        return;
    onCommsMessage(BasicEcuMediator::nothingAnsweredText(port->name()) + L" " +
                       ulvo::translate(L"Still trying..."),
                   ulvocom::CommsMsgWarning);
}

void SetupTestDialog::startCalibrationSync()
{
    const ulvocom::EcuTransactionPtr transaction = transactionFactory() ? transactionFactory()() : nullptr;
    if (!transaction)
        return;
    // Whatever the outcome, the definition may have changed.
    transaction->finishedSignal().connect(
        this, [this](ulvocom::EcuError, ulvocom::EcuTransaction*)
        { postToSelf([](SetupTestDialog& self) { self.rebuildDataListeners(); }); });
    m_calibration = transaction;
    ulvocom::EcuOperationSignals signals;
    m_mediator->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(m_calibration.get()), signals);
}

void SetupTestDialog::setTransactionFactory(TransactionFactory factory)
{
    transactionFactory() = std::move(factory);
}

void SetupTestDialog::dropMediator()
{
    m_answerWatch.Stop();
    if (!m_mediator)
        return;
    m_mediator->closeConnectionAndWait();
    m_mediator = EcuMediatorPtr();
    m_calibration = ulvocom::EcuTransactionPtr();
    m_commsStatus = 0;
}

void SetupTestDialog::postToSelf(std::function<void(SetupTestDialog&)> work)
{
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [self = m_self, work = std::move(work)]
        {
            if (SetupTestDialog* dialog = self.get())
                work(*dialog);
        }));
}

void SetupTestDialog::onCommsMessage(const ulvo::String& text, int)
{
    m_log->AppendText(text + L"\n");
}

void SetupTestDialog::onCommsStatus(std::uint32_t status)
{
    const bool wasConnected = isConnected();
    m_commsStatus = status;
    updateStatus();
    // A closed link, a failed connect's too, polls nothing: its names carry no activity marks.
    if (isConnected() != wasConnected)
        m_page->refreshAll();
}

bool SetupTestDialog::isConnected() const
{
    return m_mediator && (m_commsStatus & kConnected);
}

void SetupTestDialog::setLoggerStatusWord(std::uint32_t word)
{
    m_loggerStatus = word;
    updateStatus();
}

void SetupTestDialog::updateStatus()
{
    if (!m_mediator)
        m_commsStatus = 0;
    ulvo::String text = statusText(m_commsStatus, m_loggerStatus, isRk99Setup());
    if (m_pollLimited)
        text += L" " + ulvo::translate(L"Too many channels to test; only the first 4095 are polled.");
    m_status->SetLabel(text);
}

ulvo::String SetupTestDialog::statusText(std::uint32_t commsStatus, std::uint32_t loggerStatus, bool rk99)
{
    const ulvo::String logger = rk99 ? loggerStatusText(loggerStatus) : ulvo::String();
    if (!(commsStatus & kConnected))
        return ulvo::translate(L"Disconnected. ") + logger;
    if (commsStatus & kOffline)
        return ulvo::translate(L"Offline; ") + logger;
    if (commsStatus & kCommsErrors)
        return ulvo::translate(L"Comms Errors; ") + logger;
    if (!(commsStatus & kOnline))
        return ulvo::translate(L"Connecting... ");
    return ulvo::translate(L"Online; ") + logger;
}

ulvocom::Var SetupTestDialog::currentValue(const ulvo::Uuid& channel) const
{
    const auto found = m_currentValues.find(channel);
    return found == m_currentValues.end() ? ulvocom::Var() : found->second;
}

bool SetupTestDialog::isActive(const ulvo::Uuid& channel) const
{
    const auto found = m_activity.find(channel);
    return found != m_activity.end() && found->second;
}

void SetupTestDialog::setValue(const ulvo::Uuid& channel, const ulvocom::Var& value)
{
    m_currentValues[channel] = value;
}

void SetupTestDialog::onClose(wxCloseEvent&)
{
    dropMediator();
    Destroy();
}

void SetupTestDialog::onCreateLog()
{
    LoggerSetupKps* setup = m_kpsSetup.get();
    if (!setup)
        return;
    try
    {
        createKpdLog(this, *setup);
    }
    catch (const ulvo::Exception& error)
    {
        showError(error.message());
    }
    catch (const std::exception& error)
    {
        showError(ulvo::fromUtf8(error.what()));
    }
    catch (...)
    {
        showError(ulvo::translate(L"Unspecified Exception"));
    }
}

} // namespace ryn
