#pragma once
// An in-process link from the fake engine to the simulated register ECU and its flash: memory
// writes reach the simulator as register commands, firmware uploads and code reads run the
// engine's own block transfer against it, and an identify reads the identity the simulator
// publishes. No port and no delay lie between them, and the flash takes the connection's codes.
#include "fake_mediator.h"
#include "sim_flash_model.h"
#include "sim_register_ecu.h"
#include "ulvocom_blockxfer.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_protocols.h"
#include "ulvocom_xferstream.h"

#include <fstream>
#include <iterator>

namespace ryn::ecutest
{

class SimFlashLink : public ulvocom::comms::IXferEngine, public ulvocom::comms::IXferRequest
{
public:
    static constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;

    SimFlashLink(FakeMediator& mediator, std::uint32_t ispAddress,
                 std::uint32_t coProResetAddress = kNoAddress)
        : flash(codes(ispAddress, coProResetAddress)), m_mediator(mediator)
    {
        sim.setBlockSize(64);
        sim.setFlashModel(&flash);
        mediator.factory->script = [this](const PostedRequest& r) { return answer(r); };
        if (FakeEngine* e = mediator.engine())
            e->script = mediator.factory->script;
    }
    SimFlashLink(const SimFlashLink&) = delete;
    SimFlashLink& operator=(const SimFlashLink&) = delete;

    FakeAnswer answer(const PostedRequest& r)
    {
        namespace xt = ulvocom::comms::xfertype;
        if (r.kind == "identify")
            return identify();
        if (r.kind == "write")
            return writeMemory(r.op);
        if (r.kind == "read")
            return readMemory(r.op);
        if (r.kind == "writeFirmware")
            return transfer(xt::kFinWrite, std::make_unique<ulvocom::comms::FileXferInputStream>(r.fileName));
        if (r.kind == "readBootloader" || r.kind == "readApplication")
            return transfer(r.kind == "readBootloader" ? xt::kBootRead : xt::kAppRead,
                            std::make_unique<ulvocom::comms::FileXferOutputStream>(r.fileName));
        if (r.kind == "writeCoproFirmware")
            return {flash.writeCoProcessor(fileBytes(r.fileName)) ? 0u : ulvocom::ecuerror::kWriteFailed, {}};
        if (r.kind == "readCoproApplication" || r.kind == "readCoproBootloader")
            return saveFile(r.fileName, r.kind == "readCoproApplication" ? flash.coProcessorImage()
                                                                         : flash.coProBootloaderImage());
        return FakeEngine::plainAnswer(r);
    }

