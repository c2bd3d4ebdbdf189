// GPS track files: the input as a file's bytes, decoded and tokenized twice, unit by unit and in
// runs, which must report the same events and stop at the same unit; then read whole as GPX and
// as KML.
#include "track_gpsfilereader.h"
#include "track_gpsfiletext.h"
#include "track_xmlpushtokenizer.h"

#include "ulvo_stringconversion.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Event
{
    int kind;
    ryn::XmlRange range;

    bool operator==(const Event& other) const
    {
        return kind == other.kind && range.begin == other.range.begin && range.end == other.range.end;
    }
};

// Keeps every event, each range checked to lie in the text.
class CheckingHandler : public ryn::IXmlPushHandler
{
public:
    explicit CheckingHandler(std::size_t size) : m_size(size) {}

    void startElement(ryn::XmlRange name) override { add(0, name); }
    void attributeName(ryn::XmlRange name) override { add(1, name); }
    void attributeValue(ryn::XmlRange value) override { add(2, value); }
    void endElement(ryn::XmlRange name) override { add(3, name); }
    void text(ryn::XmlRange text) override { add(4, text); }
    void cdata(ryn::XmlRange content) override { add(5, content); }

    std::vector<Event> events;

private:
    void add(int kind, ryn::XmlRange range)
    {
        if (range.begin > range.end || range.end > m_size)
            std::abort();
        events.push_back({kind, range});
    }

    std::size_t m_size;
};

void tokenizeBothWays(const std::u16string& text)
{
    CheckingHandler byUnit(text.size());
    ryn::XmlPushTokenizer one(byUnit, text);
    std::size_t rejected = 0;
    while (rejected < text.size() && one.feed(rejected) == 0)
        ++rejected;
    CheckingHandler inRuns(text.size());
    ryn::XmlPushTokenizer runs(inRuns, text);
    if (runs.feedFrom(0) != rejected || runs.depth() != one.depth() ||
        runs.betweenMarkup() != one.betweenMarkup() || inRuns.events != byUnit.events)
        std::abort();
}

template<class Read>
void readWhole(const std::string& bytes, Read read)
{
    std::istringstream input(bytes);
    ryn::GPSImportData data;
    try
    {
        read(input, data);
    }
    catch (const ulvo::BadStringConversion&)
    {
        // A number that is no number ends the import; what was read stays.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream input(bytes);
    tokenizeBothWays(ryn::decodeGpsTrackFile(input));
    readWhole(bytes, [](std::istream& in, ryn::GPSImportData& read) { return ryn::readGpx(in, read); });
    readWhole(bytes, [](std::istream& in, ryn::GPSImportData& read) { return ryn::readKml(in, read); });
    return 0;
}
