/*
 * Runs transactions against one ECU link and takes the link down in order. A transaction enters
 * through start, which runs and lists it, and leaves through transactionFinished, which reports a
 * failed connect and has transactionComplete unlist it and close the link if asked. Closing has
 * two phases: closeConnection aborts, takes a reference to the mediator itself and stops the link;
 * the closed signal later reaches onConnectionClosed, which disconnects, empties the list and
 * drops that reference. Calls from other threads to start and transactionFinished are posted to
 * the GUI thread.
 */
#include "mediator_basicecumediator.h"

#include "mediator_mediatorui.h"

#include "ulvocom_comms.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_errortext.h"
#include "ulvocom_identifyrequest.h"

#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <algorithm>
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
    // Each delivery first takes its entry from the close queue. A stale one ends here, and only
    // the reference carried by the signal is released.
    closedSignal.connect(this,
                         [this](EcuMediatorPtr self)
                         {
                             if (!takeStaleClose())
                                 onConnectionClosed(std::move(self));
                         });
}

BasicEcuMediator::~BasicEcuMediator() = default;

void BasicEcuMediator::addStrong() const noexcept
{
    // Taking a reference needs no ordering. The release below uses acquire-release, so that writes
    // made through other references are visible before the delete.
    m_strong.fetch_add(1, std::memory_order_relaxed);
}

void BasicEcuMediator::releaseStrong() const noexcept
{
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference.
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

// The first id is 1, because fetch_add returns the old value 0. Concurrent callers get different
// ids until the 32-bit counter wraps.
std::uint32_t BasicEcuMediator::nextRequestId()
{
    return m_requestCounter.fetch_add(1) + 1;
}

void BasicEcuMediator::statusChanged(std::uint32_t status)
{
    // A status without kOpen queues the closed signal, whatever else is set. kLost counts only
    // while kOpen is still set and a close is pending: kOpen with kLost and no pending close is
    // merely forwarded.
    if (!(status & ulvocom::commsstatus::kOpen))
        queueClosed();
    else if ((status & ulvocom::commsstatus::kLost) && m_closePending.load())
    {
        // The close runs where the transaction list lives.
        const ulvo::GuardedPtr<BasicEcuMediator> self(this);
        // The guarded pointer does not keep the mediator alive, so the posted call has to test it:
        // the mediator may be gone by then.
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [self]
            {
                if (BasicEcuMediator* mediator = self.get())
                    mediator->closeConnection();
            }));
    }
    statusSignal(status);
}

void BasicEcuMediator::queueClosed(bool idle)
{
    // Entry and signal are queued under one lock, so both have the same order and each delivery
    // finds its own entry. The signal must not be delivered inside this call, since takeStaleClose
    // takes the same lock.
    const std::lock_guard lock(m_closeQueueLock);
    m_closeQueue.push_back(idle ? m_starts + 1 : 0);
    ulvo::emitLater(closedSignal, EcuMediatorPtr(this));
}

bool BasicEcuMediator::takeStaleClose()
{
    const std::lock_guard lock(m_closeQueueLock);
    // A closed signal without an entry is treated as a real close.
    if (m_closeQueue.empty())
        return false;
    // The entry is used up whether it proves stale or not. With m_starts at 4, an idle close
    // stores 5; one successful start makes m_starts 5 and the close stale, unless another close is
    // pending. An entry of 0 is carried out in every case.
    const std::uint64_t staleAfter = m_closeQueue.front();
    m_closeQueue.pop_front();
    // Nothing was up when it was queued; aborting now would end a connect begun since.
    return staleAfter != 0 && m_starts >= staleAfter && !m_closePending.load();
}

void BasicEcuMediator::setOrt(const ulvocom::OrtPtr& definition)
{
    logInfo("setOrt");
    ulvocom::Ecu* connected = ecu();
    if (!connected)
        return;
    MediatorUi* ui = ulvo::detail::isGuiThread() ? mediatorUi() : nullptr;
    // The destructor thaws the windows even if setOrt throws. Off the GUI thread, or without a UI,
    // the pointer is null and nothing is frozen.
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
    // Setting an empty pointer unloads the definition. With no ECU there is nothing to unload, and
    // the answer is still true.
    if (ulvocom::Ecu* connected = ecu())
        connected->setOrt(ulvocom::OrtPtr());
    return true;
}

