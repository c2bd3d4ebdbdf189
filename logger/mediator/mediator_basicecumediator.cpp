#include "mediator_basicecumediator.h"

#include "mediator_mediatorui.h"

#include "ulvocom_comms.h"

#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <cassert>
#include <cstdio>
#include <thread>

namespace ryn
{
namespace
{
ulvo::String addressText(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return ulvo::String(text);
}

void sleepFor(std::chrono::milliseconds span)
{
    std::this_thread::sleep_for(span);
}
} // namespace

BasicEcuMediator::BasicEcuMediator() : m_ecu(new ulvocom::Ecu), m_pause(sleepFor)
{
    closedSignal.connect(this, [this](EcuMediatorPtr self) { onConnectionClosed(std::move(self)); });
}

BasicEcuMediator::~BasicEcuMediator() = default;

void BasicEcuMediator::addStrong() const noexcept
{
    m_strong.fetch_add(1, std::memory_order_relaxed);
}

void BasicEcuMediator::releaseStrong() const noexcept
{
    if (m_strong.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void BasicEcuMediator::logInfo(const char* operation, const ulvo::String& text)
{
    ulvo::logging::Logger* log = ulvo::logging::logger();
    if (!log)
        return;
    const std::string name = std::string("BasicEcuMediator::") + operation;
    if (text.empty())
        log->write(ulvo::logging::Level::Info, name);
    else
        log->write(ulvo::logging::Level::Info, name + ": ", text);
}

void BasicEcuMediator::reportError(const ulvo::String& text)
{
    messageSignal(text, ulvocom::CommsMsgError);
}

void BasicEcuMediator::assertGuiThread() const
{
    // The list and the count carry no lock: only the GUI thread may touch them.
    assert(ulvo::detail::isGuiThread());
}

void BasicEcuMediator::progress(std::uint32_t, double fraction)
{
    progressSignal(fraction);
}

void BasicEcuMediator::message(std::uint32_t, const ulvo::String& text, int level)
{
    messageSignal(text, level);
}

void BasicEcuMediator::showMessage(void*, const ulvo::String& text, int level)
{
    messageSignal(text, level);
}

std::uint32_t BasicEcuMediator::nextRequestId()
{
    return m_requestCounter.fetch_add(1) + 1;
}

void BasicEcuMediator::statusChanged(std::uint32_t status)
{
    if (!(status & ulvocom::commsstatus::kOpen))
        queueClosed();
    else if ((status & ulvocom::commsstatus::kLost) && m_closePending.load())
    {
        // The close runs where the transaction list lives.
        const ulvo::GuardedPtr<BasicEcuMediator> self(this);
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [self]
            {
                if (BasicEcuMediator* mediator = self.get())
                    mediator->closeConnection();
            }));
    }
    statusSignal(status);
}

void BasicEcuMediator::queueClosed()
{
    ulvo::emitLater(closedSignal, EcuMediatorPtr(this));
}

void BasicEcuMediator::setOrt(const ulvocom::OrtPtr& definition)
{
    logInfo("setOrt");
    ulvocom::Ecu* connected = ecu();
    if (!connected)
        return;
    MediatorUi* ui = ulvo::detail::isGuiThread() ? mediatorUi() : nullptr;
    struct Frozen
    {
        explicit Frozen(MediatorUi* ui) : ui(ui)
        {
            if (ui)
                ui->freezeWindows();
        }
        ~Frozen()
        {
            if (ui)
                ui->thawWindows();
        }
        MediatorUi* ui;
    } frozen(ui);
    connected->setOrt(definition);
}

bool BasicEcuMediator::prepareOrtChange()
{
    if (ulvocom::Ecu* connected = ecu())
        connected->setOrt(ulvocom::OrtPtr());
    return true;
}

void BasicEcuMediator::transactionStarted(void*)
{
    assertGuiThread();
    ++m_activeCount;
}

void BasicEcuMediator::transactionComplete(void* transaction, bool mustClose)
{
    assertGuiThread();
    --m_activeCount;
    logInfo("transactionComplete", addressText(transaction));
    removeTransaction(transaction);
    if (mustClose && m_activeCount <= 0)
        closeConnection();
}

void BasicEcuMediator::removeTransaction(void* transaction)
{
    assertGuiThread();
    logInfo("removeTransaction", addressText(transaction));
    std::vector<MediatedTransactionPtr> unlinked;
    for (auto it = m_transactions.begin(); it != m_transactions.end();)
    {
        if (static_cast<void*>(it->get()) == transaction)
        {
            unlinked.push_back(std::move(*it));
            it = m_transactions.erase(it);
        }
        else
            ++it;
    }
    // Released after the walk: a last reference may run code that reaches this list.
    unlinked.clear();
}

void BasicEcuMediator::changeBaudRate(std::int32_t rate)
{
    logInfo("changeBaudRate");
    if (ulvocom::Ecu* connected = ecu(); connected && connected->comms().layer())
        connected->comms().changeBaudRate(std::uint32_t(rate));
}

std::uint32_t BasicEcuMediator::baudRate() const
{
    ulvocom::Ecu* connected = ecu();
    return connected && connected->comms().layer() ? connected->comms().lastBaudRate() : 0;
}

ulvocom::Ecu* BasicEcuMediator::ecu() const
{
    return m_ecu.get();
}

ulvocom::Ort* BasicEcuMediator::ort() const
{
    ulvocom::Ecu* connected = ecu();
    return connected ? connected->definition() : nullptr;
}

std::shared_ptr<ulvocom::CommsFactory> BasicEcuMediator::commsFactory()
{
    if (!m_commsFactory)
        selectPort();
    return m_commsFactory;
}

void BasicEcuMediator::setCommsFactory(std::shared_ptr<ulvocom::CommsFactory> factory)
{
    m_commsFactory = std::move(factory);
}

std::optional<ulvocom::PortDescriptor> BasicEcuMediator::choosePort(const ulvocom::PortList& ports)
{
    const auto& entries = ports.descriptors();
    if (entries.empty())
        return std::nullopt;
    if (entries.size() == 1)
        return entries.front();
    MediatorUi* ui = mediatorUi();
    const std::optional<std::size_t> row = ui ? ui->choosePort(ports) : std::nullopt;
    if (!row || *row >= entries.size())
        return std::nullopt;
    return entries[*row];
}

bool BasicEcuMediator::runImmediately(const ulvo::GuardedPtr<MediatedTransaction>& transaction,
                                      ulvocom::EcuOperationSignals& signals)
{
    assertGuiThread();
    MediatedTransactionPtr held(transaction.get());
    logInfo("runImmediately", addressText(held.get()));
    if (held && held->start(*this, signals))
    {
        m_transactions.push_back(std::move(held));
        return true;
    }
    if (signals.completed)
        (*signals.completed)(ulvocom::EcuError(17), signals.id);
    return false;
}

void BasicEcuMediator::abortActiveTransactions()
{
    assertGuiThread();
    logInfo("abortActiveTransactions");
    // A copy: aborts may remove entries while we walk.
    const std::vector<MediatedTransactionPtr> running = m_transactions;
    if (running.empty())
        return;
    for (const MediatedTransactionPtr& transaction : running)
        if (transaction)
            transaction->abort();
    // Gives the comms thread time to see the aborts.
    m_pause(std::chrono::milliseconds(100));
}

bool BasicEcuMediator::linkConnected() const
{
    ulvocom::Ecu* connected = ecu();
    return connected && connected->comms().layer() && connected->comms().isOpen();
}

void BasicEcuMediator::closeConnection()
{
    closeConnection_i();
}

void BasicEcuMediator::closeConnection_i()
{
    logInfo("closeConnection_i");
    abortActiveTransactions();
    if (!linkConnected())
        return queueClosed();
    holdSelf();
    ecu()->comms().stop();
}

void BasicEcuMediator::holdSelf()
{
    m_selfRef = this;
    m_closePending = true;
}

void BasicEcuMediator::closeConnectionAndWait()
{
    logInfo("closeConnectionAndWait");
    if (!linkConnected())
        return;
    abortActiveTransactions();
    holdSelf();
    ecu()->comms().disconnect();
}

void BasicEcuMediator::onConnectionClosed(EcuMediatorPtr self)
{
    assertGuiThread();
    abortActiveTransactions();
    if (ulvocom::Ecu* connected = ecu())
        connected->comms().disconnect();
    std::vector<MediatedTransactionPtr> released;
    released.swap(m_transactions);
    released.clear();
    // May delete this mediator: nothing of it is touched afterwards.
    m_closePending = false;
    EcuMediatorPtr keep = std::move(m_selfRef);
    keep.reset();
    self.reset();
}

ulvo::String BasicEcuMediator::askSecurityAction(std::int32_t* action, std::uint32_t)
{
    if (action)
        *action = 3;
    return {};
}

bool BasicEcuMediator::confirmEcuReset(std::int32_t)
{
    MediatorUi* ui = mediatorUi();
    if (!ui)
        return false;
    ui->showMessage(ulvo::translate(L"Power cycle the ECU"));
    return ui->confirmReset();
}

ulvocom::EcuError BasicEcuMediator::verifyCalibration(ulvocom::ICalibrationPtr uploaded,
                                                      ulvocom::ICalibrationPtr readBack)
{
    if (!uploaded || !readBack)
        return 19;
    return uploaded->contentHash() == readBack->contentHash() ? 0 : 19;
}

bool BasicEcuMediator::convertCalibration(ulvocom::ICalibration& source, ulvocom::ICalibration& target,
                                          std::uint32_t)
{
    auto converter = std::make_unique<ulvocom::CalibrationConverter>();
    converter->checkOption = true;
    converter->convert(target, source);
    target.updateChecksums();
    m_lastConversion = std::move(converter);
    return true;
}

std::size_t BasicEcuMediator::transactionCount() const
{
    assertGuiThread();
    return m_transactions.size();
}

int BasicEcuMediator::activeCount() const
{
    assertGuiThread();
    return m_activeCount;
}

} // namespace ryn
