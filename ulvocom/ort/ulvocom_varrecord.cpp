#include "ulvocom_varrecord.h"

#include "ulvocom_ortarchive.h"
#include "ulvocom_var.h"
#include "ulvocom_var_convert.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

void Var::serializeRecord(OrtArchive& archive)
{
    archive.ioVar(*this);
}

void Var::serializeRecordDouble(OrtArchive& archive)
{
    double value = toDouble();
    archive.io(value);
    if (archive.isLoading())
        *this = fromDouble(value);
}

void Var::serializeRecordInt32(OrtArchive& archive)
{
    std::int32_t value = isReal() ? detail::trunc32(toDouble()) : static_cast<std::int32_t>(m_payload);
    archive.io(value);
    if (archive.isLoading())
        *this = fromSigned(value, kI32);
}

void serializeRecordMask32(OrtArchive& archive, std::uint64_t& mask)
{
    std::uint32_t low = static_cast<std::uint32_t>(mask);
    if (archive.isSaving() && (archive.flags() & OrtArchive::kWriteOnClose) != 0 && mask > 0xFFFFFFFFull)
        archive.emitWarning(ulvo::translate("bitmask value is to large to be stored in archive"));
    archive.io(low);
    if (archive.isLoading())
        mask = low;
}

} // namespace ulvocom
