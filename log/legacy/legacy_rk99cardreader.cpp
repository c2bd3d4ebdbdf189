#include "legacy_rk99cardreader.h"

#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_lzrw1.h"
#include "ulvo_stringarg.h"
#include "ulvo_wordtranspose.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ryn::legacy
{

namespace
{

constexpr char kRk99Mark[] = "LMARK";
constexpr std::size_t kRk99Capacity = 0xFFFFF;
constexpr std::size_t kRk99Piece = std::size_t{1} << 20;

[[noreturn]] void rk99Invalid(const ulvo::String& text)
{
    throw ulvo::Exception(text);
}

std::uint16_t rk99Be16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

std::uint8_t rk99Bcd(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b >> 4) * 10 + (b & 0x0F));
}

bool rk99MarkPrefix(const std::vector<std::uint8_t>& held)
{
    return held.size() <= 5 && std::memcmp(held.data(), kRk99Mark, held.size()) == 0;
}

} // namespace

RK99CardReader::RK99CardReader() : LegacyProcessor(16) {}

RK99CardReader::~RK99CardReader() = default;

RK99CardReader::Header RK99CardReader::readHeader(const std::vector<std::uint8_t>& file,
                                                  std::uint64_t fileSize)
{
    if (file.size() < 45)
        rk99Invalid(ulvo::translate("Invalid file - header is too short."));
    Header h;
    h.frameSize = rk99Be16(file, 21);
    const std::uint32_t p1 = rk99Be16(file, 29);
    const std::uint32_t p2 = rk99Be16(file, 33);
    const std::uint32_t p3 = rk99Be16(file, 35);
    h.slotStart = rk99Be16(file, 37);
    h.brindleStart = rk99Be16(file, 39);
    h.dataStart = rk99Be16(file, file[6] == 0x33 ? 43 : 41);
    for (const std::uint32_t pointer : {p1, p2, p3, h.slotStart, h.brindleStart, h.dataStart})
        if (pointer >= fileSize || pointer >= file.size())
            rk99Invalid(ulvo::translate("Invalid file - header points beyond the end of the file."));
    if (h.brindleStart > h.dataStart)
        rk99Invalid(ulvo::translate("Invalid file - brindle start is after data start."));
    if (h.slotStart > h.brindleStart)
        rk99Invalid(ulvo::translate("Invalid file - slot list ends before it starts."));
    const std::uint8_t widths = file[p1];
    if (widths == 0 || p2 + widths > file.size())
        rk99Invalid(ulvo::translate("Invalid file - channel width table is missing."));
    h.widthFlags.assign(file.begin() + p2, file.begin() + p2 + widths);
    h.multiplier = file[p3] ? file[p3] : 1;
    std::uint32_t frameBytes = 0;
    for (std::uint32_t i = h.slotStart; i < h.brindleStart; ++i)
    {
        if (file[i] == 255)
        {
            if (h.separators.size() == 100)
                rk99Invalid(ulvo::translate("Invalid file - slot list has more than 100 ticks."));
            h.separators.push_back(static_cast<std::uint16_t>(h.slots.size()));
            continue;
        }
        if (file[i] >= widths)
            rk99Invalid(
                ulvo::translate("Invalid file - slot list refers to channel %0 beyond the width table.")
                    .arg(file[i]));
        h.slots.push_back(file[i]);
        frameBytes += h.widthFlags[file[i]] ? 1 : 2;
    }
    if (h.slots.empty())
        rk99Invalid(ulvo::translate("Invalid file - slot list is empty."));
    if (frameBytes != h.frameSize)
        rk99Invalid(ulvo::translate("Invalid file - frame size does not match the slot list."));
    return h;
}

ChannelBuffer& RK99CardReader::buffer(std::uint16_t channel)
{
    if (!m_buffers[channel])
        m_buffers[channel] = std::make_unique<ChannelBuffer>();
    return *m_buffers[channel];
}

