/*
 * Holds a picture with its display settings and paints it over a background colour. A path enters
 * through setImageFilename, which resolves it and takes a bitmap already in the project's store,
 * or else has loadImage read the file. Both ways end in setImage, the one place that replaces the
 * picture. When painting, bitmapToDraw supplies the picture or a resampled copy kept between
 * paints, and the alignment places it.
 */
#include "gauges_bitmapgauge.h"

#include "gauges_bitmapconfigdialog.h"
#include "gauges_imagefilter.h"
#include "gauges_renderer.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "tools_placedialog.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_imageheader.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>

#include <algorithm>

namespace ryn
{

BitmapGauge::BitmapGauge(AppPanel* owner) : Gauge(owner)
{
    observeColour(L"Preferences/GaugeBackground", m_backgroundColour);
}

// The dialog keeps a plain reference to this gauge, so one that still exists is told to go as
// well.
BitmapGauge::~BitmapGauge()
{
    if (BitmapViewConfigDialog* dialog = m_configDialog.get())
        dialog->Destroy();
}

void BitmapGauge::serialize(ulvo::Archive& archive)
{
    Gauge::serialize(archive);
    archive.namedValue(L"stretch", m_stretch);
    archive.namedValue(L"fixed_aspect", m_fixedAspect);
    // Workspaces written before the key existed placed pictures at the top left.
    Alignment::archive(archive, m_alignment, 0);
    // Loading fills the fields without going through the setters, so the repaint is asked for
    // here.
    if (archive.isLoading())
        invalidate();
}

void BitmapGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                      wxContextMenuEvent* event)
{
    if (AppPanel* owner = ownerWindow())
        appendConfigureItem(menu, L"Configure Image...", *owner);
    Gauge::addContextMenuItems(menu, style, event);
}

// The image property works through the setter, so an edited path is resolved and loaded; the
// colour property is handed the address of the field instead.
void BitmapGauge::defineProperties(ulvo::PropertyModel& model)
{
    defineCommonProperties(model);
    ulvo::FilenamePolicy chooser;
    chooser.chooser = {ulvo::translate(L"Select Image"), gaugeImageFileWildcard(),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST};
    model.add(ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(L"image", ulvo::translate(L"Image Filename"),
                                      ulvo::translate(L"Selects filename to use for the displayed image")),
        this, &BitmapGauge::imageFilename, &BitmapGauge::setImageFilename, chooser));
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    model.add(ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(
                  L"background_colour", ulvo::translate(L"Background Colour"), &m_backgroundColour)),
              style);
}

void BitmapGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    wxMemoryDC dc(target);
    paint(dc, flags);
}

void BitmapGauge::paint(wxDC& dc, const GaugeDrawFlags& flags)
{
    const wxRect area = rect();
    if (area.width > 0 && area.height > 0)
    {
        const bool hasImage = m_image && m_image->IsOk();
        // A transparent gauge leaves out its background only when it has a valid picture; without
        // one the colour is still painted.
        if (!flags.transparent() || !hasImage)
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(m_backgroundColour.colour())));
            dc.DrawRectangle(area);
        }
        if (const wxBitmap* bitmap = bitmapToDraw())
        {
            // Placement is worked out from a zero origin and shifted to the gauge afterwards. A 40
            // by 20 picture centred in a 100 by 60 gauge gets the offset 30, 20; with the gauge at
            // 200, 50 it is drawn at 230, 70.
            const wxRect placed = Alignment::placeRect(m_alignment, wxRect(bitmap->GetSize()),
                                                       wxRect(0, 0, area.width, area.height));
            // A picture larger than the gauge is cropped around its aligned position.
            wxDCClipper clip(dc, area);
            dc.DrawBitmap(*bitmap, area.x + placed.x, area.y + placed.y, false);
        }
    }
    // Cleared even when the rectangle is empty, so a gauge without area does not stay marked for
    // drawing.
    setDirty(false);
    clearRerender();
}

// Expects a rectangle with area, which paint has checked, because the resampler needs a positive
// size. Resampling is slow, so the copy is kept and remade only when the target size differs; that
// also covers a resized gauge or a switched aspect setting.
const wxBitmap* BitmapGauge::bitmapToDraw()
{
    if (!m_stretch)
        return m_image && m_image->IsOk() ? m_image.get() : nullptr;
    if (!m_image || !m_image->IsOk())
    {
        m_scaled = wxBitmap();
        return nullptr;
    }
    const wxSize target = stretchedSize(m_image->GetSize(), rect().GetSize(), m_fixedAspect);
    if (!m_scaled.IsOk() || m_scaled.GetSize() != target)
        m_scaled = wxBitmap(m_image->ConvertToImage().Scale(target.x, target.y, wxIMAGE_QUALITY_HIGH));
    return &m_scaled;
}

