#pragma once
// Fills import data from the tokenizer's events over a KML file: the document's name and
// description, a waypoint per Point and a route per LineString, named after their Placemark.
// Attributes and whatever else it does not know it ignores.
#include "track_gpsimportdata.h"
#include "track_xmlpushtokenizer.h"

#include <string_view>
#include <vector>

namespace ryn
{

class KmlDocumentBuilder : public IXmlPushHandler
{
public:
    // `text` is what the tokenizer's ranges point into.
    KmlDocumentBuilder(GPSImportData& data, std::u16string_view text);

    void startElement(XmlRange name) override;
    void attributeName(XmlRange) override {}
    void attributeValue(XmlRange) override {}
    void endElement(XmlRange name) override;
    void text(XmlRange text) override;
    void cdata(XmlRange content) override;

private:
    int topKind() const;
    void takeText(XmlRange range, bool decode);
    void readCoordinates(std::u16string_view text);
    void storeTuple(const double (&tuple)[3]);

    GPSImportData& m_data;
    std::u16string_view m_text;
    std::vector<int> m_kinds;
    GpsImportPoint* m_point = nullptr;
    GpsImportRoute* m_route = nullptr;
    ulvo::String m_placemarkName;
    ulvo::String m_placemarkDescription;
};

} // namespace ryn
