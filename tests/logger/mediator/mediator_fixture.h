/*
 * Lets a test drive a mediator without real windows, ports or requests. FakeUi and ScriptedKind
 * register themselves in program-wide hooks when built and undo that when destroyed, so their
 * lifetimes bound what a mediator can see. FakeTransaction goes through the mediator's run and
 * abort paths, while Owner listens on the mediator's signals. Closed reports travel through the
 * GUI thread's queue, so a test runs drainGuiQueue or an event loop before it reads Owner::closed.
 */
#pragma once
// The mediators' test bench: answers in place of the windows, transactions that script their
// start, an owner that records every signal, and port lists scripted kind by kind.
#include "mediator_basicecumediator.h"
#include "mediator_mediatorui.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mediatortest
{

// The destructor registers null, not whichever UI was there before, so the lifetimes of two of
// these must not overlap. Copying is deleted because a destroyed copy would unregister the
// original.
class FakeUi : public ryn::MediatorUi
{
public:
    FakeUi() { ryn::setMediatorUi(this); }
    ~FakeUi() override { ryn::setMediatorUi(nullptr); }
    FakeUi(const FakeUi&) = delete;
    FakeUi& operator=(const FakeUi&) = delete;

    std::optional<std::size_t> choosePort(const ulvocom::PortList& ports) override
    {
        // The number of offered ports goes into the text, so comparing with "choosePort 2" checks
        // both the question and the list's size.
        calls.push_back("choosePort " + std::to_string(ports.descriptors().size()));
        return portAnswer;
    }
    void showMessage(const ulvo::String& text) override { calls.push_back("message " + text.utf8_string()); }
    bool confirmReset() override
    {
        calls.push_back("confirmReset");
        return resetAnswer;
    }
    bool checkInstalledUpdate(ulvocom::InstalledEcu&) override
    {
        calls.push_back("checkInstalledUpdate");
        return updateAnswer;
    }
    void freezeWindows() override { calls.push_back("freeze"); }
    void thawWindows() override { calls.push_back("thaw"); }

    // A zero-based row of the offered list; left empty, it plays a user who cancels.
    std::optional<std::size_t> portAnswer;
    bool resetAnswer = false;
    bool updateAnswer = false;
    std::vector<std::string> calls;
};

// Starts or refuses without a request; counts its aborts.
class FakeTransaction : public ulvocom::EcuTransaction
{
public:
    explicit FakeTransaction(bool starts = true) : EcuTransaction(ulvo::String("Fake")), starts(starts) {}
    bool abort() override
    {
        ++aborts;
        // The base class still does its own abort work, and its result is the one the mediator
        // gets.
        return EcuTransaction::abort();
    }
    using EcuTransaction::setCloseConnectionOnError;

    bool starts;
    int aborts = 0;
    int startCalls = 0;

protected:
    bool start() override
    {
        ++startCalls;
        return starts;
    }
};

// What an owner hears, in order.
struct Owner : ulvo::GuardedObject
{
    // Each signal fills its own list, so order is kept within one kind of report but not between
    // two kinds.
    explicit Owner(ryn::BasicEcuMediator& mediator)
    {
        mediator.messageSignal.connect(this,
                                       [this](const ulvo::String& text, int level) {
                                           messages.push_back({text.utf8_string(), level});
                                       });
        mediator.statusSignal.connect(this, [this](std::uint32_t status) { statuses.push_back(status); });
        mediator.progressSignal.connect(this, [this](double fraction) { progress.push_back(fraction); });
        mediator.closedSignal.connect(this, [this](const ryn::EcuMediatorPtr&) { ++closed; });
    }
    std::vector<std::pair<std::string, int>> messages;
    std::vector<std::uint32_t> statuses;
    std::vector<double> progress;
    int closed = 0;
};

// Lists the given entries for a kind while it lives.
class ScriptedKind
{
public:
    ScriptedKind(int kind, std::vector<ulvocom::PortDescriptor> entries) : m_kind(kind)
    {
        // The lister found here is kept and put back by the destructor, so nested scripts for one
        // kind must end in reverse order. The lambda holds its own copy of the entries.
        m_previous = ulvocom::PortList::setKindLister(kind,
                                                      [entries](ulvocom::PortList& list)
                                                      {
                                                          for (const auto& entry : entries)
                                                              list.append(entry);
                                                      });
    }
    ~ScriptedKind() { ulvocom::PortList::setKindLister(m_kind, std::move(m_previous)); }
    ScriptedKind(const ScriptedKind&) = delete;
    ScriptedKind& operator=(const ScriptedKind&) = delete;

private:
    int m_kind;
    ulvocom::PortList::Lister m_previous;
};

inline ulvocom::PortDescriptor port(int kind, const char* name, const char* dev)
{
    ulvocom::PortDescriptor entry;
    entry.type = kind;
    entry.name = name;
    entry.dev = dev;
    return entry;
}

// Runs the GUI thread's queue until what is posted now has run.
inline void drainGuiQueue()
{
    // Runs for a fixed 20 ms instead of waiting for a condition, so it also suits tests that
    // expect nothing more to arrive. Reports that depend on another thread need runEventLoopUntil.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(20));
}

} // namespace mediatortest