bool RK99CardReader::readByte(std::uint8_t& byte)
{
    if (m_position == m_fill)
    {
        if (m_unread == 0)
            return false;
        m_fill = static_cast<std::size_t>(std::min<std::uint64_t>(m_unread, m_readBuffer.size()));
        m_input->read(m_readBuffer.data(), static_cast<std::int64_t>(m_fill));
        m_unread -= m_fill;
        m_position = 0;
    }
    byte = m_readBuffer[m_position++];
    ++m_consumed;
    return true;
}

bool RK99CardReader::takeHeldOrRead(std::uint8_t& byte)
{
    if (!m_held.empty())
    {
        byte = m_held.front();
        m_held.erase(m_held.begin());
        return true;
    }
    return readByte(byte);
}

void RK99CardReader::storeSample()
{
    const std::uint16_t channel = m_header.slots[m_slot];
    const bool narrow = m_header.widthFlags[channel] != 0;
    std::uint8_t bytes[2] = {m_held.front(), 0};
    m_held.erase(m_held.begin());
    if (!narrow && !takeHeldOrRead(bytes[1]))
    {
        // A sample cut off at the end of the data is dropped.
        m_end = true;
        return;
    }
    const std::uint64_t word = bytes[0] | bytes[1] << 8;
    ChannelBuffer& store = buffer(channel);
    if (!store.tryAppendWord(word, narrow ? 1 : 2))
        store.append(bytes, narrow ? 1 : 2);
    m_frameBytes += narrow ? 1 : 2;
    ++m_slot;
    if (m_frameBytes >= m_header.frameSize)
        startFrame();
}

void RK99CardReader::startFrame()
{
    m_frameBytes = 0;
    m_slot = 0;
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!takeHeldOrRead(high) || !takeHeldOrRead(low))
    {
        m_end = true;
        return;
    }
    applyTag(static_cast<std::uint16_t>(high << 8 | low));
}

void RK99CardReader::applyTag(std::uint16_t tag)
{
    if (m_firstFrame)
    {
        m_firstFrame = false;
        if (tag != m_expectedTag)
            --m_expectedTag;
    }
    if (tag == m_expectedTag)
        ++m_frames;
    else if (m_wrapEnabled && !m_wrapped)
    {
        m_wrapped = true;
        m_framesAtWrap = m_frames;
        m_wrapSizes.assign(kChannels, 0);
        for (std::size_t c = 0; c < kChannels; ++c)
            m_wrapSizes[c] = m_buffers[c] ? m_buffers[c]->size() : 0;
        --m_expectedTag;
    }
    else
        m_end = true;
}

void RK99CardReader::readMarker()
{
    std::uint8_t b[8];
    for (std::uint8_t& byte : b)
        if (!readByte(byte))
        {
            m_end = true;
            return;
        }
    ++m_markersSeen;
    if (m_markers >= kMaxMarkers)
        return;
    vmf::MarkerRecord record;
    record.beaconCode = b[0];
    record.year = rk99Bcd(b[1]);
    record.month = rk99Bcd(b[2]);
    record.day = rk99Bcd(b[3]);
    record.hours = rk99Bcd(b[4]);
    record.minutes = rk99Bcd(b[5]);
    record.seconds = rk99Bcd(b[6]);
    record.milliseconds = static_cast<std::uint16_t>(rk99Bcd(b[7]) * 10);
    const bool shifted = (b[0] >= 25 && b[0] <= 35) || (b[0] > 35 && m_highMarkers);
    if (b[0] == 4 && !shifted)
        m_wrapEnabled = true;
    std::size_t tick = 99;
    for (std::size_t i = 0; i < m_header.separators.size(); ++i)
        if (m_header.separators[i] >= m_slot)
        {
            tick = i;
            break;
        }
    std::int64_t time =
        (std::int64_t{m_frames} * 100 + static_cast<std::int64_t>(tick)) * m_header.multiplier;
    if (shifted)
    {
        time -= 2010;
        if (time < 0)
        {
            time = 0;
            record.beaconCode = 2;
        }
    }
    record.time = static_cast<std::uint32_t>(std::min<std::int64_t>(time, UINT32_MAX));
    vmf::File::writeMarkerItem(appendChecked(m_logger, vmf::kTidMarker), record, vmf::kMarkerClock);
    ++m_markers;
}

