#include "project_appproject.h"

#include "project_mainframeservices.h"

#include "log_ranges.h"
#include "log_timevalue.h"

#include "ulvo_archive.h"
#include "ulvo_archivememento.h"
#include "ulvo_exception.h"
#include "ulvo_gui_imageheader.h"
#include "ulvo_gui_wx_bitmapserialize.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <variant>

namespace
{

std::shared_ptr<wxBitmap> readProjectImage(ulvo::Archive& archive)
{
    std::string data;
    archive.childText(L"data", data);
    std::vector<std::uint8_t> bytes;
    if (!ulvo::decodeBase64Bytes(data, bytes) || !ulvo::imageHeaderAcceptable(bytes))
        return {};
    const wxImage image = ulvo::pngImageFromBytes(bytes);
    if (!image.IsOk())
        return {};
    return std::make_shared<wxBitmap>(image, 32);
}

void serializeTimeRange(ulvo::Archive& archive, const wchar_t* name, ryn::TRange<ryn::TimeValue>& range)
{
    if (archive.enterChild(name))
    {
        ryn::serializeTimeValue(archive, L"min", range.start);
        ryn::serializeTimeValue(archive, L"max", range.end);
    }
    archive.leaveChild();
}

// The ranges as they were set rather than their last conversion on a loader thread, so a save
// before that conversion arrives keeps them.
ryn::TRange<ryn::TimeValue> timeSelection(const ryn::Ranges& ranges)
{
    return std::get<ryn::TRange<ryn::TimeValue>>(ranges.getSelection(0));
}

ryn::TRange<ryn::TimeValue> timeView(const ryn::Ranges& ranges)
{
    return std::get<ryn::TRange<ryn::TimeValue>>(ranges.getView(0));
}

template<class T>
void serializeProjectChild(ulvo::Archive& archive, const wchar_t* name, T& object)
{
    if (archive.enterChild(name))
        object.serialize(archive);
    archive.leaveChild();
}

} // namespace

void AppProject::serialize(ulvo::Archive& archive, bool withLogs)
{
    if (archive.isLoading())
        readData(archive, withLogs);
    else
        writeData(archive, withLogs);
}

void AppProject::serializeFolders(ulvo::Archive& archive)
{
    if (archive.enterChild(L"settings"))
    {
        if (archive.enterChild(L"folders"))
        {
            archive.childText(L"project", m_projectFolderSetting);
            archive.childText(L"logs", m_logsFolderSetting);
        }
        archive.leaveChild();
    }
    archive.leaveChild();
}

void AppProject::writeData(ulvo::Archive& archive, bool withLogs)
{
    m_savedImages.clear();
    for (const auto& [key, weak] : m_images)
        if (std::shared_ptr<wxBitmap> image = weak.lock())
            m_savedImages[key] = image;
    archive.enterChild(L"images");
    for (auto& [key, image] : m_savedImages)
    {
        archive.enterChild(L"item");
        ulvo::String name = key;
        archive.childText(L"key", name);
        archive.enterChild(L"value");
        ulvo::serialize(archive, *image);
        archive.leaveChild();
        archive.leaveChild();
    }
    archive.leaveChild();
    serializeProjectChild(archive, L"snap", m_snap);
    archive.childText(L"notes", m_notes);
    serializeFolders(archive);
    m_logFileModel->setLogsFolder(logsFolder());
    // A saving archive only reads what it is handed: the model's own settings need no copy.
    auto& distance = const_cast<ryn::DistanceChannelSettings&>(m_logFileModel->getDistanceSettings());
    serializeProjectChild(archive, L"distance_config", distance);
    archive.enterChild(L"model");
    m_projectModel->serialize(archive, withLogs);
    archive.leaveChild();
    serializeProjectChild(archive, L"channels", *m_channelsModel);
    serializeProjectChild(archive, L"layers", m_logFileModel->getLayers());
    m_logFileModel->ensureMainLayer();
    serializeProjectChild(archive, L"global_maths", m_logFileModel->getGlobalLibrary());
    serializeProjectChild(archive, L"global_adjustment_channels", m_logFileModel->getAdjustmentLibrary());
    ryn::TRange<ryn::TimeValue> selection = timeSelection(*m_ranges);
    serializeTimeRange(archive, L"selected_range", selection);
    ryn::TRange<ryn::TimeValue> view = timeView(*m_ranges);
    serializeTimeRange(archive, L"view_range", view);
    serializeProjectChild(archive, L"main_palette", m_palette);
    serializeProjectChild(archive, L"project_settings", m_projectSettings);
    if (const ryn::TrackPtr track = m_logFileModel->getTrack())
    {
        archive.enterChild(L"track");
        track->serialize(archive, false);
        archive.leaveChild();
    }
}

