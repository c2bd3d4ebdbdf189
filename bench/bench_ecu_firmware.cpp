// Programming is dominated by the link, so the firmware upload must add little to it: a 1 MiB
// image through the whole upload transaction (file identity, not-running check, ISP, the block
// transfer, identity check) against a simulated ECU in process with no latency, interleaved with
// the same file sent by a plain block transfer to the same simulator. The file lies on a disk
// file system (/var/tmp unless TMPDIR says otherwise). The same figures follow over fresh
// processes, median and worst.
#include "bench_measured.h"
#include "bench_tempfolder.h"
#include "ecu/fake_mediator.h"
#include "ecu/sim_flash_link.h"
#include "ulvocom_ecuuploadfirmware.h"
#include "ulvocom_logmap.h"
#include "ulvocom_parameter.h"

#include <wx/init.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kImageBytes = 1 << 20;
constexpr std::int32_t kIspAddress = 0x300;

ulvocom::OrtPtr definitionOf(const char* name, const char* version)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    definition->setTypeText(name);
    definition->setVersionText(version);
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"isp code",
                                                             ulvocom::EcuDataRef{kIspAddress, 1, 0}));
    auto& isp = static_cast<ulvocom::LogMap&>(
        definition->addItem(std::make_unique<ulvocom::LogMap>(definition.get(), L"isp enable code")));
    isp.setParameterIndex(0);
    return definition;
}

std::vector<std::uint8_t> image(const std::string& identity, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(kImageBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(0x80 | ((i * 7 + seed) & 0x7F));
    std::copy(identity.begin(), identity.end(), bytes.begin());
    return bytes;
}

class FirmwareBench
{
public:
    FirmwareBench()
        : m_folder(ryn::bench::makeDiskFolder("ryn_bench_firmware")),
          m_path(ulvo::String::FromUTF8((m_folder / "ecuname2.fin").c_str()))
    {
        const std::vector<std::uint8_t> bytes = image("ECUNAME22.00B", 3);
        std::ofstream(m_folder / "ecuname2.fin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ryn::bench::settleFile(m_folder / "ecuname2.fin");
        m_mediator.definitionToLoad = m_new;
    }

    void transactionPass()
    {
        startOver();
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadFirmware> t{
            new ulvocom::EcuUploadFirmware(m_path, ulvocom::EcuIdentity(), {})};
        ryn::ecutest::CallerRecord caller;
        m_mediator.runTransaction(ulvocom::EcuTransactionPtr(t.get()), caller.signals);
        m_mediator.engine()->pump();
        m_lastResult = t->result();
    }
    void plainPass()
    {
        startOver();
        m_link.sim.write({std::uint8_t(0x80 | (kIspAddress >> 8)), std::uint8_t(kIspAddress), 0,
                          ulvocom::ecuFirmwareSettings().ispEnableCode});
        m_link.sim.read(4);
        ulvocom::comms::FileXferInputStream stream(m_path);
        m_lastPlain = m_link.runTransfer(ulvocom::comms::xfertype::kFinWrite, stream);
    }
    ulvocom::EcuError lastResult() const { return m_lastResult; }
    ulvocom::EcuError lastPlain() const { return m_lastPlain; }

private:
    // The ECU runs the old firmware again, as before each programming.
    void startOver()
    {
        m_mediator.ecuObject->setOrt(m_old);
        m_mediator.engine()->forget();
        m_link.flash.setApplication(m_oldImage);
        m_mediator.engine()->setIdentity(m_old->identity());
    }

    std::filesystem::path m_folder;
    ulvo::String m_path;
    ryn::ecutest::FakeMediator m_mediator;
    ryn::ecutest::SimFlashLink m_link{m_mediator, kIspAddress};
    ulvocom::OrtPtr m_old = definitionOf("ECUNAME1", "1.00A");
    ulvocom::OrtPtr m_new = definitionOf("ECUNAME2", "2.00B");
    std::vector<std::uint8_t> m_oldImage = image("ECUNAME11.00A", 1);
    ulvocom::EcuError m_lastResult = 1;
    ulvocom::EcuError m_lastPlain = 1;
};

void measure(bool fresh)
{
    FirmwareBench bench;
    const auto pair =
        ryn::bench::interleavedPasses([&] { bench.transactionPass(); }, [&] { bench.plainPass(); }, 11, 1e3);
    const ryn::bench::PairMedians medians = ryn::bench::pairMedians(pair);
    if (!fresh)
        std::printf(
            "1 MiB firmware: upload transaction %.2f ms wall, %.2f CPU; plain block transfer %.2f wall, "
            "%.2f CPU; ratio %.3f wall, %.3f CPU (goal <= 1.5); results %u and %u\n",
            medians.oursWall, medians.oursCpu, medians.referenceWall, medians.referenceCpu,
            medians.ratioWall(), medians.ratioCpu(), unsigned(bench.lastResult()),
            unsigned(bench.lastPlain()));
    ryn::bench::freshPairFigures(fresh, {"transaction", "plain", "ratio", "_ms"}, medians);
}

} // namespace

int main(int argc, char** argv)
{
    if (!wxInitialize())
        return 1;
    return ryn::bench::measureHereAndFresh(
        argc, argv, "firmware upload transaction against a plain block transfer (wall and CPU)", measure);
}
