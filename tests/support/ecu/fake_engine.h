#pragma once
// A communications layer that answers requests from a script: each posted request is kept with
// its signals and completed when the test pumps it, in any order, on the pumping thread or on
// the fake's own engine thread.
#include "ulvocom_comms.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ryn::ecutest
{

struct PostedRequest
{
    ulvocom::RequestId id = 0;
    std::string kind;
    ulvocom::Operation op;
    ulvocom::ICalibration* calibration = nullptr;
    bool clearFirst = false;
    ulvo::String fileName;
    // The request's numbers in argument order: rates, flags, file types, offsets and lengths.
    std::vector<std::uint64_t> numbers;
    std::string password;
    bool cancelled = false;
};

// What the script makes of one request: its code and, for memory operations, the answer bytes.
struct FakeAnswer
{
    ulvocom::EcuError code = 0;
    std::vector<std::uint8_t> response;
    // Memory operations report their operation record before they complete.
    bool reportsOperation = true;
};

class FakeEngine : public ulvocom::Comms
{
public:
    using Script = std::function<FakeAnswer(const PostedRequest&)>;

    FakeEngine() = default;
    ~FakeEngine() override
    {
        stopThread();
        if (onDestroyed)
            onDestroyed();
    }

    // Answers every request with 0 and, for reads, zero bytes of the read's size.
    static FakeAnswer plainAnswer(const PostedRequest& request)
    {
        FakeAnswer answer;
        if (request.kind == "read")
            answer.response.assign(request.op.ref.byteCount, 0);
        return answer;
    }

    // Completes the bound requests in posting order until none is left; answers how many.
    int pump()
    {
        int done = 0;
        while (completeNext())
            ++done;
        return done;
    }
    bool completeNext()
    {
        std::unique_lock lock(m_mutex);
        if (m_ready.empty())
            return false;
        const ulvocom::RequestId id = m_ready.front();
        m_ready.pop_front();
        lock.unlock();
        finishRequest(id);
        return true;
    }
    // Completes one bound request now, whatever its place.
    bool complete(ulvocom::RequestId id)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ready.erase(std::remove(m_ready.begin(), m_ready.end(), id), m_ready.end());
        }
        return finishRequest(id);
    }
    // Completions from here on run on a thread of the fake's own.
    void startThread()
    {
        m_thread = std::thread(
            [this]
            {
                std::unique_lock lock(m_mutex);
                while (!m_stop)
                {
                    if (m_ready.empty())
                    {
                        m_wake.wait(lock);
                        continue;
                    }
                    lock.unlock();
                    completeNext();
                    lock.lock();
                }
            });
        engineThread = m_thread.get_id();
    }
    void stopThread()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::vector<PostedRequest> posted() const
    {
        const std::lock_guard lock(m_mutex);
        return m_posted;
    }
    // Lets go of requests never completed: their signals hold the transactions that posted them,
    // which hold the ECU that owns this engine.
    void dropOpen()
    {
        std::map<ulvocom::RequestId, Open> open;
        {
            const std::lock_guard lock(m_mutex);
            open.swap(m_open);
            m_ready.clear();
        }
    }
    // Drops the record of what was posted.
    void forget()
    {
        const std::lock_guard lock(m_mutex);
        m_posted.clear();
    }
    std::thread::id completionThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_completionThread;
    }
    std::size_t openCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_open.size();
    }

    Script script;
    std::atomic<std::uint32_t> statusWord{ulvocom::commsstatus::kOpen | ulvocom::commsstatus::kReady};
    std::atomic<int> dataListenerOption{-1};
    std::atomic<int> writeGrouping{-1};
    std::atomic<int> batching{-1};
    std::atomic<std::uint32_t> baudRate{0};
    std::thread::id engineThread;
    ulvocom::Ort* loadedDefinition = nullptr;
    int connectCode = 0;
    std::function<void()> onDestroyed;
    // The factory's engines report their status to it, as the engine does.
    ulvocom::IEcuMediator* mediator = nullptr;

    int connect() override { return connectCode; }
    // As the engine, a link that closes tells its mediator.
    void disconnect(int) override
    {
        const bool wasOpen = statusWord != 0;
        statusWord = 0;
        if (wasOpen && mediator)
            mediator->statusChanged(0);
    }
    // As the engine, ready once it has a definition.
    void onZorAzainitionLoaded(ulvocom::Ort* definition) override
    {
        loadedDefinition = definition;
        if (definition && (statusWord & ulvocom::commsstatus::kOpen))
            statusWord |= ulvocom::commsstatus::kReady;
    }
    ulvocom::ProtocolDescriptor protocol() const override { return {}; }
    void setAutoBaud(std::uint8_t) override {}
    void changeBaudRate(std::uint32_t) override {}
    std::uint32_t lastBaudRate() const override { return baudRate; }
    std::uint32_t definitionBaudRate() const override { return 0; }
    void resetThrottle() override {}
    double operationRate() const override { return 0; }
    void cancelRequest(ulvocom::RequestId id) override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto it = m_open.find(id); it != m_open.end())
                it->second.request.cancelled = true;
        }
        m_wake.notify_all();
    }
    void setRequestSignals(ulvocom::RequestId id, const ulvocom::EcuOperationSignals& signals) override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto it = m_open.find(id); it != m_open.end())
                it->second.signals.bindTo(signals);
            m_ready.push_back(id);
        }
        m_wake.notify_all();
    }
    ulvocom::RequestId identify() override { return add("identify"); }
    ulvocom::RequestId checkSecurity() override { return add("security"); }
    ulvocom::RequestId setPassword(const std::string& password) override
    {
        PostedRequest r;
        r.kind = "password";
        r.password = password;
        return add(r);
    }
    ulvocom::RequestId clearPassword() override { return add("clearPassword"); }
    ulvocom::RequestId destroySecureCalibration() override { return add("destroy"); }
    ulvocom::RequestId readCalibration(ulvocom::ICalibration* calibration) override
    {
        return addCalibration("readCalibration", calibration, false);
    }
    ulvocom::RequestId writeCalibration(ulvocom::ICalibration* calibration, bool clearFirst) override
    {
        return addCalibration("writeCalibration", calibration, clearFirst);
    }
    ulvocom::RequestId clearCalibration(ulvocom::ICalibration* calibration) override
    {
        return addCalibration("clearCalibration", calibration, false);
    }
    ulvocom::RequestId writeFirmware(const ulvo::String& file) override
    {
        return addTransfer("writeFirmware", file, {});
    }
    ulvocom::RequestId writeCoprocessorFirmware(const ulvo::String& file) override
    {
        return addTransfer("writeCoproFirmware", file, {});
    }
    ulvocom::RequestId readLog(const ulvo::String& fileName, bool erase) override
    {
        return addTransfer("readLog", fileName, {erase});
    }
    ulvocom::RequestId eraseLog() override { return add("eraseLog"); }
    ulvocom::RequestId switchTransferRate(std::uint32_t rate) override
    {
        return addTransfer("rate", {}, {rate});
    }
    ulvocom::RequestId readBootloaderCode(const ulvo::String& file) override
    {
        return addTransfer("readBootloader", file, {});
    }
    ulvocom::RequestId readApplicationCode(const ulvo::String& file) override
    {
        return addTransfer("readApplication", file, {});
    }
    ulvocom::RequestId readCoprocessorBootloader(const ulvo::String& file) override
    {
        return addTransfer("readCoproBootloader", file, {});
    }
    ulvocom::RequestId readCoprocessorApplication(const ulvo::String& file) override
    {
        return addTransfer("readCoproApplication", file, {});
    }
    ulvocom::RequestId programChecksums() override { return add("pctl"); }
    ulvocom::RequestId writeEngineHistoryLog(const ulvo::String& fileName) override
    {
        return addTransfer("writeEhl", fileName, {});
    }
    ulvocom::RequestId readEngineHistoryLog(const ulvo::String& fileName) override
    {
        return addTransfer("readEhl", fileName, {});
    }
    ulvocom::RequestId writeEcuFile(int fileType, const ulvo::String& fileName) override
    {
        return addTransfer("writeFile", fileName, {std::uint64_t(fileType)});
    }
    ulvocom::RequestId readEcuFile(int fileType, const ulvo::String& fileName) override
    {
        return addTransfer("readFile", fileName, {std::uint64_t(fileType)});
    }
    ulvocom::RequestId readEcuFilePart(int fileType, const ulvo::String& fileName, std::uint64_t offset,
                                       std::uint64_t length) override
    {
        return addTransfer("readFilePart", fileName, {std::uint64_t(fileType), offset, length});
    }
    ulvocom::RequestId eraseEcuFile(int fileType) override
    {
        return addTransfer("eraseFile", {}, {std::uint64_t(fileType)});
    }
    ulvocom::RequestId downloadUnsecureData(ulvocom::ICalibration* calibration) override
    {
        return addCalibration("unsecure", calibration, false);
    }
    ulvocom::RequestId readBlob(const ulvocom::Ort::Blob&, std::shared_ptr<ulvo::TStream>) override
    {
        return add("readBlob");
    }
    ulvocom::RequestId writeBlob(const ulvocom::Ort::Blob&, std::shared_ptr<ulvo::TStream>) override
    {
        return add("writeBlob");
    }
    ulvocom::RequestId readWritePriority(const ulvocom::Operation& op, int) override { return addMemory(op); }
    ulvocom::RequestId readWrite(const ulvocom::Operation& op, int, int) override { return addMemory(op); }
    void cacheWrite(const ulvocom::EcuDataRef&, const std::vector<std::uint8_t>&) override {}
    void closeWriteGroup() override {}
    void refreshDataListeners() override {}
    bool isRangeCached(const ulvocom::EcuDataRef&) const override { return false; }
    bool isWriteCacheEmpty() const override { return true; }
    void setWriteDroppedHandler(std::function<void()>) override {}
    void serviceOnGuiThread() override {}
    void setDataListenerOption(int value) override { dataListenerOption = value; }
    void setWriteGrouping(int value) override { writeGrouping = value; }
    void setBatching(int allowed) override { batching = allowed; }
    bool isPassive() const override { return false; }
    void setDataListenerRate(double) override {}
    std::uint32_t status() const override { return statusWord; }

    void setIdentity(const ulvocom::EcuIdentity& identity) { m_identity = identity; }

