#pragma once
// A small ECU behind the fake engine for the history-log and developer transactions: plain
// memory with the STAT1 register, calibration transfers into and out of it, and the services
// model holding the history log, its edit lock, the serial area and the output recorder.
#include "ecu/fake_mediator.h"
#include "sim_ecu_services.h"
#include "ulvocom_option.h"
#include "ulvocom_region.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace servicetest
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kStat1 = 0x1F20;
constexpr std::uint32_t kMemory = 0x2000;

inline Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Two regions (0x40 bytes with a 2-byte checksum, 0x20 bytes without) and STAT1.
inline ulvocom::OrtPtr benchDefinition()
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String("1.00A"));
    definition->setIdentity(identity);
    auto first = std::make_unique<ulvocom::Region>(definition.get());
    first->setSized({0, 1, 0}, 0x40, 2);
    definition->addRegion(std::move(first));
    auto second = std::make_unique<ulvocom::Region>(definition.get());
    second->setSized({0x100, 1, 0}, 0x20, 1);
    second->setChecksumType(ulvocom::Region::kNoChecksum);
    definition->addRegion(std::move(second));
    definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({kStat1, 1, 0});
    return definition;
}

inline ulvocom::Option& addOption(ulvocom::Ort& definition, const wchar_t* name, std::int32_t address,
                                  std::uint32_t bytes)
{
    auto item = std::make_unique<ulvocom::Option>(&definition, name, ulvocom::EcuDataRef{address, bytes, 0});
    ulvocom::Option& made = *item;
    definition.addItem(std::move(item));
    return made;
}

struct ServicesBench
{
    ServicesBench()
    {
        mediator.engine()->script = [this](const ryn::ecutest::PostedRequest& r) { return answer(r); };
    }
    // Binds the definition, with a calibration the ECU is in step with.
    void bind()
    {
        mediator.ecuObject->setOrt(definition);
        mediator.engine()->setIdentity(definition->identity());
        mediator.ecuObject->setCalibration(ulvocom::ICalibrationPtr(new ulvocom::Calibration(definition)));
        mediator.ecuObject->setCalibrationSynchronized(true);
    }

    ryn::ecutest::FakeAnswer answer(const ryn::ecutest::PostedRequest& r)
    {
        ryn::ecutest::FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
        const auto address = std::uint32_t(r.op.ref.address);
        if (r.kind == "read" && r.op.type == ulvocom::optype::kRead && address < kMemory)
            a.response.assign(ram.begin() + address, ram.begin() + address + r.op.ref.byteCount);
        if (r.kind == "read" && r.op.type != ulvocom::optype::kRead)
        {
            // Anything else that is not a plain write: the co-processor's own operations.
            coProcessorData.push_back(Bytes(r.op.data.begin(), r.op.data.end()));
            a.code = coProcessorCode;
        }
        if (r.kind == "write")
            services.onWrite(ram, address, Bytes(r.op.data.begin(), r.op.data.end()),
                             mediator.manualTimers.now());
        if (r.kind == "readEhl")
        {
            a.code = transferCode;
            if (a.code == 0)
                writeAll(r.fileName.utf8_string(), services.historyLog());
        }
        if (r.kind == "writeEhl")
        {
            sentFiles.push_back(r.fileName.utf8_string());
            a.code = transferCode;
            if (a.code == 0 && !services.writeHistoryLog(readAll(r.fileName.utf8_string())))
                a.code = ulvocom::ecuerror::kRejected;
        }
        if (r.kind == "writeCalibration")
            storeImage(*r.calibration);
        if (r.kind == "readCalibration")
            forRegions(
                [&](std::uint32_t from, std::uint32_t size)
                {
                    r.calibration->writeBytes({std::int32_t(from), size, 0},
                                              Bytes(ram.begin() + from, ram.begin() + from + size), 0, 0);
                });
        return a;
    }
    void storeImage(ulvocom::ICalibration& image)
    {
        forRegions(
            [&](std::uint32_t from, std::uint32_t size)
            {
                Bytes bytes, flags;
                image.readBytes({std::int32_t(from), size, 0}, bytes, flags);
                std::copy(bytes.begin(), bytes.end(), ram.begin() + from);
            });
        writtenImages.push_back(Bytes(ram.begin(), ram.begin() + 0x120));
        if (corruptAt)
            ram[*corruptAt] ^= 0x01;
    }
    template<class F>
    void forRegions(F&& each) const
    {
        for (std::uint32_t i = 0; i < definition->regionCount(); ++i)
        {
            const ulvocom::Region& region = *definition->region(std::int32_t(i));
            each(std::uint32_t(region.start().address), region.size());
        }
    }

    ulvocom::EcuError run(ulvocom::EcuTransaction* t)
    {
        mediator.runTransaction(ulvocom::EcuTransactionPtr(t), caller.signals);
        for (int i = 0; i < 400 && t->result() == ulvocom::EcuTransaction::kNothingDone; ++i)
        {
            mediator.engine()->pump();
            mediator.manualTimers.advance(50);
        }
        return t->result();
    }
    int posted(const char* kind) const
    {
        const auto all = mediator.engine()->posted();
        return int(std::count_if(all.begin(), all.end(),
                                 [kind](const ryn::ecutest::PostedRequest& r) { return r.kind == kind; }));
    }
    bool heard(const char* text, int level) const
    {
        return std::any_of(caller.messages.begin(), caller.messages.end(),
                           [&](const auto& m) { return m.text == ulvo::String(text) && m.level == level; });
    }
    bool heardStart(const char* text, int level) const
    {
        return std::any_of(caller.messages.begin(), caller.messages.end(),
                           [&](const auto& m)
                           { return m.text.StartsWith(ulvo::String(text)) && m.level == level; });
    }

    ryn::ecutest::FakeMediator mediator;
    ryn::ecutest::CallerRecord caller;
    ulvocom::OrtPtr definition = benchDefinition();
    ryn::sim::SimEcuServices services;
    Bytes ram = Bytes(kMemory, 0);
    ulvocom::EcuError transferCode = 0;
    ulvocom::EcuError coProcessorCode = 0;
    std::vector<std::vector<std::uint8_t>> coProcessorData;
    std::vector<std::string> sentFiles;
    std::vector<Bytes> writtenImages;
    // A stored image has this byte flipped, as a failing memory would.
    std::optional<std::size_t> corruptAt;
};

} // namespace servicetest
