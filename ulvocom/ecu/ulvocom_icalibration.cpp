#include "ulvocom_icalibration.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_ort.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_variant.h"

namespace ulvocom
{

ICalibration::~ICalibration()
{
    try
    {
        destroyed(this);
    }
    catch (...)
    {
        // A listener's failure must not escape a destructor.
    }
}

bool ICalibration::setValueForKey(const ulvo::String&, const ulvo::Variant&)
{
    throw ulvo::Exception(L"ICalibration::setValueForKey Not implemented");
}

ulvo::Variant ICalibration::valueForKey(const ulvo::String&, const ulvo::Variant&)
{
    throw ulvo::Exception(L"ICalibration::valueForKey Not implemented");
}

void ICalibration::clearValueForKey(const ulvo::String&)
{
    throw ulvo::Exception(L"ICalibration::clearValueForKey Not implemented");
}

Var ICalibration::readItemValue(const EcuObject& item, const Dimensions& cell, std::uint8_t* flag)
{
    const EcuDataRef ref = item.elementDataRef(cell, this);
    if (!ref.hasAddress())
        return {};
    return item.valueFromRaw(readRaw(ref, flag));
}

Var ICalibration::readObjectValue(const EcuObject& item, std::uint32_t index)
{
    return item.valueFromRaw(peekRaw(item.elementDataRef(Dimensions::single(index), this)));
}

bool ICalibration::writeByteVector(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                                   std::uint8_t flag)
{
    if (bytes.empty())
        return false;
    EcuDataRef sized = ref;
    sized.byteCount = ulvo::narrow_cast<std::uint32_t>(bytes.size());
    return writeBytes(sized, bytes, flag, 0);
}

bool ICalibration::writeItemValue(const EcuObject& item, const Var& value, const Dimensions& cell,
                                  std::uint8_t flag, std::uint32_t mode)
{
    const EcuDataRef ref = item.elementDataRef(cell, this);
    if (!ref.hasAddress())
        return false;
    Var written = value;
    if (m_valueHook)
    {
        bool handled = false;
        bool refused = false;
        const Var adjusted = m_valueHook->adjust(value, item, cell, handled, refused);
        if (handled && refused)
            return false;
        written = adjusted;
    }
    return writeRawMasked(ref, item.extractRaw(written), item.rawMask(), flag, mode);
}

void ICalibration::collectChange(const ChangeDetail& change)
{
    const Ort* ort = definition();
    collectChange(change, ort && ort->regionAt(change.ref.address, change.ref.page) != nullptr);
}

void ICalibration::collectChange(const ChangeDetail& change, bool inRegion)
{
    (inRegion ? m_pendingInside : m_pendingOutside).push_back(change);
    if (m_groupDepth == 0)
        emitPending();
}

void ICalibration::copyStateFrom(const ICalibration& other)
{
    m_changeCounter = other.m_changeCounter;
    m_revision = other.m_revision;
    m_callback = other.m_callback;
    m_valueHook = other.m_valueHook;
}

void ICalibration::closeChangeGroup()
{
    if (m_groupDepth > 0 && --m_groupDepth == 0)
        emitPending();
}

void ICalibration::reportTextChange()
{
    bumpChangeCounter();
    const Changes none;
    regionChanged(none);
    anyChanged(none);
}

void ICalibration::emitPending()
{
    if (!m_pendingInside.empty())
    {
        bumpChangeCounter();
        const Changes inside = std::exchange(m_pendingInside, {});
        regionChanged(inside);
        anyChanged(inside);
    }
    if (!m_pendingOutside.empty())
    {
        // Caches of items held outside the regions must go stale; the revision stays.
        ++m_changeCounter;
        const Changes outside = std::exchange(m_pendingOutside, {});
        outsideChanged(outside);
        anyChanged(outside);
    }
}

} // namespace ulvocom