private:
    struct Open
    {
        PostedRequest request;
        ulvocom::EcuOperationSignals signals;
    };

    bool finishRequest(ulvocom::RequestId id)
    {
        PostedRequest request;
        ulvocom::EcuOperationSignals signals;
        {
            const std::lock_guard lock(m_mutex);
            const auto it = m_open.find(id);
            if (it == m_open.end())
                return false;
            request = it->second.request;
            signals.bindTo(it->second.signals);
            m_open.erase(it);
            m_completionThread = std::this_thread::get_id();
        }
        if (request.cancelled)
        {
            (*signals.completed)(ulvocom::ecuerror::kAborted, signals.id);
            return true;
        }
        const FakeAnswer answer = script ? script(request) : plainAnswer(request);
        if (answer.reportsOperation && (request.kind == "read" || request.kind == "write"))
        {
            ulvocom::Operation op = request.op;
            op.result = answer.code;
            op.response = answer.response;
            op.answerData.assign(answer.response.begin(), answer.response.end());
            (*signals.operation)(op, signals.id);
        }
        if (answer.code != 0)
            (*signals.failed)(answer.code, signals.id);
        (*signals.completed)(answer.code, signals.id);
        return true;
    }

    ulvocom::RequestId add(const std::string& kind)
    {
        PostedRequest r;
        r.kind = kind;
        return add(r);
    }
    // Transfers keep their file and numbers, for a script that moves the bytes.
    ulvocom::RequestId addTransfer(const std::string& kind, const ulvo::String& fileName,
                                   std::vector<std::uint64_t> numbers)
    {
        PostedRequest r;
        r.kind = kind;
        r.fileName = fileName;
        r.numbers = std::move(numbers);
        return add(r);
    }
    ulvocom::RequestId addCalibration(const std::string& kind, ulvocom::ICalibration* calibration,
                                      bool clearFirst)
    {
        PostedRequest r;
        r.kind = kind;
        r.calibration = calibration;
        r.clearFirst = clearFirst;
        return add(r);
    }
    ulvocom::RequestId addMemory(const ulvocom::Operation& op)
    {
        PostedRequest r;
        r.kind = op.type == ulvocom::optype::kWrite ? "write" : "read";
        r.op = op;
        return add(r);
    }
    ulvocom::RequestId add(PostedRequest request)
    {
        const std::lock_guard lock(m_mutex);
        request.id = ++m_lastId;
        m_posted.push_back(request);
        m_open.emplace(request.id, Open{request, {}});
        return request.id;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<PostedRequest> m_posted;
    std::map<ulvocom::RequestId, Open> m_open;
    std::deque<ulvocom::RequestId> m_ready;
    ulvocom::RequestId m_lastId = 0;
    std::thread m_thread;
    bool m_stop = false;
    std::thread::id m_completionThread;
};

// Hands out one fake engine, kept by the test through `engine`.
class FakeEngineFactory : public ulvocom::CommsFactory
{
public:
    explicit FakeEngineFactory(const ulvocom::ConnectionDescription& description) : CommsFactory(description)
    {
    }
    // Each new engine takes the script, identity and connect answer given here.
    std::unique_ptr<ulvocom::Comms> createComms(const ulvocom::CommsConstruction& construction) override
    {
        auto made = std::make_unique<FakeEngine>();
        made->mediator = construction.mediator;
        made->script = script;
        made->setIdentity(identity);
        made->connectCode = connectCode;
        // A failed connect drops the engine at once.
        made->onDestroyed = [this, e = made.get()]
        {
            if (engine == e)
                engine = nullptr;
        };
        engine = made.get();
        return made;
    }
    std::unique_ptr<ulvocom::comms::Port> createPort() override { return nullptr; }

    FakeEngine* engine = nullptr;
    FakeEngine::Script script;
    ulvocom::EcuIdentity identity;
    int connectCode = 0;
};

} // namespace ryn::ecutest
