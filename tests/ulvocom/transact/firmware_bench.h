#pragma once
// The firmware transactions' bench: a fake engine whose requests reach the simulated ECU and its
// flash in process, an ECU that runs "ECUNAME1" firmware 1.00A, and a firmware file for
// "ECUNAME2" 2.00B that names its ECU in its first bytes.
#include "../engine/engine_files.h"
#include "ecu/fake_mediator.h"
#include "ecu/sim_flash_link.h"
#include "ulvocom_logmap.h"
#include "ulvocom_parameter.h"

#include <algorithm>
#include <string>

namespace firmwaretest
{

using Bytes = std::vector<std::uint8_t>;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuTransactionPtr;

constexpr std::int32_t kIspAddress = 0x300;
constexpr std::int32_t kResetBootAddress = 0x310;
constexpr std::int32_t kStat1Address = 0x320;
constexpr std::size_t kBlock = 64;

inline ulvocom::EcuIdentity identityOf(const std::string& name, const std::string& version)
{
    ulvocom::EcuIdentity identity;
    identity.setUtf8("Name", name);
    identity.setUtf8("Version", version);
    identity.setUtf8("DefinitionType", "ort");
    return identity;
}

// A definition of the type with its "isp enable code" item.
inline ulvocom::OrtPtr definitionOf(const std::string& name, const std::string& version)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    definition->setTypeText(name.c_str());
    definition->setVersionText(version.c_str());
    definition->setIdentity(identityOf(name, version));
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"isp code",
                                                             ulvocom::EcuDataRef{kIspAddress, 1, 0}));
    auto& isp = static_cast<ulvocom::LogMap&>(
        definition->addItem(std::make_unique<ulvocom::LogMap>(definition.get(), L"isp enable code")));
    isp.setParameterIndex(0);
    return definition;
}

// The identity text first, then bytes that no identity search reads as text.
inline Bytes firmwareImage(const std::string& identity, std::size_t blocks, std::uint8_t seed)
{
    Bytes image(blocks * kBlock);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(0x80 | ((i * 7 + seed) & 0x7F));
    std::copy(identity.begin(), identity.end(), image.begin());
    return image;
}

struct FirmwareBench
{
    explicit FirmwareBench(std::size_t blocks = 8) : newImage(firmwareImage("ECUNAME22.00B", blocks, 3))
    {
        mediator.ecuObject->setOrt(oldDefinition);
        mediator.definitionToLoad = newDefinition;
        link.flash.setApplication(firmwareImage("ECUNAME11.00A", blocks, 1));
        mediator.engine()->setIdentity(identityOf("ECUNAME1", "1.00A"));
        enginetest::writeAll(folder.path / "ecuname2.fin", newImage);
    }

    // Runs the transaction until its caller hears the outcome: the engine answers, and the clock
    // moves on half a second whenever nothing is left to answer.
    EcuError run(EcuTransaction* transaction, int steps = 400)
    {
        const EcuTransactionPtr hold(transaction);
        caller = std::make_unique<ryn::ecutest::CallerRecord>();
        mediator.runTransaction(hold, caller->signals);
        for (int i = 0; i < steps && caller->outcomes == 0; ++i)
            if (ryn::ecutest::FakeEngine* engine = mediator.engine(); !engine || engine->pump() == 0)
                mediator.manualTimers.advance(500);
        return caller->completed.empty() ? EcuTransaction::kNothingDone : caller->completed.front();
    }
    int posted(const char* kind) const
    {
        int n = 0;
        if (const ryn::ecutest::FakeEngine* engine = mediator.engine())
            for (const auto& r : engine->posted())
                n += r.kind == kind ? 1 : 0;
        return n;
    }
    int heardCount(const std::string& text, int level) const
    {
        return int(std::count_if(mediator.messages.begin(), mediator.messages.end(),
                                 [&](const ryn::ecutest::HeardMessage& m)
                                 { return m.text == ulvo::String(text) && m.level == level; }));
    }
    bool heard(const std::string& text, int level) const { return heardCount(text, level) > 0; }
    // The engine writes the ISP enable code by itself while the link is idle.
    void enableIspAsTheEngineDoes()
    {
        ulvocom::Operation op;
        op.type = ulvocom::optype::kWrite;
        op.ref = {kIspAddress, 1, 0};
        op.data = {ulvocom::ecuFirmwareSettings().ispEnableCode};
        ryn::ecutest::PostedRequest write;
        write.kind = "write";
        write.op = op;
        link.answer(write);
    }
    // The ECU reports its system running in STAT1.
    void engineRunning()
    {
        oldDefinition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({kStat1Address, 1, 0});
        link.sim.memory()[kStat1Address] = 0x20;
        mediator.recheck = false;
    }

    ryn::ecutest::FakeMediator mediator;
    std::unique_ptr<ryn::ecutest::CallerRecord> caller = std::make_unique<ryn::ecutest::CallerRecord>();
    ryn::ecutest::SimFlashLink link{mediator, kIspAddress, kResetBootAddress};
    ulvocom::OrtPtr oldDefinition = definitionOf("ECUNAME1", "1.00A");
    ulvocom::OrtPtr newDefinition = definitionOf("ECUNAME2", "2.00B");
    enginetest::TestFolder folder{"ryn_firmware_"};
    Bytes newImage;
    const std::string interrupted =
        "Firmware programming was interrupted. Do not power off the ECU; use Recover "
        "ECU with the same firmware file.";

    ulvo::String file() const { return folder.file("ecuname2.fin"); }
};

} // namespace firmwaretest
