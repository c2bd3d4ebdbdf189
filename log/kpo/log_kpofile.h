#pragma once
// A KPO log: the compound file with its channel streams (one header and one data stream each),
// the ECU identity, notes and markers read from their own streams. Read only.
#include "log_kporeaderstream.h"

#include "ulvo_compoundfile.h"
#include "ulvo_string.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ulvo
{
class CompoundStreamReader;
}

namespace ryn
{

struct KpoMarker
{
    // Milliseconds.
    std::uint64_t time = 0;
    std::uint32_t code = 0;
    std::uint32_t reserved = 0;
    ulvo::String text;
};

class KpoFile : public ulvo::CompoundFile
{
public:
    static constexpr const char* kMagic = "ULVO v4 LOGGING CHANNEL FORMAT\x1a";
    static constexpr std::size_t kMagicSize = 31;

    KpoFile() = default;
    ~KpoFile() override;

    // Closes what was open, then reads every stream's header and opens its data. False when the
    // file is no readable KPO log; ulvo::Exception for headers of an unsupported form.
    bool open(const ulvo::String& path);
    // As open, but only the channel streams: no texts, markers or duration, for another open of
    // a file already read, by a thread that only reads samples.
    bool openStreamsOnly(const ulvo::String& path);
    void close();

    // Null for a header that cannot be read or a value type that is not known.
    std::unique_ptr<KpoReaderStream> createStream(std::uint32_t number, const std::string& headerName);
    bool readHeader(KpoStreamHeader& header, const std::string& headerName);
    void readMarkers();
    // Largest end of all streams in microseconds.
    std::uint64_t duration();

    const std::vector<std::unique_ptr<KpoReaderStream>>& streams() const { return m_streams; }
    // The streams' block reads copy from the mapping (none: they go on reading the file).
    void useMapping(const std::shared_ptr<const KpoFileMapping>& mapping);
    // Whether useMapping was called since the open.
    bool mappingChosen() const { return m_mappingChosen; }
    // The mapping open made for its streams; null after openStreamsOnly or where there is none.
    const std::shared_ptr<const KpoFileMapping>& mapping() const { return m_mapping; }
    const std::deque<KpoMarker>& markers() const { return m_markers; }
    const ulvo::String& notes() const { return m_notes; }
    const ulvo::String& metaNotes() const { return m_metaNotes; }
    const ulvo::String& ecuType() const { return m_ecuType; }
    const ulvo::String& ecuVersion() const { return m_ecuVersion; }
    std::uint64_t durationMicroseconds() const { return m_duration; }
    void setNotes(const ulvo::String& text) { m_notes = text; }
    void setMetaNotes(const ulvo::String& text) { m_metaNotes = text; }

    // The header stream's data stream: its stem followed by ".ucd".
    static std::string dataStreamName(const std::string& headerName);
    // A u32 count N and N UTF-16 code units, all of them inside the stream.
    static bool readCountedString(ulvo::CompoundStreamReader& reader, ulvo::String& text);

private:
    bool openStreams();
    // Counted strings of the named stream into the texts, in order, when the stream is there.
    void readTexts(const std::string& name, std::initializer_list<ulvo::String*> texts);

    std::vector<std::unique_ptr<KpoReaderStream>> m_streams;
    std::deque<KpoMarker> m_markers;
    ulvo::String m_notes;
    ulvo::String m_metaNotes;
    ulvo::String m_ecuType;
    ulvo::String m_ecuVersion;
    std::uint64_t m_duration = 0;
    bool m_mappingChosen = false;
    std::shared_ptr<const KpoFileMapping> m_mapping;
};

} // namespace ryn
