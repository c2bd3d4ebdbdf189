/*
 * Holds the tacho renderer's scale settings, style and background image, and passes changes on.
 * The setters and the style's property listener end in announceModified, which first calls
 * changed() and then marks the project modified; the colour and gradient observers stop at
 * changed(). The constructor hooks listener and observers to the style, the destructor unhooks
 * them. defineProperties lays the renderer's own values and the style's properties out in one
 * grid. An image is read from disk when a path is picked, and taken from the project's store when
 * an archive is loaded.
 */
#include "gauges_tachorenderer.h"

#include "gauges_rendererowner.h"
#include "gauges_thresholdspropertypolicy.h"
#include "gauges_valuesource.h"

#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_imageheader.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_propertymodel.h"
#include "ulvo_stringarg.h"

#include <wx/bitmap.h>

namespace ryn
{

namespace
{

// Attaching and detaching walk the same two tables, so an entry added here is both registered and
// removed again.
constexpr TachoColour kObservedColours[] = {
    TachoColour::Background, TachoColour::Armature,   TachoColour::ArmatureGlow, TachoColour::Label,
    TachoColour::Tick,       TachoColour::InnerLabel, TachoColour::ValueText,    TachoColour::Gloss,
};
constexpr TachoGradient kObservedGradients[] = {
    TachoGradient::Face,  TachoGradient::ArmatureBase, TachoGradient::ArmatureBaseBevel,
    TachoGradient::Bezel, TachoGradient::BezelInner,
};

ulvo::String translated(const char* text)
{
    return ulvo::translate(ulvo::String(text));
}

ulvo::RealPropertyPolicy ownRealPolicy(double defaultValue)
{
    ulvo::RealPropertyPolicy policy;
    policy.defaultValue = defaultValue;
    return policy;
}

template<class R, class A>
ulvo::RCPtr<ulvo::Property> realProperty(TachoRenderer* renderer, const char* key, const char* label,
                                         const char* description, R (TachoRenderer::*getter)() const,
                                         void (TachoRenderer::*setter)(A), double defaultValue)
{
    return ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(ulvo::String(key), translated(label), translated(description)),
        renderer, getter, setter, ownRealPolicy(defaultValue));
}

} // namespace

// The members are built before the body runs, so the style and the listener both exist here. Every
// style property gets the same listener: whichever one is edited, the change ends in
// announceModified.
TachoRenderer::TachoRenderer(ValueSource* source)
    : m_source(source), m_style(UserSettings::instance().tachoStyleForRenderer())
{
    attachObservers();
    for (int i = 0; i < TachoStyle::kPropertyCount; ++i)
        m_style->propertyAt(i).addListener(&m_styleListener);
}

TachoRenderer::~TachoRenderer()
{
    detachObservers();
    // The grid may keep the style's properties after the renderer is gone.
    for (int i = 0; i < TachoStyle::kPropertyCount; ++i)
        m_style->propertyAt(i).removeListener(&m_styleListener);
}

void TachoRenderer::attachObservers()
{
    for (TachoColour colour : kObservedColours)
        m_style->colourMember(colour).addObserver(this);
    for (TachoGradient gradient : kObservedGradients)
        m_style->gradientMember(gradient).addObserver(this);
}

void TachoRenderer::detachObservers()
{
    for (TachoColour colour : kObservedColours)
        m_style->colourMember(colour).removeObserver(this);
    for (TachoGradient gradient : kObservedGradients)
        m_style->gradientMember(gradient).removeObserver(this);
}