void BasicEcuMediator::transactionStarted(void* transaction)
{
    assertGuiThread();
    // A second start report for the same address is ignored, because a single end report erases
    // the entry.
    if (std::find(m_active.begin(), m_active.end(), transaction) == m_active.end())
        m_active.push_back(transaction);
}

// Here and in removeTransaction the pointer serves only as an address to compare and log: dropping
// the list entry may release the last reference to the object.
void BasicEcuMediator::transactionComplete(void* transaction, bool mustClose)
{
    assertGuiThread();
    // A transaction refused before it started also reports its end: it was never counted.
    std::erase(m_active, transaction);
    logInfo("transactionComplete", addressText(transaction));
    removeTransaction(transaction);
    // Tested after this transaction has left m_active. If one of two active transactions fails and
    // asks for a close, the link stays up for the other, and the request is not stored.
    if (mustClose && m_active.empty())
        closeConnection();
}

void BasicEcuMediator::transactionFinished(ulvocom::EcuTransaction* transaction, ulvocom::EcuError result)
{
    // Steps end on the comms thread; the transaction list lives on the GUI thread.
    if (!ulvo::detail::isGuiThread())
    {
        const ulvo::GuardedPtr<BasicEcuMediator> self(this);
        // A counted reference, unlike the guarded one to the mediator: the posted call still reads
        // the transaction, which could otherwise be released before then.
        const ulvocom::EcuTransactionPtr hold(transaction);
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [self, hold, result]
            {
                if (BasicEcuMediator* mediator = self.get())
                    mediator->transactionFinished(hold.get(), result);
            }));
        return;
    }
    // Worked out before transactionComplete, which may release the transaction.
    const bool mustClose = result != 0 && transaction && transaction->closeConnectionOnError();
    // No port was chosen: the connect has said so already.
    if (result != 0 && dynamic_cast<ulvocom::EcuConnect*>(transaction) && m_commsFactory)
        reportError(connectFailureText(result));
    transactionComplete(transaction, mustClose);
}

// The receive timeout of an identification that heard nothing at any rate is said in words.
ulvo::String BasicEcuMediator::connectFailureText(ulvocom::EcuError result) const
{
    // Uses m_commsFactory without a test, so a factory must be held; transactionFinished checks
    // that before calling.
    if (result == ulvocom::comms::IdentifyRequest::kNoAnswer)
        return ulvo::translate(L"Failed to connect.") + L" " + nothingAnsweredText(m_commsFactory->name());
    return ulvo::translate(L"Failed to connect: %0").arg(ulvocom::errorText(result));
}

ulvo::String BasicEcuMediator::nothingAnsweredText(const ulvo::String& port)
{
    return ulvo::translate(
               L"Nothing has answered on %0: check that the logger is powered and connected to this port.")
        .arg(port);
}

void BasicEcuMediator::requestMessage(std::uint32_t id, const ulvo::String& text, int level)
{
    message(id, text, level);
}

void BasicEcuMediator::ecuIdentified(const ulvocom::EcuIdentity& identity, int portKind, std::uint32_t rate)
{
    ecuIdentityChanged(identity, std::uint32_t(portKind), rate);
}

ulvocom::EcuError BasicEcuMediator::loadOrt(const ulvocom::EcuIdentity& identity, ulvocom::OrtPtr& definition)
{
    // Finding no definition is not reported as an error: the result is 0 whatever findOrt returns,
    // so a caller has to look at the definition itself.
    definition = findOrt(identity);
    return 0;
}

bool BasicEcuMediator::installDefinitionFor(const ulvocom::EcuIdentity& identity, std::string& installedSha1)
{
    ulvocom::InstalledEcu record;
    const bool reinstalled = checkInstalledOrt(identity, &record);
    // When no installed definition matches, the record keeps its empty file name and the hash text
    // is cleared rather than left at its old value.
    installedSha1 = record.filename.IsEmpty() ? std::string() : ulvocom::EcuInstall::fileSha1(record);
    return reinstalled;
}

bool BasicEcuMediator::checkInstalledOrt(const ulvocom::EcuIdentity& identity,
                                         ulvocom::InstalledEcu* installed)
{
    ulvocom::InstalledEcu record;
    if (!ulvocom::EcuInstall::findByIdentity(identity, &record))
        return false;
    MediatorUi* ui = mediatorUi();
    const bool reinstalled = ui && ui->checkInstalledUpdate(record);
    // Copied out whether or not the definition was installed again: the return value tells of the
    // reinstall, not of the find.
    if (installed)
        *installed = record;
    return reinstalled;
}

