/*
 * Simulates an ECU that is driven by byte commands over a link. write() takes one whole command,
 * records it, lets the planned faults and the access rules swallow or disturb it, and then
 * dispatches on the transfer mode: idle, uploading or downloading. Replies collect in m_out,
 * mostly through answer(), which numbers them and applies reply faults, and read() drains them.
 * Register writes go through store() to the memory or the attached services, and then drive the
 * flash model and the timed commit. Time is m_clockMs, which silences and commits are measured
 * against.
 */
#include "sim_register_ecu.h"

#include "sim_flash_model.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ryn::sim
{
namespace
{
// CRC-16/CCITT-FALSE, bit by bit, kept apart from the program's own table.
std::uint16_t crc16(const std::uint8_t* data, std::size_t length)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
    {
        crc ^= std::uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

// `end` is exclusive, so a caller can leave out the trailing checksum when it verifies a frame.
std::uint8_t xorAll(const std::vector<std::uint8_t>& bytes, std::size_t end)
{
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < end; ++i)
        x ^= bytes[i];
    return x;
}

// The address of a register command, short or extended form; nothing for other commands.
std::optional<std::uint32_t> registerAddress(const std::vector<std::uint8_t>& c)
{
    // The short form has 13 address bits, 5 in the first byte and 8 in the second: A1 23 gives
    // 0x0123. The extended form, with a first byte from 0x20 to 0x3F, carries 16 bits in the two
    // bytes after it.
    if (c.size() >= 2 && c[0] >= 0x80)
        return (std::uint32_t(c[0] & 0x1F) << 8) | c[1];
    if (c.size() >= 3 && (c[0] & 0xE0) == 0x20)
        return (std::uint32_t(c[1]) << 8) | c[2];
    return std::nullopt;
}

bool isRegisterRead(const std::vector<std::uint8_t>& c)
{
    // Each form has its own read flag: 0x40 in the short one, 0x10 in the extended one. The
    // command must not be empty.
    return c[0] >= 0x80 ? (c[0] & 0x40) != 0 : (c[0] & 0x10) != 0;
}

// The caller has to make sure that four bytes are there from `at` on.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}
} // namespace

// 64 KiB each, so every 16-bit address is a valid index. The seed starts the generator that fills
// garbage replies.
SimRegisterEcu::SimRegisterEcu(std::uint32_t seed) : m_memory(0x10000), m_nvImage(0x10000), m_random(seed) {}

void SimRegisterEcu::setFlashModel(SimFlashModel* flash)
{
    m_flash = flash;
    if (flash)
        flash->attach(*this);
}

// Drops the transfer in progress and the unread output but keeps the memory, unlike powerCycle(),
// which reloads it from the stored image.
void SimRegisterEcu::restart()
{
    m_mode = Mode::Idle;
    m_dropped = false;
    m_out.clear();
}

// Finds the first step of this kind for block or reply number `at`. The lookup does not use the
// step up, so the same number meets the same fault again.
const SimRegisterEcu::FaultStep* SimRegisterEcu::fault(Fault kind, std::uint32_t at) const
{
    for (const auto& f : m_faults)
        if (f.fault == kind && f.at == at)
            return &f;
    return nullptr;
}

void SimRegisterEcu::appendChecksum(std::vector<std::uint8_t>& frame, std::size_t from) const
{
    const std::size_t n = frame.size() - from;
    // Kind 2 appends an 8-bit sum, kind 3 the low byte of the CRC, and kind 4 the whole CRC with
    // its high byte first. Other kinds append nothing.
    if (m_checksumKind == 2)
    {
        std::uint8_t sum = 0;
        for (std::size_t i = from; i < frame.size(); ++i)
            sum = std::uint8_t(sum + frame[i]);
        frame.push_back(sum);
    }
    else if (m_checksumKind == 3 || m_checksumKind == 4)
    {
        const std::uint16_t crc = crc16(frame.data() + from, n);
        if (m_checksumKind == 4)
            frame.push_back(std::uint8_t(crc >> 8));
        frame.push_back(std::uint8_t(crc));
    }
}

const SimRegisterEcu::RangeFault* SimRegisterEcu::rangeFault(std::uint32_t address) const
{
    // `to` is exclusive, and the first range that matches wins.
    for (const auto& f : m_rangeFaults)
        if (address >= f.from && address < f.to)
            return &f;
    return nullptr;
}

// Tells whether the ECU takes the command in at all; on false nothing is stored or answered. It
// also leaves the range fault for this address in m_replyFault, which answer() picks up.
bool SimRegisterEcu::hears(const std::vector<std::uint8_t>& c)
{
    if (m_answerRate != 0 && m_lineRate != m_answerRate)
        return false;
    const auto address = registerAddress(c);
    m_replyFault = address ? rangeFault(*address) : nullptr;
    if (!address)
        return true;
    // Set before the test below, so the read that triggers the drop already goes unanswered, as do
    // the commands after it until a restart or power cycle.
    if (isRegisterRead(c) && *address == m_dropAtRead)
        m_dropped = true;
    if (m_dropped || (m_replyFault && m_replyFault->fault == Fault::Silence))
        return false;
    // While bit 0x80 is set, reads of the locked ranges meet silence instead of an error. Writes
    // still get through, and a password can be written this way.
    const bool secured = (m_memory[m_secStat] & 0x80) != 0;
    for (const auto& range : m_locked)
        if (secured && isRegisterRead(c) && *address >= range.from && *address < range.to)
            return false;
    return true;
}

void SimRegisterEcu::setPassword(std::uint32_t address, std::vector<std::uint8_t> password)
{
    m_passwordAddress = address;
    m_password = std::move(password);
    // checkPassword() compares the full length against memory, so a short password is filled up to
    // six bytes with 0x14 and a longer one is cut.
    m_password.resize(6, 0x14);
}

void SimRegisterEcu::checkPassword()
{
    // Compares what the memory holds, not the last command, so the password may arrive in several
    // writes.
    if (!m_password.empty() &&
        std::equal(m_password.begin(), m_password.end(), m_memory.begin() + m_passwordAddress))
        m_memory[m_secStat] = 0;
}

void SimRegisterEcu::store(std::uint32_t address, const std::vector<std::uint8_t>& bytes)
{
    // With services attached they alone decide what lands. Without them the address wraps, so a
    // second byte after 0xFFFF goes to 0x0000.
    if (m_services)
        return m_services->onWrite(m_memory, address, bytes, m_clockMs);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_memory[(address + i) & 0xFFFF] = bytes[i];
}

void SimRegisterEcu::followCommit(std::uint32_t writtenAddress)
{
    // Writing 128 to the control register starts a commit, which stays pending until m_commitMs
    // has passed. m_committing keeps a further 128 from restarting the time.
    if (writtenAddress == m_pctl && m_memory[m_pctl] == 128 && !m_committing)
    {
        m_committing = true;
        m_commitEnds = m_clockMs + m_commitMs;
        m_memory[m_pack] = 0;
    }
    // Nothing here waits: the end is noticed at the next call once the clock has reached it. With
    // m_commitMs at 0, the commit starts and ends in one call.
    if (m_committing && m_clockMs >= m_commitEnds)
    {
        m_committing = false;
        m_memory[m_pctl] = 0;
        m_memory[m_pack] = 128;
        storeToNv();
    }
}

void SimRegisterEcu::powerCycle()
{
    // A commit whose time has already passed still reaches the stored image before the memory is
    // reloaded from it. One not yet due is lost. The address given matches no register, so no new
    // commit starts.
    if (m_committing)
        followCommit(0xFFFFFFFF);
    m_committing = false;
    m_memory = m_nvImage;
    m_mode = Mode::Idle;
    m_out.clear();
    m_dropped = false;
    m_silentUntil = 0;
}

bool SimRegisterEcu::disturbedWrite(const std::vector<std::uint8_t>& c)
{
    const auto address = registerAddress(c);
    // Write faults strike single register writes outside a transfer. True tells write() that the
    // command has been dealt with here.
    if (m_mode != Mode::Idle || !address || isRegisterRead(c))
        return false;
    const auto f = std::find_if(m_writeFaults.begin(), m_writeFaults.end(),
                                [&](const FaultStep& step) { return step.at == *address && step.count > 0; });
    if (f == m_writeFaults.end())
        return false;
    // Each hit uses up one count, so a step with a count of 2 disturbs two writes to its address
    // and lets the third through.
    --f->count;
    if (f->fault == Fault::DropAfterBlock)
        m_dropped = true;
    // Faults other than Garbage lose the write: nothing is stored and nothing answered.
    if (f->fault != Fault::Garbage)
        return true;
    // The write does take effect and just its answer turns to noise. Starting at the old end of
    // m_out leaves earlier unread replies as they are.
    const std::size_t before = m_out.size();
    registerCommand(c);
    for (auto b = m_out.begin() + std::ptrdiff_t(before); b != m_out.end(); ++b)
        *b = std::uint8_t(m_random());
    return true;
}

void SimRegisterEcu::streamCommand(std::uint8_t slot)
{
    if (m_streamSlots == 0)
        return;
    std::vector<std::uint8_t> reply{std::uint8_t(0x60 | slot)};
    for (std::uint32_t s = slot; s < m_streamSlots; ++s)
    {
        // Table entries are two bytes, low byte first: 13 address bits, and 0x2000 for a two-byte
        // value. An entry of 0x2123 sends the bytes at 0x0123 and 0x0124. The reply runs from the
        // requested slot to the last one.
        const std::size_t at = m_streamTable + 2 * s;
        const std::uint16_t code = std::uint16_t(m_memory[at] | (m_memory[at + 1] << 8));
        const std::uint32_t address = code & 0x1FFF;
        reply.push_back(m_memory[address]);
        if (code & 0x2000)
            reply.push_back(m_memory[address + 1]);
    }
    answer(reply);
}

void SimRegisterEcu::answer(std::vector<std::uint8_t> reply)
{
    const std::uint32_t index = m_replies++;
    // Taken out of the member so that it disturbs one reply. It outranks the faults planned by
    // reply number.
    const RangeFault* range = std::exchange(m_replyFault, nullptr);
    if (range && range->fault == Fault::Garbage)
    {
        for (auto& b : reply)
            b = std::uint8_t(m_random());
    }
    else if (range && range->fault == Fault::WrongChecksum && !reply.empty())
        reply.back() ^= 0x5A;
    else if (const auto* f = fault(Fault::Garbage, index))
    {
        // Here the noise also has a length of its own, the step's count, whereas a garbage range
        // keeps the reply's length.
        reply.resize(f->count);
        for (auto& b : reply)
            b = std::uint8_t(m_random());
    }
    else if (fault(Fault::WrongChecksum, index) && !reply.empty())
        reply.back() ^= 0x5A;
    m_out.insert(m_out.end(), reply.begin(), reply.end());
}

std::vector<std::uint8_t> SimRegisterEcu::read(std::size_t count)
{
    // Hands over what is there without waiting: fewer bytes than asked for, or none, when the
    // output runs out.
    const std::size_t n = std::min(count, m_out.size());
    std::vector<std::uint8_t> bytes(m_out.begin(), m_out.begin() + std::ptrdiff_t(n));
    m_out.erase(m_out.begin(), m_out.begin() + std::ptrdiff_t(n));
    return bytes;
}

void SimRegisterEcu::write(const std::vector<std::uint8_t>& c)
{
    // Recorded ahead of every check, so a test also sees the commands that went unanswered.
    m_commands.push_back(c);
    // The order matters: disturbedWrite() may carry out the command itself, so it must not run on
    // a dead or silent link, and hears() prepares the fault for the reply that follows.
    if (c.empty() || m_dropped || m_clockMs < m_silentUntil || (m_flash && m_flash->linkDead()) || disturbedWrite(c) ||
        !hears(c))
        return;
    // m_replies is the number of the reply due next. The command that meets the step is lost along
    // with those of the next `ms` milliseconds, and erasing the step lets the ECU answer again
    // afterwards.
    const auto silence =
        std::find_if(m_faults.begin(), m_faults.end(),
                     [&](const FaultStep& f) { return f.fault == Fault::Silence && f.at == m_replies; });
    if (silence != m_faults.end())
    {
        m_silentUntil = m_clockMs + silence->ms;
        m_faults.erase(silence);
        return;
    }
    switch (m_mode)
    {
    case Mode::Upload:
        return uploadBlock(c);
    case Mode::UploadStarted:
        if (c[0] == 'G')
        {
            m_mode = Mode::Upload;
            answer({'G'});
        }
        return;
    case Mode::DownloadStarted:
        return downloadCommand(c);
    case Mode::Idle:
        break;
    }
    const std::uint8_t b0 = c[0];
    // Register and stream commands take up 0x20 to 0x3F and everything from 0x60 on. The letter
    // commands below lie between 0x40 and 0x5F, so the tests do not overlap.
    if (b0 >= 0x80 || (b0 & 0xE0) == 0x20)
    {
        registerCommand(c);
        // Runs after registerCommand(), because the flash model reads the register's value back
        // from memory.
        if (m_flash && !isRegisterRead(c))
            m_flash->registerWritten(registerAddress(c).value_or(0));
        if (m_pctl != 0xFFFFFFFF)
            followCommit(registerAddress(c).value_or(0xFFFFFFFF));
        return;
    }
    if (b0 == 2 || b0 == 3)
        return blockCommand(c);
    if ((b0 & 0xE0) == 0x60)
        return streamCommand(b0 & 0x1F);
    if ((b0 == '\\' || b0 == 'X') && c.size() == 4)
    {
        m_blocks = (std::uint32_t(c[1]) << 16) | (std::uint32_t(c[2]) << 8) | c[3];
        // Refused before the mode changes, so the ECU stays idle and takes the next command as a
        // new one.
        if (m_flash && b0 == 'X' && !m_flash->beginUpload(SimFlashModel::kApplicationWrite))
            return answer({0xFF, 0xFF, 0xFF, 0xFF});
        m_received = 0;
        m_uploadsFirmware = b0 == 'X';
        m_uploaded.clear();
        m_mode = Mode::UploadStarted;
        return answer(c);
    }
    static const std::map<std::uint8_t, std::vector<std::uint8_t> SimRegisterEcu::*> sources = {
        {'L', &SimRegisterEcu::m_calibration},
        {'H', &SimRegisterEcu::m_log},
        {'N', &SimRegisterEcu::m_bootloader},
        {'J', &SimRegisterEcu::m_application}};
    const auto source = sources.find(b0);
    if (source == sources.end())
        return;
    // Points at the live member, not a copy, so the source must keep its contents while the
    // download runs.
    m_source = &(this->*source->second);
    // Rounds up, so a last part block counts: 300 bytes in blocks of 128 make 3. An empty source
    // announces 0 blocks.
    m_blocks = std::uint32_t((m_source->size() + m_blockSize - 1) / m_blockSize);
    m_nextBlock = 0;
    m_mode = Mode::DownloadStarted;
    answer({std::uint8_t(m_blocks >> 24), std::uint8_t(m_blocks >> 16), std::uint8_t(m_blocks >> 8),
            std::uint8_t(m_blocks)});
}

void SimRegisterEcu::registerCommand(const std::vector<std::uint8_t>& c)
{
    const std::uint8_t b0 = c[0];
    if (b0 >= 0x80)
    {
        if (c.size() < 2)
            return;
        const std::uint32_t address = (std::uint32_t(b0 & 0x1F) << 8) | c[1];
        const bool two = b0 & 0x20;
        // The short form has two data bytes either way. A one-byte value sits in the second and
        // the first is sent as 0: reading 0x0123 with C1 23 gives C1 23 00 and the value.
        if (b0 & 0x40)
            return answer({c[0], c[1], two ? m_memory[address] : std::uint8_t(0),
                           m_memory[two ? (address + 1) & 0xFFFF : address]});
        if (c.size() < 4)
            return;
        store(address, two ? std::vector<std::uint8_t>{c[2], c[3]} : std::vector<std::uint8_t>{c[3]});
        checkPassword();
        return answer(c);
    }
    // The low four bits give the length as a power of two: 0x32 reads 1 << 2 = 4 bytes, and its
    // reply is 3 + 4 + 1 = 8 bytes long.
    const std::uint32_t n = 1u << (b0 & 0x0F);
    if (c.size() < 3)
        return;
    const std::uint32_t address = (std::uint32_t(c[1]) << 8) | c[2];
    if (b0 & 0x10)
    {
        std::vector<std::uint8_t> reply{c[0], c[1], c[2]};
        for (std::uint32_t i = 0; i < n; ++i)
            reply.push_back(m_memory[(address + i) & 0xFFFF]);
        reply.push_back(xorAll(reply, reply.size()));
        return answer(reply);
    }
    // Checked before the store, so a write with a wrong length or checksum leaves the memory
    // unchanged and is answered with four 0xFF bytes.
    if (c.size() != n + 4 || c.back() != xorAll(c, c.size() - 1))
        return answer({0xFF, 0xFF, 0xFF, 0xFF});
    store(address, std::vector<std::uint8_t>(c.begin() + 3, c.begin() + 3 + n));
    checkPassword();
    answer({c[0], c[1], c[2], c.back()});
    // The answer still goes out at the old rate; the ECU moves after it.
    if (address == m_rateRegister && n == 4)
        m_answerRate = std::uint32_t(c[3]) | (std::uint32_t(c[4]) << 8) | (std::uint32_t(c[5]) << 16) |
                       (std::uint32_t(c[6]) << 24);
}

void SimRegisterEcu::blockCommand(const std::vector<std::uint8_t>& c)
{
    if (c.size() < 6)
        return;
    // The high four bits of the second byte pick the blob and the low four the length: 0x24 means
    // blob 2 and 1 << 4 = 16 bytes, which makes a write frame of 16 + 7 = 23 bytes.
    auto& blob = m_blobs[c[1] >> 4];
    const std::uint32_t code = c[1] & 0x0F;
    const std::uint32_t address = be32(c, 2);
    std::vector<std::uint8_t> reply(c.begin(), c.begin() + 6);
    if (c[0] == 3)
    {
        // Reading past the end of a blob gives zeros, so an untouched blob can be read as well.
        for (std::uint32_t i = 0; i < (1u << code); ++i)
            reply.push_back(address + i < blob.size() ? blob[address + i] : 0);
        reply.push_back(xorAll(reply, reply.size()));
        return answer(reply);
    }
    // Length code 15 stores nothing on a write and is simply acknowledged.
    if (code != 15)
    {
        const std::uint32_t n = 1u << code;
        if (c.size() != n + 7 || c.back() != xorAll(c, c.size() - 1))
            return answer({0xFF, 0xFF, 0xFF, 0xFF});
        // The blob grows to fit the write; a gap before it is filled with zeros.
        if (blob.size() < address + n)
            blob.resize(address + n);
        std::copy(c.begin() + 6, c.begin() + 6 + n, blob.begin() + address);
    }
    reply.push_back(c.back());
    answer(reply);
}

std::vector<std::uint8_t> SimRegisterEcu::downloadBlock(std::uint32_t number)
{
    std::vector<std::uint8_t> frame(m_blockSize, 0xFF);
    const std::size_t from = std::size_t(number) * m_blockSize;
    for (std::size_t i = 0; i < m_blockSize && from + i < m_source->size(); ++i)
        frame[i] = (*m_source)[from + i];
    appendChecksum(frame, 0);
    // Flipped after the checksum was added, so the two no longer agree. The step stays in place,
    // so the block is damaged again when it is resent.
    if (fault(Fault::CorruptBlock, number))
        frame[0] ^= 0x01;
    // This frame still goes out; the commands after it are no longer heard.
    if (fault(Fault::DropAfterBlock, number))
        m_dropped = true;
    return frame;
}

void SimRegisterEcu::downloadCommand(const std::vector<std::uint8_t>& c)
{
    switch (c[0])
    {
    case 'G':
        if (m_nextBlock < m_blocks)
            answer(downloadBlock(m_nextBlock++));
        return;
    case 'f':
        // Sends the last block again without moving on. Before the first block there is nothing to
        // repeat, and no answer.
        if (m_nextBlock > 0)
            answer(downloadBlock(m_nextBlock - 1));
        return;
    case 'S':
    {
        if (c.size() < 5)
            return;
        std::vector<std::uint8_t> frames;
        // Ends at the count asked for, at the last block or at a drop, whichever comes first. A
        // skipped block still uses up its number and one of the count, so the receiver sees a gap.
        for (std::uint32_t k = be32(c, 1); k > 0 && m_nextBlock < m_blocks && !m_dropped; --k)
        {
            const std::uint32_t number = m_nextBlock++;
            if (fault(Fault::SkipBlock, number))
                continue;
            const auto frame = downloadBlock(number);
            frames.insert(frames.end(), frame.begin(), frame.end());
            if (fault(Fault::DuplicateBlock, number))
                frames.insert(frames.end(), frame.begin(), frame.end());
        }
        // Streamed blocks need no reply counting of their own: they are one answer.
        m_out.insert(m_out.end(), frames.begin(), frames.end());
        return;
    }
    case 'Y':
        return answer({'Y'});
    case 'Z':
        m_mode = Mode::Idle;
        return answer({'Z'});
    case 'X':
        m_mode = Mode::Idle;
        // Ending with 'X' instead of 'Z' erases the log once it is the source; other sources are
        // kept.
        if (m_source == &m_log)
        {
            m_log.clear();
            m_logErased = true;
        }
        return answer({'X'});
    default:
        return;
    }
}

void SimRegisterEcu::uploadBlock(const std::vector<std::uint8_t>& c)
{
    if (c.size() == 1 && (c[0] == 'Z' || c[0] == 'X'))
    {
        m_mode = Mode::Idle;
        return answer(c);
    }
    std::vector<std::uint8_t> data(c.begin(), c.begin() + std::min<std::size_t>(m_blockSize, c.size()));
    std::vector<std::uint8_t> expected = data;
    appendChecksum(expected, 0);
    // The frame is rebuilt from its data and compared whole, which catches a wrong length and a
    // wrong checksum alike. After 'f' the block is not counted, so the sender can send it again.
    if (data.size() != m_blockSize || expected != c)
        return answer({'f'});
    m_uploaded.insert(m_uploaded.end(), data.begin(), data.end());
    const bool flashing = m_flash && m_uploadsFirmware;
    // The link died with this block: it is stored but gets no answer.
    if (flashing && !m_flash->blockWritten(data))
        return;
    if (++m_received == m_blocks)
    {
        m_mode = Mode::Idle;
        // The flash model decides the end and may give 0, for which nothing is sent. Uploads that
        // bypass it end with 'Z'.
        const std::uint8_t end = flashing ? m_flash->endAnswer() : 'Z';
        if (end != 0)
            answer({end});
        return;
    }
    answer({'G'});
}

} // namespace ryn::sim
