/*
 * Writes a KML document in order through one KmlOutput: head, styles, then a placemark for each
 * segment, filled by a GPS sample walk over that segment's time range. DoTheKmlExport drives the
 * run and lends its local output to the coordinate step through options.stream. It reads time
 * ranges that resolveKmlSegments must have filled beforehand. The commit comes last, so every
 * earlier error return leaves without it.
 */
#include "track_logkmlexport.h"

#include "track_gpssamplesource.h"
#include "views_datarangehandler.h"

#include "log_taskprogress.h"

#include "ulvo_logging.h"

#include <exception>
#include <string>

namespace ryn
{
namespace
{

void writeHead(const KmlExportOptions& options, KmlOutput& out)
{
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
              "<Document>\n<name>");
    out.write(toKmlText(options.name));
    out.write("</name>\n<description>");
    out.write(toKmlText(options.description));
    out.write("</description>\n");
}

// KML wants every shared style before the first feature.
void writeStyles(const KmlExportOptions& options, KmlOutput& out)
{
    for (std::size_t n = 0; n < options.segments.size(); ++n)
    {
        const std::string colour = kmlColourText(options.segments[n].colour);
        // The id comes from the index, so segments with equal names keep separate styles.
        // writePlacemarkStart must build the same text for its styleUrl.
        out.write("<Style id=\"Segment" + std::to_string(n) + "\">\n<LineStyle>\n<color>" + colour +
                  "</color>\n<width>");
        out.writeNumber(options.lineWidth, 6);
        // The placemarks extrude their lines down to the ground, and PolyStyle colours that
        // curtain.
        out.write("</width>\n</LineStyle>\n<PolyStyle>\n<color>" + colour +
                  "</color>\n</PolyStyle>\n</Style>\n");
    }
}

void writePlacemarkStart(const KmlExportOptions& options, std::size_t n, KmlOutput& out)
{
    out.write("<Placemark>\n<name>");
    out.write(toKmlText(options.segments[n].name));
    out.write("</name>\n<styleUrl>#Segment" + std::to_string(n) +
              "</styleUrl>\n<LineString>\n<extrude>1</extrude>\n<tessellate>1</tessellate>\n<altitudeMode>");
    out.write(altitudeModeText(options.trackParams.altitudeMode));
    out.write("</altitudeMode>\n<coordinates>\n");
}

// The caller must have set options.stream and the time bounds in trackParams.
TrackError writeSegmentCoordinates(KmlExportOptions& options, std::size_t n)
{
    TrackCreator::Job job{options.trackParams, options.logSource, options.isCancelled, nullptr};
    std::unique_ptr<TaskProgress> stage;
    if (options.progress)
    {
        stage = std::make_unique<TaskProgress>(*options.progress, std::uint32_t(options.segments.size()));
        // The stage is new for each segment yet counts them all, so it first steps past those
        // already written: for n = 2 of 4 it advances twice and the walk runs as the third step.
        for (std::size_t i = 0; i < n; ++i)
            stage->advance();
        job.progress = stage.get();
    }
    return writeKmlCoordinates(job, *options.stream);
}

ExportError failure(const char* text)
{
    return ulvo::translate(text);
}

} // namespace

KmlExportOptions::KmlExportOptions()
{
    trackParams.useGpsTrackMapping = true;
}

void resolveKmlSegments(KmlExportOptions& options, DataRangeHandler& handler)
{
    for (KmlSegment& segment : options.segments)
    {
        // The handler is left on the last segment's range afterwards.
        handler.setRange(segment.dataRange);
        segment.timeRange = handler.range();
    }
}

TrackError writeKmlCoordinates(const TrackCreator::Job& job, KmlOutput& output)
{
    return walkGpsSamples(job, [&output](const GpsSample& sample) { writeKmlPoint(sample, output); });
}

ExportError DoTheKmlExport(KmlExportOptions& options)
{
    if (!options.logSource)
        return failure("Invalid Log Source");
    KmlOutput out(options.outputPath);
    if (!out.good())
        return failure("Failed to write temporary file.");
    options.stream = &out;
    writeHead(options, out);
    writeStyles(options, out);
    // With no segments the document holds just its head and is still committed.
    for (std::size_t n = 0; n < options.segments.size(); ++n)
    {
        const KmlSegment& segment = options.segments[n];
        // One trackParams serves every segment, so both bounds are replaced before each walk;
        // otherwise it would sample the previous segment's time.
        options.trackParams.timeMin = segment.timeRange.start;
        options.trackParams.timeMax = segment.timeRange.end;
        writePlacemarkStart(options, n, out);
        TrackError error;
        try
        {
            error = writeSegmentCoordinates(options, n);
        }
        catch (const std::exception& exception)
        {
            const ulvo::String text = ulvo::String::FromUTF8(exception.what());
            if (ulvo::logging::Logger* log = ulvo::logging::logger())
                log->write(ulvo::logging::Level::Error, "KMLExportDialog exception: ", text);
            // The output is local to this function, so the pointer to it is cleared before
            // returning.
            options.stream = nullptr;
            return ulvo::translate(text);
        }
        if (!error.empty())
        {
            options.stream = nullptr;
            return failure("Track Error: ") + error;
        }
        out.write("</coordinates>\n</LineString>\n</Placemark>\n");
    }
    out.write("</Document>\n</kml>\n");
    options.stream = nullptr;
    // The writes above are not tested one by one; this catches their failure before the commit.
    if (!out.good())
        return failure("Failed to write temporary file.");
    // After a failed commit, an output that is still good means the move failed, not the writing.
    if (!out.commit())
        return failure(out.good() ? "Failed to move temporary file." : "Failed to write temporary file.");
    return ExportError();
}

} // namespace ryn
