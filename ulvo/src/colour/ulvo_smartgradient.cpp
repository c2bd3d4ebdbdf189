#include "ulvo_smartgradient.h"

#include "ulvo_archive.h"
#include "ulvo_gradientgroups.h"
#include "ulvo_stringarg.h"

namespace ulvo::gui::wx
{

SmartGradient::SmartGradient()
    : m_gradient(invalidGradientSource()->gradient()), m_source(invalidGradientSource()),
      m_defaultGradient(m_gradient), m_defaultSource(m_source)
{
    attach(m_source);
}

SmartGradient::SmartGradient(IGradientSource* source) : SmartGradient()
{
    if (!source)
        return;
    setSource(source);
    makeCurrentDefault();
}

SmartGradient::SmartGradient(const Gradient& gradient) : m_gradient(gradient), m_defaultGradient(gradient) {}

SmartGradient::SmartGradient(const SmartGradient& other)
    : m_gradient(other.m_gradient), m_source(other.m_source), m_defaultGradient(other.m_defaultGradient),
      m_defaultSource(other.m_defaultSource)
{
    attach(m_source);
    if (m_defaultSource != m_source)
        attach(m_defaultSource);
}

SmartGradient::~SmartGradient()
{
    releaseObservers(m_source);
    if (m_defaultSource != m_source)
        detach(m_defaultSource);
    detach(m_source);
}

SmartGradient& SmartGradient::operator=(const SmartGradient& other)
{
    if (this == &other)
        return *this;
    setSource(other.m_source);
    take(other.m_gradient);
    return *this;
}

bool SmartGradient::operator==(const SmartGradient& other) const
{
    if (m_source)
        return m_source == other.m_source;
    return !other.m_source && m_gradient == other.m_gradient;
}

void SmartGradient::sourceName(String& name) const
{
    if (m_source)
        m_source->sourceName(name);
    else
        name = translate("{Gradient}");
}

void SmartGradient::referenceText(String& text) const
{
    if (m_source)
        m_source->referenceText(text);
    else
        text.clear();
}

bool SmartGradient::refersTo(const IGradientSource* other) const
{
    return other == this || (m_source && m_source->refersTo(other));
}

void SmartGradient::gradientChanged(IGradientSource* source)
{
    if (source == m_source)
        take(source->gradient());
}

void SmartGradient::sourceDestroyed(IGradientSource* source, IGradientSource* replacement)
{
    try
    {
        if (source == m_source)
            setSource(replacement);
    }
    catch (const CircularReferenceError&)
    {
        setSource(nullptr);
    }
    if (source == m_defaultSource)
        setDefaultSource(replacement == this ? nullptr : replacement);
}

void SmartGradient::setSource(IGradientSource* source)
{
    if (source == m_source)
        return;
    if (source && source->refersTo(this))
        throw CircularReferenceError(translate("SmartGradient: Circular reference detected."));
    IGradientSource* const previous = m_source;
    m_source = source;
    if (source && source != m_defaultSource)
        attach(source);
    if (previous && previous != m_defaultSource)
        detach(previous);
    if (source)
        take(source->gradient());
}

void SmartGradient::setDefaultSource(IGradientSource* source)
{
    IGradientSource* const previous = m_defaultSource;
    if (previous == source)
        return;
    m_defaultSource = source;
    if (source && source != m_source)
        attach(source);
    if (previous && previous != m_source)
        detach(previous);
    if (source)
        m_defaultGradient = source->gradient();
}

void SmartGradient::setGradient(const Gradient& gradient)
{
    IGradientSource* const previous = m_source;
    m_source = nullptr;
    if (previous && previous != m_defaultSource)
        detach(previous);
    take(gradient);
}

void SmartGradient::resetToDefault()
{
    if (m_source && m_source == m_defaultSource)
        return;
    IGradientSource* const previous = m_source;
    if (!m_defaultSource || m_defaultSource == invalidGradientSource())
    {
        m_source = nullptr;
        if (previous && previous != m_defaultSource)
            detach(previous);
        take(m_defaultGradient);
        return;
    }
    m_source = m_defaultSource;
    if (previous)
        detach(previous);
    take(m_source->gradient());
}

void SmartGradient::makeCurrentDefault()
{
    if (m_defaultSource != m_source)
    {
        IGradientSource* const previous = m_defaultSource;
        m_defaultSource = m_source;
        if (previous)
            detach(previous);
    }
    m_defaultGradient = m_gradient;
}

void SmartGradient::copyDefaultFrom(const SmartGradient& other)
{
    setDefaultSource(other.m_defaultSource);
    m_defaultGradient = other.m_defaultGradient;
}

bool SmartGradient::isDefault() const
{
    if (m_source || m_defaultSource)
        return m_source == m_defaultSource;
    return m_gradient == m_defaultGradient;
}

bool SmartGradient::parse(const String& text)
{
    const wxArrayString parts = wxSplit(text, L'/', 0);
    GradientGroup* const group = parts.size() >= 2 ? gradientGroup(findGradientGroup(parts[0])) : nullptr;
    const int index = group ? group->indexOfName(parts[1]) : -1;
    if (index < 0)
    {
        *this = SmartGradient();
        return false;
    }
    setSource(group->at(index));
    return true;
}

void SmartGradient::serialize(Archive& archive)
{
    String text;
    if (!archive.isLoading())
    {
        referenceText(text);
        if (!text.empty())
            archive.namedValue(L"value", text);
        else
            m_gradient.serialize(archive);
        return;
    }
    archive.namedValue(L"value", text);
    if (!text.empty())
    {
        SmartGradient parsed;
        if (parsed.parse(text))
            *this = parsed;
        return;
    }
    Gradient loaded;
    if (loaded.serialize(archive))
        setGradient(loaded);
}

void SmartGradient::attach(IGradientSource* source)
{
    if (source && source != this)
        source->addObserver(this);
}

void SmartGradient::detach(IGradientSource* source)
{
    if (source && source != this)
        source->removeObserver(this);
}

void SmartGradient::take(const Gradient& gradient)
{
    // The invalid colour is not part of equality, but it is still taken.
    const bool changed = !(gradient == m_gradient);
    m_gradient = gradient;
    if (changed)
        notifyChanged();
}

} // namespace ulvo::gui::wx