void AppProject::readImages(ulvo::Archive& archive)
{
    m_savedImages.clear();
    if (archive.enterChild(L"images"))
        for (ulvo::Archive::ChildIterator items(archive, L"item"); items.next();)
        {
            ulvo::String key;
            archive.childText(L"key", key);
            std::shared_ptr<wxBitmap> image;
            if (archive.enterChild(L"value"))
                image = readProjectImage(archive);
            archive.leaveChild();
            if (image)
                m_savedImages[key.Lower()] = image;
        }
    archive.leaveChild();
    m_images.clear();
    for (const auto& [key, image] : m_savedImages)
        m_images[key] = image;
}

void AppProject::readData(ulvo::Archive& archive, bool withLogs)
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setStatusText(ulvo::translate(L"Loading project..."));
    bool paletteRead = false;
    try
    {
        readParts(archive, withLogs, paletteRead);
    }
    catch (...)
    {
        // A read that stops short still leaves the default palette behind.
        if (!paletteRead)
            m_palette.reset();
        throw;
    }
}

void AppProject::readParts(ulvo::Archive& archive, bool withLogs, bool& paletteRead)
{
    readImages(archive);
    serializeProjectChild(archive, L"snap", m_snap);
    archive.childText(L"notes", m_notes);
    serializeFolders(archive);
    m_logFileModel->setLogsFolder(logsFolder());
    ryn::DistanceChannelSettings distance;
    serializeProjectChild(archive, L"distance_config", distance);
    m_logFileModel->setDistanceSettings(distance);
    archive.enterChild(L"model");
    m_projectModel->serialize(archive, withLogs);
    archive.leaveChild();
    serializeProjectChild(archive, L"channels", *m_channelsModel);
    serializeProjectChild(archive, L"layers", m_logFileModel->getLayers());
    m_logFileModel->ensureMainLayer();
    serializeProjectChild(archive, L"global_maths", m_logFileModel->getGlobalLibrary());
    serializeProjectChild(archive, L"global_adjustment_channels", m_logFileModel->getAdjustmentLibrary());
    ryn::TRange<ryn::TimeValue> selection = timeSelection(*m_ranges);
    serializeTimeRange(archive, L"selected_range", selection);
    ryn::TRange<ryn::TimeValue> view = timeView(*m_ranges);
    serializeTimeRange(archive, L"view_range", view);
    // Nothing read before it looks at the palette, so the reset waits for what the document holds.
    paletteRead = true;
    m_palette.readOverDefaults(archive, archive.enterChild(L"main_palette"));
    archive.leaveChild();
    serializeProjectChild(archive, L"project_settings", m_projectSettings);
    if (archive.enterChild(L"track"))
        readTrack(archive);
    archive.leaveChild();
    finishRead(selection, view);
}

void AppProject::readTrack(ulvo::Archive& archive)
{
    ryn::Track track;
    track.serialize(archive, false);
    m_logFileModel->setTrack(track);
    if (track.params.alwaysRecalculate)
        m_logFileModel->recalculateTrack();
}

void AppProject::finishRead(const ryn::TRange<ryn::TimeValue>& selection,
                            const ryn::TRange<ryn::TimeValue>& view)
{
    for (const auto& entry : m_projectModel->entries())
        if (entry->replaced)
            if (AppMainFrameServices* frame = AppMainFrameServices::instance())
                frame->forceModified();
    m_logFileModel->refreshChannelDefinitions();
    setSelectionTimeRange(selection);
    setViewTimeRange(view);
    recompileMaths();
    updateStatusText();
}