void TachoRenderer::defineProperties(ulvo::PropertyModel& model)
{
    const auto add = [&](ulvo::RCPtr<ulvo::Property> property, ulvo::Property* category)
    { model.add(std::move(property), category); };
    // Hands out the style's own property, not a copy, so an edit in the grid changes the style
    // directly and reaches the listener set in the constructor. Flags, integers, reals and fonts
    // all index one property list, so their enum values must not overlap.
    const auto styleProperty = [&](auto which) -> ulvo::RCPtr<ulvo::Property>
    { return ulvo::RCPtr<ulvo::Property>(&m_style->propertyAt(static_cast<int>(which))); };

    add(styleProperty(TachoFlag::ShowValue), nullptr);
    // Minimum and maximum both default to 0, which valueRange takes as no range set here: the dial
    // then uses the source's range.
    add(realProperty(this, "minimum", "Minimum", "Minimum value.", &TachoRenderer::minimum,
                     &TachoRenderer::setMinimum, 0.0),
        nullptr);
    add(realProperty(this, "maximum", "Maximum", "Maximum value.", &TachoRenderer::maximum,
                     &TachoRenderer::setMaximum, 0.0),
        nullptr);
    add(realProperty(this, "multiplier", "Multiplier",
                     "Values are multipled by the given value before display. RPM would typically be "
                     "multiplied by 0.001 for a x1000 tacho.",
                     &TachoRenderer::multiplier, &TachoRenderer::setMultiplier, 1.0),
        nullptr);
    add(ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(L"threshold_markers", translated("Threshold Markers"),
                                          translated("Colored threshold ranges around the dial.")),
            this, &TachoRenderer::thresholds, &TachoRenderer::setThresholds,
            GaugeThresholdsPropertyPolicy(ulvo::kStoredWhenNotDefault, 0, L"{values}")),
        nullptr);
    add(styleProperty(TachoInteger::MajorTicks), nullptr);
    add(styleProperty(TachoInteger::MinorTicks), nullptr);

    ulvo::Property* label = model.category("label", translated("Label"));
    for (auto font : {TachoFont::Label, TachoFont::Inner, TachoFont::Value})
        add(styleProperty(font), label);
    add(styleProperty(TachoFlag::ScaleFont), label);
    for (auto size : {TachoReal::FontSize, TachoReal::InnerFontSize, TachoReal::ValueFontSize})
        add(styleProperty(size), label);
    add(styleProperty(TachoInteger::TickDecimalPlaces), label);
    add(styleProperty(TachoInteger::ValueDecimalPlaces), label);
    ulvo::PropertyPolicyWithDefault<ulvo::String, ulvo::StringPropertyPolicy> text;
    add(ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(
                L"inner_label", translated("Inner Label"),
                translated("Label in the center of the tacho.  Leave blank for default display.")),
            this, &TachoRenderer::innerLabel, &TachoRenderer::setInnerLabel, text),
        label);

    add(styleProperty(TachoFlag::ShowOverlay), model.category("data", translated("Data")));

    // The style's own grid lists its Style category in the order this one has.
    ulvo::RCPtr<ulvo::PropertyModel> styleGrid(new ulvo::PropertyModel);
    // The style fills a temporary model, and the children of its Style category are then added
    // here in the same order. The temporary model goes at the end of the function; the counted
    // pointers keep the properties alive in the caller's model.
    m_style->defineProperties(*styleGrid);
    ulvo::Property* style = model.category("style", translated("Style"));
    ulvo::Property* styleCategory = styleGrid->category("style", translated("Style"));
    for (const auto& node : styleGrid->root()->findCategoryNode(styleCategory)->children())
        add(ulvo::RCPtr<ulvo::Property>(node->property()), style);
}

// The value is not compared with the maximum. A reversed scale such as 8 to 0 is allowed, and
// valueToAngle clamps between the smaller and the larger end.
void TachoRenderer::setMinimum(double value)
{
    if (value == m_minimum)
        return;
    m_minimum = value;
    announceModified();
}

void TachoRenderer::setMaximum(double value)
{
    if (value == m_maximum)
        return;
    m_maximum = value;
    announceModified();
}

// A multiplier of 0 makes both multiplied ends 0, so the dial loses its ticks and labels; the
// needle still moves, because valueToAngle works with unmultiplied values.
void TachoRenderer::setMultiplier(double value)
{
    m_multiplier = value;
    announceModified();
}

void TachoRenderer::setInnerLabel(const ulvo::String& text)
{
    m_innerLabel = text;
    announceModified();
}

void TachoRenderer::setThresholds(const GaugeThresholds& thresholds)
{
    if (thresholds == m_thresholds)
        return;
    m_thresholds.bands = thresholds.bands;
    m_thresholds.oorLow = thresholds.oorLow;
    m_thresholds.oorHigh = thresholds.oorHigh;
    m_thresholds.invalid = thresholds.invalid;
    announceModified();
}