void RK99CardReader::planFrameRuns()
{
    m_frameRuns.clear();
    std::vector<std::size_t> runOf(kChannels, SIZE_MAX);
    std::size_t offset = 0;
    for (const std::uint16_t channel : m_header.slots)
    {
        if (runOf[channel] == SIZE_MAX)
        {
            runOf[channel] = m_frameRuns.size();
            m_frameRuns.push_back({&buffer(channel), m_header.widthFlags[channel] ? 1u : 2u, {}});
        }
        FrameRun& run = m_frameRuns[runOf[channel]];
        run.offsets.push_back(offset);
        offset += run.width;
    }
    // Tiles at every 16 bytes of the samples, and one ending with them for the rest.
    m_frameTiles.clear();
    const std::size_t size = m_header.frameSize;
    std::vector<std::size_t> tileOffsets;
    for (std::size_t at = 0; at + 16 <= size; at += 16)
        tileOffsets.push_back(at);
    if (size >= 16 && size % 16 != 0)
        tileOffsets.push_back(size - 16);
    for (const std::size_t at : tileOffsets)
        m_frameTiles.push_back({at, {}});
    for (std::size_t r = 0; r < m_frameRuns.size(); ++r)
    {
        FrameRun& run = m_frameRuns[r];
        if (run.width != 2 || run.offsets.size() != 1)
            continue;
        for (FrameTile& tile : m_frameTiles)
            if (const std::size_t x = run.offsets[0];
                x >= tile.offset && x - tile.offset <= 14 && (x - tile.offset) % 2 == 0)
            {
                tile.columnRuns.emplace_back((x - tile.offset) / 2, r);
                run.tiled = true;
                break;
            }
    }
    std::erase_if(m_frameTiles, [](const FrameTile& tile) { return tile.columnRuns.empty(); });
    m_runFirst.assign(m_frameRuns.size(), nullptr);
    m_runOut.assign(m_frameRuns.size(), nullptr);
}

void RK99CardReader::decodeClearFrames()
{
    while (!m_end && m_held.empty())
        if (!(m_slot == 0 && m_frameBytes == 0 && !m_firstFrame ? decodeFrameRun() : decodeClearFrame()))
            return;
}

bool RK99CardReader::decodeClearFrame()
{
    const std::size_t slots = m_header.slots.size();
    const std::size_t need = m_header.frameSize - m_frameBytes + 2;
    const std::uint8_t* p = m_readBuffer.data() + m_position;
    if (m_fill - m_position < need || std::memchr(p, 'L', need))
        return false;
    for (; m_slot < slots; ++m_slot)
    {
        const std::uint16_t channel = m_header.slots[m_slot];
        const std::size_t width = m_header.widthFlags[channel] ? 1 : 2;
        std::uint64_t word = 0;
        std::memcpy(&word, p, width);
        ChannelBuffer& store = buffer(channel);
        if (!store.tryAppendWord(word, width))
            store.append(p, width);
        p += width;
    }
    m_position += need;
    m_consumed += need;
    m_frameBytes = 0;
    m_slot = 0;
    applyTag(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    return true;
}

// The frames before the next 'L' in the read buffer, up to the first whose tag is not the
// expected one: each channel takes its bytes of all of them at once.
bool RK99CardReader::decodeFrameRun()
{
    const std::size_t frame = m_header.frameSize + std::size_t{2};
    const std::uint8_t* p = m_readBuffer.data() + m_position;
    std::size_t clear = m_fill - m_position;
    if (const void* mark = std::memchr(p, 'L', clear))
        clear = static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - p);
    std::size_t frames = clear / frame;
    if (frames == 0)
        return false;
    for (std::size_t f = 0; f < frames; ++f)
    {
        const std::uint8_t* tag = p + f * frame + m_header.frameSize;
        if ((tag[0] << 8 | tag[1]) != m_expectedTag)
        {
            frames = f + 1;
            break;
        }
    }
    for (std::size_t r = 0; r < m_frameRuns.size(); ++r)
    {
        const FrameRun& run = m_frameRuns[r];
        m_runFirst[r] = m_runOut[r] = run.store->tail(frames * run.offsets.size() * run.width);
    }
    const std::size_t tiledFrames = decodeFrameTiles(p, frames);
    for (std::size_t r = 0; r < m_frameRuns.size(); ++r)
    {
        const FrameRun& run = m_frameRuns[r];
        std::uint8_t* out = m_runOut[r];
        if (run.width == 2 && run.offsets.size() == 1)
            for (const std::uint8_t *from = p + (run.tiled ? tiledFrames : 0) * frame + run.offsets[0],
                                    *end = p + frames * frame + run.offsets[0];
                 from < end; from += frame, out += 2)
                std::memcpy(out, from, 2);
        else
            for (std::size_t f = 0; f < frames; ++f)
                for (const std::size_t offset : run.offsets)
                {
                    std::memcpy(out, p + f * frame + offset, run.width);
                    out += run.width;
                }
        run.store->commit(static_cast<std::size_t>(out - m_runFirst[r]));
    }
    const std::uint8_t* tag = p + frames * frame - 2;
    m_position += frames * frame;
    m_consumed += frames * frame;
    m_frames += static_cast<std::uint32_t>(frames - 1);
    applyTag(static_cast<std::uint16_t>(tag[0] << 8 | tag[1]));
    return true;
}