int BasicEcuMediator::askPassword(ulvo::String& text, int connectReason)
{
    std::int32_t action = 0;
    text = askSecurityAction(&action, std::uint32_t(connectReason));
    return action;
}

ulvocom::EcuError BasicEcuMediator::verifyCalibration(ulvocom::ICalibration& readBack)
{
    ulvocom::Ecu* connected = ecu();
    // Without a connected ECU the first image is null, which the overload below answers with 19.
    return verifyCalibration(connected ? connected->calibration() : ulvocom::ICalibrationPtr(),
                             ulvocom::ICalibrationPtr(&readBack));
}

bool BasicEcuMediator::convertCalibration(ulvocom::ICalibration& target, ulvocom::ICalibration& source)
{
    // The arguments change places: this overload takes the target first, the virtual one the
    // source. Both have the same type, so the compiler would not notice a mix-up.
    return convertCalibration(source, target, 1);
}

void BasicEcuMediator::removeTransaction(void* transaction)
{
    assertGuiThread();
    logInfo("removeTransaction", addressText(transaction));
    std::vector<ulvocom::EcuTransactionPtr> unlinked;
    for (auto it = m_transactions.begin(); it != m_transactions.end();)
    {
        if (static_cast<void*>(it->get()) == transaction)
        {
            // Moved out first, so that erase destroys an emptied pointer and releases no
            // transaction during the walk.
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
    ulvocom::Ecu* connected = m_ecu.get();
    // 0 stands for no ECU or no comms layer, not for a rate.
    return connected && connected->comms().layer() ? connected->comms().lastBaudRate() : 0;
}

ulvocom::Ecu* BasicEcuMediator::ecu()
{
    return m_ecu.get();
}

ulvocom::Ort* BasicEcuMediator::ort() const
{
    ulvocom::Ecu* connected = m_ecu.get();
    return connected ? connected->definition() : nullptr;
}

std::shared_ptr<ulvocom::CommsFactory> BasicEcuMediator::commsFactory()
{
    // selectPort runs again on each call as long as no factory is held, so a cancelled choice is
    // asked anew. The base selectPort does nothing, and the result is then null.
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
    // The row is checked before it is used as an index: with three entries, 0 to 2 are accepted,
    // while 3 counts as no choice, like a cancelled dialog or a missing UI.
    if (!row || *row >= entries.size())
        return std::nullopt;
    return entries[*row];
}

bool BasicEcuMediator::runImmediately(const ulvo::GuardedPtr<ulvocom::EcuTransaction>& transaction,
                                      ulvocom::EcuOperationSignals& signals)
{
    // The counted pointer made here holds the transaction during the start. If the guarded one is
    // already empty, start gets null and reports a failure.
    return start(ulvocom::EcuTransactionPtr(transaction.get()), signals);
}

bool BasicEcuMediator::runTransaction(const ulvocom::EcuTransactionPtr& transaction,
                                      const ulvocom::EcuOperationSignals& callerSignals)
{
    return start(transaction, callerSignals);
}

bool BasicEcuMediator::start(const ulvocom::EcuTransactionPtr& transaction,
                             const ulvocom::EcuOperationSignals& signals)
{
    // A follower chained behind a step that ended on the comms thread starts where the list is.
    if (!ulvo::detail::isGuiThread())
    {
        const ulvo::GuardedPtr<BasicEcuMediator> self(this);
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [self, transaction, signals]
            {
                if (BasicEcuMediator* mediator = self.get())
                    mediator->start(transaction, signals);
            }));
        // True means only that the start was posted. If it fails later, the caller learns of it
        // through the completed callback.
        return true;
    }
    logInfo("runImmediately", addressText(transaction.get()));
    // Counts nested starts. An outer start raises it to 1 and a prerequisite started inside run to
    // 2; back at 1, the inner one sees that an outer start is still under way. Only the outer one
    // returns to 0.
    ++m_startDepth;
    const bool running = transaction && transaction->run(*this, signals);
    --m_startDepth;
    if (running)
    {
        // A transaction that ran a connect first comes here again once the connect is done.
        const auto listed = [&](const ulvocom::EcuTransactionPtr& entry)
        { return entry.get() == transaction.get(); };
        if (std::none_of(m_transactions.begin(), m_transactions.end(), listed))
            m_transactions.push_back(transaction);
        // Counted only once run has succeeded, under the lock of the close queue: this is what
        // makes an idle close queued earlier stale.
        const std::lock_guard lock(m_closeQueueLock);
        ++m_starts;
        return true;
    }
    // A prerequisite run from its follower's start fails that start too: the follower's caller
    // hears it once, from the outer run.
    const bool followerTells = m_startDepth > 0 && transaction && transaction->next();
    // The caller hears of the failure here only if it set a callback, no outer start will tell it
    // and the transaction has not told it already. A null transaction is reported as well.
    if (signals.completed && !followerTells && !(transaction && transaction->callerHeard()))
        (*signals.completed)(ulvocom::EcuTransaction::kFailed, signals.id);
    return false;
}

