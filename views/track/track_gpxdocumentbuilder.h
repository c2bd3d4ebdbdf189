#pragma once
// Fills import data from the tokenizer's events over a GPX file (versions 1.0 and 1.1): the
// document's name, description and time, waypoints, routes and tracks with their segments.
// Whatever it does not know it ignores.
#include "track_gpsimportdata.h"
#include "track_xmlpushtokenizer.h"

#include <string_view>
#include <vector>

namespace ryn
{

class GpxDocumentBuilder : public IXmlPushHandler
{
public:
    // `text` is what the tokenizer's ranges point into.
    GpxDocumentBuilder(GPSImportData& data, std::u16string_view text);

    void startElement(XmlRange name) override;
    void attributeName(XmlRange name) override;
    void attributeValue(XmlRange value) override;
    void endElement(XmlRange name) override;
    void text(XmlRange text) override;
    void cdata(XmlRange content) override;

private:
    int topKind() const;
    int parentKind() const;
    void takeText(XmlRange range, bool decode);
    ulvo::String* textTarget(int kind, int parent);

    GPSImportData& m_data;
    std::u16string_view m_text;
    std::vector<int> m_kinds;
    GpsImportPoint* m_point = nullptr;
    GpsImportRoute* m_route = nullptr;
    GpsImportTrack* m_track = nullptr;
    GpsImportPoints* m_segment = nullptr;
    XmlRange m_attributeName;
};

} // namespace ryn