// Groups of eight frames for the tiled runs; how many frames they took.
std::size_t RK99CardReader::decodeFrameTiles(const std::uint8_t* p, std::size_t frames)
{
#if defined(__SSE2__)
    if (m_frameTiles.empty())
        return 0;
    const std::size_t frame = m_header.frameSize + std::size_t{2};
    const std::size_t groups = frames / 8;
    for (std::size_t g = 0; g < groups; ++g)
    {
        const std::uint8_t* rows = p + 8 * g * frame;
        for (const FrameTile& tile : m_frameTiles)
        {
            __m128i words[8];
            for (std::size_t r = 0; r < 8; ++r)
                words[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + r * frame + tile.offset));
            ulvo::transposeWords8x8(words);
            for (const auto& [column, run] : tile.columnRuns)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m_runOut[run]), words[column]);
                m_runOut[run] += 16;
            }
        }
    }
    return 8 * groups;
#else
    (void)p;
    (void)frames;
    return 0;
#endif
}

void RK99CardReader::reportProgress()
{
    if (m_consumed < m_nextProgress)
        return;
    const double fraction =
        m_dataLength ? static_cast<double>(m_consumed) / static_cast<double>(m_dataLength) * 0.97 + 0.002
                     : 1.0;
    const int permille = static_cast<int>(fraction * 1000);
    if (permille > m_lastPermille)
    {
        m_lastPermille = permille;
        progress(fraction);
    }
    m_nextProgress = m_consumed + std::max<std::uint64_t>(1, m_dataLength / 4096);
}

void RK99CardReader::decode()
{
    while (!m_end && m_consumed < m_dataLength)
    {
        decodeClearFrames();
        if (m_end || m_consumed >= m_dataLength)
            break;
        std::uint8_t byte = 0;
        if (!readByte(byte))
            break;
        m_held.push_back(byte);
        if (rk99MarkPrefix(m_held))
        {
            if (m_held.size() == 5)
            {
                m_held.clear();
                readMarker();
            }
        }
        else
        {
            storeSample();
            while (!m_end && !m_held.empty() && !rk99MarkPrefix(m_held))
                storeSample();
        }
        reportProgress();
    }
    if (m_dataLength == 0)
        progress(1.0);
    // Bytes held back as a possible marker start at the end of the data are samples.
    while (!m_end && !m_held.empty())
        storeSample();
}

