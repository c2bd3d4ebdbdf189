#pragma once
// An ECU in the test process that answers register reads and writes (short and extended forms),
// block frames with 32-bit addresses and the one-letter block commands, from the wire layout
// alone. A fault script disturbs its replies.
#include "sim_ecu_services.h"

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

namespace ryn::sim
{

class SimFlashModel;

class SimRegisterEcu
{
public:
    enum class Fault
    {
        // Commands arriving within `ms` of reply `at` go unanswered (the ECU did not hear them).
        Silence,
        // Reply `at` is replaced by `count` seeded random bytes.
        Garbage,
        // Reply `at` carries a wrong checksum.
        WrongChecksum,
        // Download block `at` is sent twice in a stream.
        DuplicateBlock,
        // Download block `at` is never sent in a stream.
        SkipBlock,
        // Nothing is answered any more once download block `at` was sent.
        DropAfterBlock,
        // Every send of download block `at` carries a wrong checksum.
        CorruptBlock,
    };
    struct FaultStep
    {
        Fault fault;
        std::uint32_t at;
        std::uint32_t ms = 0;
        std::uint32_t count = 0;
    };

    // Register addresses of the communication status and the security status.
    static constexpr std::uint32_t kComOk = 0x1F00;
    static constexpr std::uint32_t kSecStat = 0x1F01;

    explicit SimRegisterEcu(std::uint32_t seed = 1);

    // Checksum kind of data blocks: 2 byte sum, 3 CRC low byte, 4 CRC-16 high first, else none.
    void setChecksumKind(std::uint8_t kind) { m_checksumKind = kind; }
    void setBlockSize(std::uint32_t size) { m_blockSize = size; }
    void setFaults(std::vector<FaultStep> faults) { m_faults = std::move(faults); }
    // Every reply to a register command inside [from, to) is disturbed this way (Silence: none).
    void disturbRange(Fault fault, std::uint32_t from, std::uint32_t to)
    {
        m_rangeFaults.push_back({fault, from, to});
    }
    // The link goes dead once a register read of `address` arrives: it and all later go unanswered.
    void dropLinkAtRead(std::uint32_t address) { m_dropAtRead = address; }
    // Only commands sent at this line rate are heard (0: any); the line reports its rate.
    void setAnswerRate(std::uint32_t rate) { m_answerRate = rate; }
    void setLineRate(std::uint32_t rate) { m_lineRate = rate; }
    // A 4-byte little-endian write to `address` makes the ECU listen at that rate from then on.
    void setRateRegister(std::uint32_t address) { m_rateRegister = address; }
    // While SECSTAT has bit 7 set, reads inside [from, to) go unanswered.
    void lockRange(std::uint32_t from, std::uint32_t to) { m_locked.push_back({Fault::Silence, from, to}); }
    // Six security characters from `address` on; writing the password clears SECSTAT.
    void setPassword(std::uint32_t address, std::vector<std::uint8_t> password);
    // The log stream: `slots` slot codes of 2 bytes (little-endian) from `table` on; command
    // 0x60 | s answers the values of slots s to the last, first slot first.
    // Program control: writing 128 to PCTL starts a commit to non-volatile memory that takes
    // `commitMs` of the clock; PCTL reads 128 until it ends, then 0, and PACK then reads 128.
    void setProgramControl(std::uint32_t pctl, std::uint32_t pack, std::uint32_t commitMs)
    {
        m_pctl = pctl;
        m_pack = pack;
        m_commitMs = commitMs;
    }
    void setLogStream(std::uint32_t table, std::uint32_t slots)
    {
        m_streamTable = table;
        m_streamSlots = slots;
    }

    // Register writes go through the services model from here on (null: straight to memory).
    void attachServices(SimEcuServices* services) { m_services = services; }
    std::vector<std::uint8_t>& memory() { return m_memory; }
    std::vector<std::uint8_t>& blob(std::uint32_t number) { return m_blobs[number]; }
    // What 'L', 'H', 'N' and 'J' download.
    std::vector<std::uint8_t>& calibration() { return m_calibration; }
    std::vector<std::uint8_t>& log() { return m_log; }
    std::vector<std::uint8_t>& bootloader() { return m_bootloader; }
    std::vector<std::uint8_t>& application() { return m_application; }
    // What '\' and 'X' uploads delivered.
    const std::vector<std::uint8_t>& uploaded() const { return m_uploaded; }
    bool logErased() const { return m_logErased; }
    // Firmware uploads ('X') and register writes go through the flash from then on.
    void setFlashModel(SimFlashModel* flash);
    // Power comes back: a transfer under way is forgotten and nothing waits to be read.
    void restart();

