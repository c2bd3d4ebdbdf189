/*
 * Cuts a log down to a time window and a chosen set of channels, and writes the result to another
 * path. The work is done on a second File that receives a copy of this file's session, so
 * channels, samples and markers are removed from the copy alone. Outputs go first, then maths,
 * then the sources no output reads any more, and the rates of the remaining sources decide how the
 * window is aligned. Samples and markers are cut to that window before the copy is saved under a
 * temporary name and renamed.
 */
#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace ryn::vmf
{

namespace
{

// Compares device and inode rather than path text, so a symbolic or hard link to the same file is
// caught too. A path that cannot be read, such as a target not yet created, counts as different.
bool sameFileOnDisk(const ulvo::String& a, const ulvo::String& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(a.utf8_str(), &first) == 0 && ::stat(b.utf8_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The name stays in the target's directory, which keeps the later rename within one file system.
// The suffix takes 15 characters plus the terminator, well inside the buffer.
ulvo::String partialPathOf(const ulvo::String& target)
{
    std::random_device device;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~part-%08x", static_cast<unsigned>(device()));
    return target + ulvo::String(suffix);
}

} // namespace

// Returns false both on failure and on cancellation, but only failures go through fail(). The flag
// is last looked at before saving starts; from there the trim runs to its end.
bool File::trimTo(const TrimRequest& request, const TrimProgress& progress,
                  const std::atomic<bool>& keepGoing)
{
    const auto report = [&progress](double fraction)
    {
        if (progress)
            progress(fraction);
    };
    if (!m_path.empty() && sameFileOnDisk(m_path, request.path))
        return fail(ulvo::translate("Cannot trim a log into itself."));
    ensureSession();
    File target;
    target.m_loggerType = m_loggerType;
    target.m_session.create();
    report(0.1);
    if (!keepGoing)
        return false;
    // Must come before the copy, which sees only what the session holds by then.
    commit();
    BL5_copyContents(m_session.root(), target.m_session.root());
    if (!target.readAll())
        return fail(target.lastError());
    const auto isKept = [&request](const ulvo::String& name)
    { return std::find(request.keep.begin(), request.keep.end(), name) != request.keep.end(); };
    // Counts down because removal shortens the list; the indices still to be visited stay valid.
    for (std::size_t i = target.m_outputs.size(); i > 0; --i)
    {
        const LogChannelInfo::Ptr info = target.m_outputs[i - 1]->info;
        if (!isKept(info->name))
            target.removeOutput(info);
        if (!keepGoing)
            return false;
    }
    for (std::size_t i = target.m_maths.channelCount(); i > 0; --i)
        if (const LogChannelInfo::Ptr info = target.m_maths.getChannel(i - 1); !isKept(info->name))
            target.removeMathChannel(info);
    report(0.2);
    std::int64_t d = 0;
    // Whether a source is used depends on the outputs left, so this has to follow their removal.
    // Along the way d becomes the longest period among the fixed-rate sources that stay.
    for (std::size_t i = target.m_sources.size(); i > 0; --i)
    {
        const SourcePtr source = target.m_sources[i - 1];
        const bool used =
            std::any_of(target.m_outputs.begin(), target.m_outputs.end(),
                        [&source](const OutputPtr& o) { return o->dataSource() == source.get(); });
        if (!used)
            target.removeSource(source->info);
        else if (source->info->logRate.kind() == LogRate::Kind::Fixed)
            d = std::max(d, source->info->logRate.periodNs());
        if (!keepGoing)
            return false;
    }
    // With no fixed-rate source left, the grid falls back to 1 ms, which also keeps the modulo
    // below from dividing by zero.
    if (d <= 0)
        d = 1000000;
    report(0.3);
    // The start moves down to a multiple of d: with d at 100 ms, a start of 250 ms leaves a
    // remainder of 50 and becomes 200 ms.
    const std::int64_t startMod = request.start % d;
    const std::int64_t endMod = request.end % d;
    const std::int64_t start = startMod > 0 ? request.start - startMod : request.start;
    const std::int64_t end = endMod > 0 ? request.end + endMod : request.end;
    const std::int64_t total = target.runTime();
    const std::int64_t low = std::max<std::int64_t>(start, 0);
    const std::int64_t high = std::min(end, total);
    BL5_Session session = target.m_session.handle();
    const std::size_t sources = target.m_sources.size();
    for (std::size_t i = sources; i > 0; --i)
    {
        if (!keepGoing)
            return false;
        Source& source = *target.m_sources[i - 1];
        const std::int64_t p = source.info->logRate.periodNs();
        const std::uint64_t n = source.sampleCount();
        BL5_Item dataItem =
            source.dataBookmark >= 0 ? BL5_getBookmark(session, source.dataBookmark) : nullptr;
        // The index arithmetic below needs a fixed, positive period and stored samples; other
        // sources keep their data as it is.
        if (source.info->logRate.kind() != LogRate::Kind::Fixed || p <= 0 || n == 0 || !dataItem)
            continue;
        // Both indices are inclusive. With a 10 ms period, a window from 200 to 500 ms gives
        // samples 20 to 50, which is 31 samples.
        std::uint64_t first = start <= 0 ? 0 : static_cast<std::uint64_t>(low / p);
        std::uint64_t last =
            high < total ? static_cast<std::uint64_t>(std::max<std::int64_t>(high, 0) / p) : n - 1;
        if (last < first)
            std::swap(first, last);
        last = std::min(last, n - 1);
        if (first < n)
        {
            std::vector<std::uint8_t> bytes;
            // Read before the values are deleted, as source.data can point into the item.
            source.readSamples(first, last - first + 1, bytes);
            BL5_deleteValue(dataItem, Brindle5::VID_DATA);
            BL5_deleteValue(dataItem, Brindle5::VID_DATA_SIZE);
            Brindle5::Item(dataItem).insertData(static_cast<std::uint32_t>(bytes.size()), bytes.data());
            writeValue<std::uint32_t>(dataItem, kVidDataLength, static_cast<std::uint32_t>(bytes.size()));
            // The pointer is fetched again because the value it pointed to has been replaced.
            source.data = static_cast<const std::uint8_t*>(BL5_getValuePtr(dataItem, Brindle5::VID_DATA));
            source.handle = nullptr;
            source.length = bytes.size();
        }
        else
        {
            BL5_deleteValue(dataItem, Brindle5::VID_DATA);
            BL5_deleteValue(dataItem, Brindle5::VID_DATA_SIZE);
            source.data = nullptr;
            source.length = 0;
        }
        source.info->setSampleCount(source.sampleCount());
        report(0.4 + 0.4 * static_cast<double>(sources - i + 1) / static_cast<double>(sources));
    }
    if (start > 0 || high != total)
    {
        const int count = BL5_getItemCount(target.m_logger, kTidMarker);
        // Runs backwards since deleting an item shifts those after it. A marker without a time
        // gets -1 and is deleted like one outside the window; the others are moved to the new
        // start, so 350 ms becomes 150 ms when the window begins at 200 ms.
        for (int i = count; i > 0; --i)
        {
            if (!keepGoing)
                return false;
            BL5_Item item = BL5_getItem(target.m_logger, kTidMarker, i - 1);
            const auto time = readValue<std::uint32_t>(item, kVidTime);
            const std::int64_t ns = time ? static_cast<std::int64_t>(*time) * 1000000 : -1;
            if (!time || ns < low || ns > high)
                BL5_deleteItem(item);
            else if (start >= 1)
                writeValue<std::uint32_t>(item, kVidTime,
                                          ulvo::narrow_cast<std::uint32_t>((ns - low) / 1000000));
        }
    }
    report(0.9);
    if (!keepGoing)
        return false;
    target.m_runTimeMs = static_cast<std::uint32_t>((high - low) / 1000000);
    target.m_description = request.description;
    target.setNotesXml(request.notesXml);
    if (!keepGoing)
        return false;
    target.m_fileType21 = m_fileType21;
    // Written beside the target and renamed at the end, so a failure leaves nothing behind.
    const ulvo::String partial = partialPathOf(request.path);
    if (!target.saveAs(partial))
    {
        std::error_code ignored;
        std::filesystem::remove(std::string(partial.utf8_str()), ignored);
        return fail(target.lastError());
    }
    // The error_code overloads report failure without throwing, so the partial file can still be
    // removed.
    std::error_code renamed;
    std::filesystem::rename(std::string(partial.utf8_str()), std::string(request.path.utf8_str()), renamed);
    if (renamed)
    {
        std::error_code ignored;
        std::filesystem::remove(std::string(partial.utf8_str()), ignored);
        return fail(ulvo::translate("Failed to save to file."));
    }
    report(1.0);
    return true;
}

} // namespace ryn::vmf