void RK99CardReader::writeChannels(BL5_Item logger)
{
    std::vector<std::uint8_t> piece;
    for (std::size_t c = 0; c < kChannels; ++c)
    {
        ChannelBuffer* store = m_buffers[c].get();
        if (!store || store->size() == 0)
            continue;
        BL5_Item source = BL5_getItem(logger, vmf::kTidSource, static_cast<int>(c));
        const ulvo::String name = source ? vmf::readText(source, vmf::kVidName) : ulvo::String(L"UNDEFINED");
        BL5_Item item = appendChecked(logger, vmf::kTidData);
        const std::uint64_t size = store->size();
        const std::uint64_t wrap = m_wrapped ? std::min(m_wrapSizes[c], size) : 0;
        int result = BL5_OK;
        if (wrap == 0)
            result = store->insertInto(item);
        else
        {
            // The bytes after the wrap are the older ones: they come first.
            result = BL5_allocData(item, size);
            const BL5_Value value = BL5_valueHandle(item, Brindle5::VID_DATA);
            for (std::uint64_t out = 0; out < size && result == BL5_OK;)
            {
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kRk99Piece, size - out));
                piece.resize(n);
                store->read((out + wrap) % size, piece.data(),
                            std::min<std::uint64_t>(n, size - (out + wrap) % size));
                const std::uint64_t first = std::min<std::uint64_t>(n, size - (out + wrap) % size);
                if (first < n)
                    store->read(0, piece.data() + first, n - first);
                result = BL5_writeValue(m_session.handle(), value, out, piece.data(), n);
                out += n;
            }
        }
        if (result != BL5_OK)
            throw ulvo::Exception(
                ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
        vmf::writeText(item, vmf::kVidName, name);
        m_buffers[c].reset();
    }
}

bool RK99CardReader::convert(const ulvo::String& inputPath, const ulvo::String& outputPath, bool highMarkers)
{
    m_buffers.clear();
    m_buffers.resize(kChannels);
    m_wrapSizes.assign(kChannels, 0);
    m_firstFrame = true;
    m_highMarkers = highMarkers;
    progress(0);
    report(ulvo::translate("Reading card..."));
    try
    {
        m_input = std::make_unique<ulvo::TFileStream>(
            inputPath, ulvo::Win32File::kRead | ulvo::Win32File::kShared | ulvo::Win32File::kSequentialScan);
    }
    catch (const std::exception&)
    {
        report(ulvo::translate("Cannot open data file."));
        return false;
    }
    bool result = false;
    try
    {
        result = run(inputPath, outputPath);
    }
    catch (const std::exception&)
    {
        report(ulvo::translate("Error reading data from card."));
        result = false;
    }
    m_input.reset();
    m_buffers.clear();
    closeDocument();
    return result;
}