// With a fixed aspect the smaller of the two ratios wins, so the picture fits on both sides. A 400
// by 200 picture in a 300 by 300 area has ratios 0.75 and 1.5 and becomes 300 by 150. A picture
// without width or height takes the whole area, which avoids dividing by zero.
wxSize BitmapGauge::stretchedSize(const wxSize& image, const wxSize& area, bool fixedAspect)
{
    if (!fixedAspect || image.x <= 0 || image.y <= 0)
        return area;
    const double scale =
        std::min(static_cast<double>(area.x) / image.x, static_cast<double>(area.y) / image.y);
    // A thin picture would truncate to no pixels, which the resampler refuses.
    return wxSize(std::max(static_cast<int>(image.x * scale), 1),
                  std::max(static_cast<int>(image.y * scale), 1));
}

// The dialog is made on first use and then reused, since OK merely hides it; Raise brings forward
// one that is already open behind other windows.
void BitmapGauge::configure()
{
    AppPanel* owner = ownerWindow();
    if (!m_configDialog)
        m_configDialog = new BitmapViewConfigDialog(owner, *this);
    BitmapViewConfigDialog* dialog = m_configDialog.get();
    if (owner)
        placeDialogBeside(dialog, wxRect(owner->GetScreenPosition(), owner->GetSize()));
    dialog->Show();
    dialog->Raise();
}

void BitmapGauge::refresh()
{
    setDirty(true);
    invalidate();
}

void BitmapGauge::refreshConfigDialog()
{
    if (BitmapViewConfigDialog* dialog = m_configDialog.get())
        dialog->updateFromGauge();
}

void BitmapGauge::setImage(std::shared_ptr<wxBitmap> image)
{
    m_imageFilename.clear();
    m_image = std::move(image);
    // bitmapToDraw compares sizes only, so without this a new picture of the same size would still
    // show the old copy.
    m_scaled = wxBitmap();
    // A masked picture is drawn with alpha, turned once here.
    if (m_image && m_image->IsOk() && m_image->GetMask() && m_image->GetDepth() != 32)
    {
        wxImage converted = m_image->ConvertToImage();
        converted.InitAlpha();
        m_image = std::make_shared<wxBitmap>(converted);
    }
    invalidate();
}

// The filename is kept as given, so a relative path stays relative, while the resolved path serves
// for the store and the file. Without a project the path is used unchanged and nothing is shared.
void BitmapGauge::setImageFilename(const ulvo::String& path)
{
    if (path.empty())
    {
        setImage(nullptr);
        markChanged();
        return;
    }
    AppProject* owningProject = project();
    const ulvo::String resolved = owningProject ? owningProject->resolveProjectRelative(path) : path;
    // The store keeps pictures under their resolved paths, so relative names share them too.
    if (owningProject)
    {
        if (std::shared_ptr<wxBitmap> shared = owningProject->findImage(resolved))
        {
            setImage(std::move(shared));
            m_imageFilename = path;
            return;
        }
    }
    loadImage(path, resolved);
}

void BitmapGauge::loadImage(const ulvo::String& path, const ulvo::String& resolved)
{
    if (!ulvo::fs::exists(resolved))
    {
        reportImageError(L"Image file does not exist: \"%1\"", resolved);
    }
    else if (const wxImage image = ulvo::checkedImageFromFile(resolved); image.IsOk())
    {
        // setImage goes first: it clears the filename set on the next line, and it may swap in the
        // alpha version, which is then the one registered for sharing.
        setImage(std::make_shared<wxBitmap>(image));
        m_imageFilename = path;
        if (AppProject* owningProject = project())
            owningProject->registerImage(resolved, m_image);
    }
    else
    {
        reportImageError(L"Failed to load image \"%1\"", resolved);
    }
    markChanged();
    invalidate();
}

// The text is translated before the path is put in, so the lookup sees the fixed wording. The
// refresh then returns the dialog's file field to the filename the gauge still holds.
void BitmapGauge::reportImageError(const wchar_t* format, const ulvo::String& path)
{
    ulvo::gui::wx::msgbox::AppMessageBox(ulvo::String(ulvo::translate(ulvo::String(format))).arg(path),
                                         wxOK | wxICON_ERROR);
    refreshConfigDialog();
}

void BitmapGauge::setBackgroundColour(const ulvo::gui::wx::SmartColour& colour)
{
    // Passing the field itself skips the copy but still repaints and marks the change.
    if (&colour != &m_backgroundColour)
        m_backgroundColour = colour;
    invalidate();
    markChanged();
}

void BitmapGauge::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    markChanged();
}

void BitmapGauge::setFixedAspect(bool fixedAspect)
{
    if (fixedAspect == m_fixedAspect)
        return;
    m_fixedAspect = fixedAspect;
    markChanged();
}

void BitmapGauge::setAlignment(std::uint8_t alignment)
{
    // Picking the value already set does not mark the project as modified.
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    markChanged();
}

void BitmapGauge::setHorizontalAlignment(Alignment::Value value)
{
    setAlignment(Alignment::withHorizontal(m_alignment, value));
}

void BitmapGauge::setVerticalAlignment(Alignment::Value value)
{
    setAlignment(Alignment::withVertical(m_alignment, value));
}

void BitmapGauge::markChanged()
{
    // The base change hook: the project is modified and the gauge repaints.
    Gauge::onColourChanged();
}

} // namespace ryn
