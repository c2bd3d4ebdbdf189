#pragma once
// Fragment files of the display-logger setups: the files of the fragment folders, the slot that
// holds one chosen fragment with its open document, the folder scans and the catalogue record
// of one output channel a fragment offers.
#include "log_sensorinfo.h"
#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

struct FragmentFile
{
    ulvo::String name;
    ulvo::String path;
    std::uint64_t time = 0;
    bool embedded = false;
};

struct Px10ChannelInfo
{
    ulvo::String name;
    int sourceIndex = 0;
    bool canSource = false;
    bool serialSource = false;
    std::uint32_t canId = 0;
    std::uint8_t byteMask = 0;
    int firstByte = 0;
    int byteCount = 0;
    bool littleEndian = false;
    int serialId = -1;
    ulvo::RCPtr<LogSensorInfo> sensor;
    std::vector<Px10ChannelInfo> sources;
};

class FragmentSlot : public FragmentFile
{
public:
    FragmentSlot() = default;
    FragmentSlot(const FragmentSlot& other) { assign(other); }
    FragmentSlot& operator=(const FragmentSlot& other);

    // Opens the path on first use; the session stays attached even when the open failed.
    bool ensureOpen();
    // Deep copy: a fresh session holding a copy of the source's document.
    void assign(const FragmentSlot& source);
    void take(const FragmentFile& file);
    void drop()
    {
        m_session.reset();
        forget();
    }
    void attach(std::unique_ptr<Brindle5::LegacySession> session)
    {
        m_session = std::move(session);
        forget();
    }
    // A session whose document opened.
    bool hasDocument() const { return m_session && m_open; }
    void setOpen(bool open)
    {
        m_open = open;
        forget();
    }
    Brindle5::LegacySession* session() const { return m_session.get(); }
    BL5_Item root() const { return hasDocument() ? m_session->root() : nullptr; }

    // An unchanged document gives every build the same image and channel records: kept until
    // the document changes.
    const std::vector<std::uint8_t>* cachedImage() const { return m_image.get(); }
    void cacheImage(std::vector<std::uint8_t> image) const;
    const std::vector<Px10ChannelInfo>* cachedRecords(int sourceIndex) const;
    void cacheRecords(int sourceIndex, std::vector<Px10ChannelInfo> records) const;

private:
    void forget();

    std::unique_ptr<Brindle5::LegacySession> m_session;
    bool m_open = false;
    mutable std::shared_ptr<const std::vector<std::uint8_t>> m_image;
    mutable std::shared_ptr<const std::vector<Px10ChannelInfo>> m_records;
    mutable int m_recordsSource = 0;
};

// Opens a storage file into the session; true when the library answered 0.
bool openDocument(Brindle5::LegacySession& session, const ulvo::String& path);
// Accepted main fragments of the folder: their root has a configuration item.
std::vector<FragmentFile> scanMainFragments(const ulvo::String& folder, std::uint16_t configType);
// Accepted comms fragments: a comms definition with a name.
std::vector<FragmentFile> scanCommsFragments(const ulvo::String& folder);
// The file name without any of its extensions.
ulvo::String fragmentDisplayName(const ulvo::String& path);
// Fills the record from a channel or source item of a fragment of that source index.
void fillChannelInfo(Px10ChannelInfo& info, BL5_Item item, int sourceIndex);
// Lowest set bit and number of set bits of a CAN byte mask.
void byteMaskSpan(std::uint8_t mask, int& firstByte, int& byteCount);

} // namespace ryn
