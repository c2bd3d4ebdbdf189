#include "ulvocom_memoryitems.h"

namespace ulvocom
{

void EcuRegister::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<EcuRegister>(visitor, *this))
        EcuObject::accept(visitor);
}

void EcuLogBuffer::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<EcuLogBuffer>(visitor, *this))
        EcuObject::accept(visitor);
}

OrtItem* EcuLogBuffer::getDependency(int index, ICalibration* calibration) const
{
    return index == 0 ? OrtItem::getDependency(0, calibration) : nullptr;
}

void SecurityChar::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<SecurityChar>(visitor, *this))
        EcuObject::accept(visitor);
}

OrtItem* SecurityChar::getDependency(int index, ICalibration* calibration) const
{
    return index == 0 ? OrtItem::getDependency(0, calibration) : nullptr;
}

Security::Security(Ort* owner)
{
    for (std::uint32_t i = 0; i < kCharCount; ++i)
        m_chars[i].setName(ulvo::String(L"Security%1").arg(i));
    setOwner(owner);
}

void Security::setOwner(Ort* owner)
{
    for (SecurityChar& c : m_chars)
        c.setOwner(owner);
}

} // namespace ulvocom