    // One command as written to the port; its answer (if any) is queued for read.
    void write(const std::vector<std::uint8_t>& bytes);
    // Up to `count` queued answer bytes.
    std::vector<std::uint8_t> read(std::size_t count);
    void advanceClock(std::uint32_t ms) { m_clockMs += ms; }
    // Every command received, in order.
    const std::vector<std::vector<std::uint8_t>>& commands() const { return m_commands; }

    // Non-volatile memory: what the RAM holds again after a power cycle. A program-control commit
    // copies the RAM into it when it ends; a test seeds it with `storeToNv`.
    const std::vector<std::uint8_t>& nvImage() const { return m_nvImage; }
    void storeToNv() { m_nvImage = m_memory; }
    // A reset: a commit already due is kept, one still under way is lost; the RAM is the
    // non-volatile image again and the link answers once more.
    void powerCycle();
    // The next `times` register writes to `address` meet `fault`: Silence goes unheard, Garbage
    // lands but garbles its reply, DropAfterBlock kills the link before the write lands.
    // The security status register, apart from the identity the ECU answers from 0x1F00.
    void setSecurityStatus(std::uint32_t address) { m_secStat = address; }
    std::uint32_t securityStatus() const { return m_secStat; }
    void disturbWriteAt(Fault fault, std::uint32_t address, std::uint32_t times = 1)
    {
        m_writeFaults.push_back({fault, address, 0, times});
    }

private:
    enum class Mode
    {
        Idle,
        DownloadStarted,
        UploadStarted,
        Upload,
    };

    struct RangeFault
    {
        Fault fault;
        std::uint32_t from, to;
    };

    void answer(std::vector<std::uint8_t> reply);
    // False: the command goes unanswered.
    bool hears(const std::vector<std::uint8_t>& c);
    const RangeFault* rangeFault(std::uint32_t address) const;
    void streamCommand(std::uint8_t slot);
    void checkPassword();
    void store(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    void followCommit(std::uint32_t writtenAddress);
    void registerCommand(const std::vector<std::uint8_t>& c);
    void blockCommand(const std::vector<std::uint8_t>& c);
    void downloadCommand(const std::vector<std::uint8_t>& c);
    void uploadBlock(const std::vector<std::uint8_t>& c);
    std::vector<std::uint8_t> downloadBlock(std::uint32_t number);
    void appendChecksum(std::vector<std::uint8_t>& frame, std::size_t from) const;
    const FaultStep* fault(Fault kind, std::uint32_t at) const;
    // True when a write fault took the command over.
    bool disturbedWrite(const std::vector<std::uint8_t>& c);

    std::vector<std::uint8_t> m_memory;
    std::vector<std::uint8_t> m_nvImage;
    std::vector<FaultStep> m_writeFaults;
    std::uint32_t m_secStat = kSecStat;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_blobs;
    std::vector<std::uint8_t> m_calibration, m_log, m_bootloader, m_application, m_uploaded;
    std::vector<std::uint8_t>* m_source = nullptr;
    std::uint8_t m_checksumKind = 2;
    std::uint32_t m_blockSize = 256;
    Mode m_mode = Mode::Idle;
    std::uint32_t m_nextBlock = 0;
    std::uint32_t m_blocks = 0;
    std::uint32_t m_received = 0;
    bool m_dropped = false;
    bool m_logErased = false;
    std::uint32_t m_replies = 0;
    std::uint64_t m_clockMs = 0;
    std::uint64_t m_silentUntil = 0;
    std::vector<FaultStep> m_faults;
    std::vector<RangeFault> m_rangeFaults, m_locked;
    const RangeFault* m_replyFault = nullptr;
    std::uint32_t m_dropAtRead = 0xFFFFFFFF;
    std::uint32_t m_answerRate = 0;
    std::uint32_t m_lineRate = 0;
    std::uint32_t m_rateRegister = 0xFFFFFFFF;
    std::uint32_t m_passwordAddress = 0;
    std::vector<std::uint8_t> m_password;
    std::uint32_t m_pctl = 0xFFFFFFFF;
    std::uint32_t m_pack = 0xFFFFFFFF;
    std::uint32_t m_commitMs = 0;
    std::uint64_t m_commitEnds = 0;
    bool m_committing = false;
    std::uint32_t m_streamTable = 0;
    std::uint32_t m_streamSlots = 0;
    std::deque<std::uint8_t> m_out;
    std::vector<std::vector<std::uint8_t>> m_commands;
    std::mt19937 m_random;
    SimFlashModel* m_flash = nullptr;
    bool m_uploadsFirmware = false;
    SimEcuServices* m_services = nullptr;
};

} // namespace ryn::sim