bool RK99CardReader::run(const ulvo::String& inputPath, const ulvo::String& outputPath)
{
    const auto fileSize = static_cast<std::uint64_t>(m_input->size());
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0x10000)));
    m_input->seek(0, 0);
    m_input->read(head.data(), static_cast<std::int64_t>(head.size()));
    std::string kind(head.begin(),
                     head.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(19, head.size())));
    for (char& c : kind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kind.rfind("RK97", 0) == 0)
    {
        m_input.reset();
        return convertRk97File(inputPath, outputPath);
    }
    m_header = readHeader(head, fileSize);
    const std::uint32_t t = m_header.brindleStart;
    const std::uint32_t v = m_header.dataStart;
    // The section ends where the data begins: the byte at v is the data's first, and a document
    // with it appended does not open.
    const std::vector<std::uint8_t> stored(head.begin() + t, head.begin() + v);
    std::vector<std::uint8_t> section = stored;
    const std::size_t tag = sizeof kCompressedSetupTag - 1;
    if (head.size() >= t + tag && std::memcmp(head.data() + t, kCompressedSetupTag, tag) == 0)
    {
        if (v - t <= 15)
            rk99Invalid(ulvo::translate("Invalid file - brindle section is too short."));
        section.assign(kRk99Capacity + 1, 0);
        const std::uint64_t written =
            ulvo::lzrw1Decompress(reinterpret_cast<const char*>(stored.data() + tag),
                                  reinterpret_cast<char*>(section.data()), v - t - 16, section.size());
        if (written > kRk99Capacity)
            rk99Invalid(ulvo::translate("Corrupted file in Decompress()."));
        section.resize(written);
    }
    if (!writeSetupSection(section, outputPath))
        return false;
    m_dataLength = fileSize - v;
    m_unread = m_dataLength;
    m_consumed = 0;
    m_fill = m_position = 0;
    m_input->seek(v, 0);
    progress(0.01);
    if (m_session.openPath(m_work->path()) != BL5_OK)
    {
        report(ulvo::translate("Error reading file from card."));
        return false;
    }
    BL5_Item root = m_session.root();
    m_logger = nullptr;
    for (const std::uint16_t type : {3, 12, 16})
        if ((m_logger = BL5_getItem(root, type, 0)))
        {
            m_loggerCode = type;
            break;
        }
    if (!m_logger)
    {
        m_logger = root;
        m_loggerCode = 16;
    }
    m_frameBytes = 0;
    m_slot = 0;
    planFrameRuns();
    m_held.clear();
    m_frames = m_framesAtWrap = 0;
    m_wrapEnabled = m_wrapped = m_end = false;
    m_markers = m_markersSeen = 0;
    m_lastPermille = -1;
    m_nextProgress = 0;
    report(ulvo::translate("Processing data..."));
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (readByte(high) && readByte(low))
    {
        m_expectedTag = static_cast<std::uint16_t>(high << 8 | low);
        decode();
    }
    if (m_markersSeen > m_markers)
        report(ulvo::translate("Attempting to insert an excessive beacon count %0.  Truncating to %1")
                   .arg(static_cast<unsigned long long>(m_markersSeen))
                   .arg(static_cast<unsigned long long>(m_markers)));
    progress(0.99);
    report(ulvo::translate("Writing data..."));
    const std::uint32_t runTime = m_frames >= 1 ? (m_frames - 1) * 100u * m_header.multiplier : 0;
    vmf::writeValue<std::uint32_t>(m_logger, vmf::kVidRunTime, runTime);
    std::vector<std::uint8_t> headerImage(head.begin(), head.begin() + t);
    if (!headerImage.empty())
        headerImage.back() = 0;
    Brindle5::Item(appendChecked(m_logger, 147))
        .insertData(static_cast<std::uint32_t>(headerImage.size()), headerImage.data());
    writeChannels(m_logger);
    if (m_wrapped)
    {
        const std::uint32_t w = 100u * m_framesAtWrap;
        for (int i = 0; i < BL5_getItemCount(m_logger, vmf::kTidMarker); ++i)
        {
            BL5_Item marker = BL5_getItem(m_logger, vmf::kTidMarker, i);
            const auto time = vmf::valueOr<std::uint32_t>(marker, vmf::kVidRunTime, 0);
            vmf::writeValue<std::uint32_t>(marker, vmf::kVidRunTime, time < w ? time + w : time - w);
        }
    }
    progress(1);
    logNotes.setLoggerTypeCode(m_loggerCode);
    writeNotes(m_session);
    return saveTo(outputPath, ulvo::translate("Error creating vmf: ") + L"%0");
}

void RK99CardReader::writeNotes(ProtectedSession&)
{
    LegacyProcessor::writeNotes();
}

bool RK99CardReader::convertRk97File(const ulvo::String& inputPath, const ulvo::String& outputPath)
{
    bool result = false;
    try
    {
        if (m_session.openPath(inputPath) != BL5_OK)
            report(ulvo::translate("Error opening RK97 file."));
        else
        {
            logNotes.setLoggerTypeCode(2);
            writeNotes(m_session);
            result = saveTo(outputPath, ulvo::translate("Error writing RK97 file."));
        }
    }
    catch (const std::exception&)
    {
        report(ulvo::translate("Error writing RK97 file."));
        result = false;
    }
    closeDocument();
    return result;
}

} // namespace ryn::legacy
