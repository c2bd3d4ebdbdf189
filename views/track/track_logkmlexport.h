#pragma once
// A log's GPS path as a KML 2.2 document: one style and one coloured line per segment (a lap,
// the selection, a time range...), sampled as a GPS track is, written into a temporary file
// that takes the destination's place only when the whole document was written.
#include "track_creation.h"
#include "track_kmltext.h"
#include "views_datarange.h"

#include "log_file.h"
#include "log_track.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ryn
{

class DataRangeHandler;
class TaskProgress;

// Empty on success, else the reason, shown to the user as it is.
using ExportError = ulvo::String;

struct KmlSegment
{
    ulvo::String name;
    DataRange dataRange;
    // The data range resolved; filled before each export.
    TRange<TimeValue> timeRange;
    // Red, green, blue and alpha bytes in memory order: 0xFF000000 is opaque black.
    std::uint32_t colour = 0xFF000000;
};

// A value: a run works on its own copy, so the dialog may change or close under it.
struct KmlExportOptions
{
    KmlExportOptions();

    LogFilePtr logSource;
    TaskProgress* progress = nullptr;
    std::function<bool()> isCancelled;
    // The document being written, during an export only.
    KmlOutput* stream = nullptr;
    TrackParams trackParams;
    ulvo::String name;
    ulvo::String description;
    double lineWidth = 4.0;
    ulvo::String outputPath;
    std::vector<KmlSegment> segments;
};

// GUI thread: every segment's data range against the project as it is now, before a run.
void resolveKmlSegments(KmlExportOptions& options, DataRangeHandler& handler);
// On a worker. Styles first, then one Placemark per segment; a failure or a cancel leaves the
// destination as it was.
ExportError DoTheKmlExport(KmlExportOptions& options);
// The coordinate lines of the job's timeMin..timeMax.
TrackError writeKmlCoordinates(const TrackCreator::Job& job, KmlOutput& output);

} // namespace ryn