void BasicEcuMediator::abortActiveTransactions()
{
    assertGuiThread();
    logInfo("abortActiveTransactions");
    // A copy: aborts may remove entries while we walk.
    const std::vector<ulvocom::EcuTransactionPtr> running = m_transactions;
    // Leaves before the pause, so a close with nothing listed costs no delay. Otherwise there is
    // one pause after all the aborts, not one for each.
    if (running.empty())
        return;
    for (const ulvocom::EcuTransactionPtr& transaction : running)
        if (transaction)
            transaction->abort();
    // Gives the comms thread time to see the aborts.
    m_pause(std::chrono::milliseconds(100));
}

bool BasicEcuMediator::linkConnected() const
{
    ulvocom::Ecu* connected = m_ecu.get();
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
    // Without a link, no drop of the open status is to be expected from stopping it, so the closed
    // signal is queued here, marked idle.
    if (!linkConnected())
        return queueClosed(true);
    // Taken before stop, because the resulting close may be reported at once from the comms thread
    // and the owner may let go of its reference meanwhile.
    holdSelf();
    ecu()->comms().stop();
}

void BasicEcuMediator::holdSelf()
{
    // The reference is stored before the flag is raised. Other threads read only the flag;
    // onConnectionClosed ends the cycle by dropping the reference.
    m_selfRef = this;
    m_closePending = true;
}

void BasicEcuMediator::closeConnectionAndWait()
{
    logInfo("closeConnectionAndWait");
    // Unlike closeConnection_i, this neither aborts anything nor queues a closed signal when there
    // is no link.
    if (!linkConnected())
        return;
    abortActiveTransactions();
    // The reference outlives this call: it is dropped when onConnectionClosed runs, not when
    // disconnect returns.
    holdSelf();
    ecu()->comms().disconnect();
}

void BasicEcuMediator::onConnectionClosed(EcuMediatorPtr self)
{
    assertGuiThread();
    abortActiveTransactions();
    // Needed for a link that dropped by itself too, since that path comes here without any earlier
    // stop.
    if (ulvocom::Ecu* connected = ecu())
        connected->comms().disconnect();
    std::vector<ulvocom::EcuTransactionPtr> released;
    // Swapped out before the release, so code run by a last release finds an empty list instead of
    // one being cleared.
    released.swap(m_transactions);
    released.clear();
    // May delete this mediator: nothing of it is touched afterwards.
    m_closePending = false;
    // Moving to a local empties the member first. Resetting the member itself could destroy it in
    // the middle of its own release.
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
    // With no UI nobody can confirm, so the reset counts as declined.
    if (!ui)
        return false;
    ui->showMessage(ulvo::translate(L"Power cycle the ECU"));
    return ui->confirmReset();
}

ulvocom::EcuError BasicEcuMediator::verifyCalibration(ulvocom::ICalibrationPtr uploaded,
                                                      ulvocom::ICalibrationPtr readBack)
{
    // A missing image gives the same 19 as two differing hashes, so the code alone does not tell
    // which it was.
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
    // Follows the conversion, since the checksums have to cover the values just written to the
    // target.
    target.updateChecksums();
    // Stored only after success, so an exception leaves the previous converter in place. Replacing
    // it invalidates pointers obtained from lastConversion.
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
    // May differ from transactionCount: an entry here begins with transactionStarted, while the
    // list gains one only after run has returned true.
    return int(m_active.size());
}

} // namespace ryn
