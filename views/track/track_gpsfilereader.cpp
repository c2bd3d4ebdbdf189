/*
 * Decodes a GPS track file to UTF-16 and pushes it through the XML tokenizer into a GPX or KML
 * builder, which is given the import data to fill. Both readers share readWith() and differ only
 * in the builder type.
 */
#include "track_gpsfilereader.h"

#include "track_gpsfiletext.h"
#include "track_gpxdocumentbuilder.h"
#include "track_kmldocumentbuilder.h"

namespace ryn
{
namespace
{

// A line ends at a line feed, a carriage return or the pair of both.
XmlTextPosition positionOf(std::u16string_view text, std::size_t at)
{
    XmlTextPosition position{1, 1};
    for (std::size_t i = 0; i < at && i < text.size(); ++i)
    {
        const bool pairedReturn = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if ((text[i] == u'\n' || text[i] == u'\r') && !pairedReturn)
            position = {position.line + 1, 1};
        else if (!pairedReturn)
            ++position.column;
    }
    return position;
}

template<class Builder>
bool readWith(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt)
{
    // Declared before the builder, so the text outlives it.
    const std::u16string text = decodeGpsTrackFile(input);
    Builder builder(data, text);
    return tokenizeGpsTrackText(text, builder, failedAt);
}

} // namespace

bool tokenizeGpsTrackText(std::u16string_view text, IXmlPushHandler& handler, XmlTextPosition* failedAt)
{
    XmlPushTokenizer tokenizer(handler, text);
    const std::size_t at = tokenizer.feedFrom(0);
    // Reaching the end is not enough: a file cut off inside a tag or with elements still open
    // fails too, and its reported position is then the end of the text.
    const bool good =
        !text.empty() && at == text.size() && tokenizer.betweenMarkup() && tokenizer.depth() == 0;
    if (!good && failedAt)
        *failedAt = positionOf(text, at);
    return good;
}

bool readGpx(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt)
{
    return readWith<GpxDocumentBuilder>(input, data, failedAt);
}

bool readKml(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt)
{
    return readWith<KmlDocumentBuilder>(input, data, failedAt);
}

} // namespace ryn