    static std::vector<std::uint8_t> fileBytes(const ulvo::String& path)
    {
        std::ifstream in(path.utf8_string(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // IXferEngine: a plain serial link.
    bool blockLink() const override { return false; }
    bool streamCapable() const override { return false; }
    std::uint32_t streamWindow() const override { return 0; }
    std::uint8_t capabilityByte() const override { return 0; }
    std::uint8_t blockSizeCode() const override { return 0; }
    std::uint64_t maxTransferBytes() const override { return 64ull << 20; }
    void rearmKeepAlive() override {}
    void resetEcuKnowledge() override {}
    void askCorruptBlocks(ulvocom::comms::BlockXferHandler& handler) override
    {
        handler.answerCorruptQuestion(2, this);
    }
    ulvo::PortCanRunChecker& canRunChecker() override { return m_always; }

    // IXferRequest: the transfer of the request being answered.
    bool hasFinished() const override { return m_finished; }
    void postMessage(const ulvo::String& text, int level) override { messages.push_back({text, level}); }
    void reportProgress(double) override {}
    void finish(ulvocom::EcuError result) override
    {
        m_finished = true;
        m_result = result;
    }

    // Runs one block transfer to its end against the simulator.
    ulvocom::EcuError runTransfer(std::uint16_t type, ulvocom::comms::XferStream& stream)
    {
        m_finished = false;
        m_result = 1;
        const auto handler = ulvocom::comms::makeBlockXferHandler(type, 0, &stream, *this, -1, 0, 0);
        while (!m_finished && handler->isRunning())
        {
            ulvocom::Operation op;
            if (handler->nextRequest(op, *this, *this) || handler->nextDataRequest(op))
                execute(*handler, op);
        }
        return m_result;
    }

    ryn::sim::SimRegisterEcu sim;
    ryn::sim::SimFlashModel flash;
    std::vector<HeardMessage> messages;

private:
    static constexpr int kGiveUpAfterFailures = 20;

    static ryn::sim::SimFlashModel::Codes codes(std::uint32_t ispAddress, std::uint32_t coProResetAddress)
    {
        const ulvocom::EcuFirmwareSettings settings = ulvocom::ecuFirmwareSettings();
        ryn::sim::SimFlashModel::Codes c;
        c.ispAddress = ispAddress;
        c.ispCode = settings.ispEnableCode;
        c.coProResetAddress = coProResetAddress;
        c.bootloaderEntryCode = settings.bootloaderEntryCode;
        return c;
    }
    static FakeAnswer noAnswer()
    {
        return {ulvocom::ecuerror::kReceiveFailed | ulvocom::ecuerror::kTimeout, {}};
    }

    FakeAnswer identify()
    {
        if (flash.linkDead())
            return noAnswer();
        const std::string text = flash.identity();
        ulvocom::EcuIdentity identity;
        identity.setUtf8("Name", text.substr(0, 8));
        identity.setUtf8("Version", text.substr(8, 5));
        identity.setUtf8("DefinitionType", "ort");
        if (FakeEngine* e = m_mediator.engine())
            e->setIdentity(identity);
        return {};
    }
    FakeAnswer writeMemory(const ulvocom::Operation& op)
    {
        for (std::size_t i = 0; i < op.data.size(); ++i)
        {
            const auto address = std::uint32_t(op.ref.address) + std::uint32_t(i);
            sim.write({std::uint8_t(0x80 | ((address >> 8) & 0x1F)), std::uint8_t(address), 0, op.data[i]});
            if (sim.read(4).size() != 4)
                return noAnswer();
        }
        return {};
    }
    FakeAnswer readMemory(const ulvocom::Operation& op)
    {
        if (flash.linkDead())
            return noAnswer();
        const auto from = sim.memory().begin() + op.ref.address;
        return {0, std::vector<std::uint8_t>(from, from + op.ref.byteCount)};
    }
    FakeAnswer transfer(std::uint16_t type, std::unique_ptr<ulvocom::comms::XferStream> stream)
    {
        return {runTransfer(type, *stream), {}};
    }
    FakeAnswer saveFile(const ulvo::String& path, const std::vector<std::uint8_t>& bytes)
    {
        if (flash.linkDead())
            return noAnswer();
        std::ofstream out(path.utf8_string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return {};
    }

    void exchangeOnce(ulvocom::Operation& op)
    {
        const ulvocom::ProtocolDescriptor& d = ulvocom::protocolDescriptor(0);
        std::vector<std::uint8_t> command;
        d.protocol->encodeCommand(d, command, op);
        op.result = 0;
        if (!command.empty())
            sim.write(command);
        const std::uint32_t want = d.protocol->responseLength(d, op);
        op.response = sim.read(want);
        if (op.response.size() < want)
        {
            op.result = ulvocom::ecuerror::kReceiveFailed |
                        (op.response.empty() ? ulvocom::ecuerror::kTimeout : ulvocom::ecuerror::kPartial);
            return;
        }
        const auto validate = d.protocol->responseValidator(d, op);
        if (validate && !validate(command, op.response))
        {
            op.result = ulvocom::ecuerror::kRejected;
            sim.read(SIZE_MAX);
        }
    }
    // As the engine: an operation is repeated while the handler asks, until the link is given up.
    void execute(ulvocom::comms::BlockXferHandlerBase& handler, ulvocom::Operation& op)
    {
        for (int failures = 0;;)
        {
            exchangeOnce(op);
            bool retry = false, wait = false;
            handler.threadNotify(op, *this, retry, wait);
            if (!retry)
                handler.complete(op, *this, retry, *this);
            if (!retry)
                return;
            ++op.retries;
            failures = op.result ? failures + 1 : 0;
            if (failures > kGiveUpAfterFailures)
            {
                handler.abort();
                finish(op.result);
                return;
            }
        }
    }

    FakeMediator& m_mediator;
    ulvo::PortCanRunCheckerAlways m_always;
    bool m_finished = false;
    ulvocom::EcuError m_result = 1;
};

} // namespace ryn::ecutest