// Whatever changed() reaches may destroy this renderer, so the guarded pointer is tested before
// going on. Callers make this their last step and touch no member after it.
void TachoRenderer::announceModified()
{
    const ulvo::GuardedPtr<TachoRenderer> self(this);
    changed();
    if (self)
    {
        if (AppMainFrameServices* frame = AppMainFrameServices::instance())
            frame->setModified(true);
    }
}

void TachoRenderer::onStyleChanged()
{
    announceModified();
}

// Asks for a repaint without marking the project modified, unlike onStyleChanged.
void TachoRenderer::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    changed();
}

void TachoRenderer::gradientChanged(ulvo::gui::wx::IGradientSource*)
{
    changed();
}

// Null without an owner. loadBackgroundImage then takes the path as given, and a loaded archive
// gets its image name but no picture.
AppProject* TachoRenderer::project() const
{
    return m_owner ? m_owner->rendererProject() : nullptr;
}

// Clearing first leaves the text empty when there is no source, and drawInnerLabel then draws
// nothing.
void TachoRenderer::defaultLabel(ulvo::String& out) const
{
    out.clear();
    if (m_source)
        m_source->getDefaultLabel(out);
}

bool TachoRenderer::isSourceActive() const
{
    return m_source && m_source->isActive();
}

void TachoRenderer::loadBackgroundImage(const ulvo::String& path)
{
    if (path.empty())
    {
        setBackgroundImage(nullptr);
        m_imageName.clear();
        announceModified();
        return;
    }
    AppProject* owningProject = project();
    const ulvo::String resolved = owningProject ? owningProject->resolveProjectRelative(path) : path;
    if (!ulvo::fs::exists(resolved))
    {
        reportImageError(L"Image file does not exist: \"%1\"", resolved);
    }
    else if (const wxImage image = ulvo::checkedImageFromFile(resolved); image.IsOk())
    {
        auto bitmap = std::make_shared<wxBitmap>(image);
        // setBackgroundImage clears the name, so the name is stored after it. The project receives
        // the bitmap as loaded; if that has a mask, the renderer goes on with its own alpha copy.
        setBackgroundImage(bitmap);
        m_imageName = resolved;
        if (owningProject)
            owningProject->registerImage(resolved, bitmap);
    }
    else
    {
        reportImageError(L"Failed to load image \"%1\"", resolved);
    }
    announceModified();
}

void TachoRenderer::reportImageError(const wchar_t* format, const ulvo::String& path)
{
    // The text is translated while it still holds %1, and the path goes in afterwards; the other
    // way round each path would make a different text to look up.
    const ulvo::String message = ulvo::String(ulvo::translate(ulvo::String(format))).arg(path);
    ulvo::gui::wx::msgbox::AppMessageBox(message, wxOK | wxICON_ERROR);
    if (m_owner)
        m_owner->refreshRendererDialog();
}

void TachoRenderer::setBackgroundImage(std::shared_ptr<wxBitmap> image)
{
    m_imageName.clear();
    m_image = std::move(image);
    // Dropping the scaled copy frees the old picture at once and makes updateScaledImage build a
    // new one at the next pass. The alpha step comes last because it may replace m_image.
    m_scaledFrom.reset();
    m_scaled = wxImage();
    m_scaledPixels.clear();
    ensureImageAlpha();
}

void TachoRenderer::ensureImageAlpha()
{
    // Nothing to do without a valid image, with 32 bits per pixel, or without a mask. Otherwise
    // InitAlpha turns the mask into alpha, which is what updateScaledImage reads; masked pixels
    // would be drawn opaque without it. The result is a new bitmap, as the old one may be shared
    // with the project.
    if (!m_image || !m_image->IsOk() || m_image->GetDepth() == 32 || !m_image->GetMask())
        return;
    wxImage image = m_image->ConvertToImage();
    image.InitAlpha();
    m_image = std::make_shared<wxBitmap>(image);
}

void TachoRenderer::serializeBackgroundImage(ulvo::Archive& archive)
{
    archive.serializeNamedText(L"bg_img_filename", m_imageName);
    if (!archive.isLoading())
        return;
    // The name is copied because setBackgroundImage clears it. It is put back even when the
    // project has no such image, so the next save still writes it.
    const ulvo::String name = m_imageName;
    AppProject* owningProject = project();
    setBackgroundImage(!name.empty() && owningProject ? owningProject->findImage(name) : nullptr);
    m_imageName = name;
}

} // namespace ryn
