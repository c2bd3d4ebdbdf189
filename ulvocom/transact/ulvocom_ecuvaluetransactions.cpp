#include "ulvocom_ecuvaluetransactions.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

EcuWriteValues::EcuWriteValues(EcuObject* item, const std::vector<Var>& values, int count, int kind, int mode)
    : EcuUnsupportedTransaction(ulvo::translate(count == 1 ? "Write Value" : "Write Values")), m_item(item),
      m_values(values.begin(), values.begin() + std::min<std::ptrdiff_t>(std::max(count, 0), values.size())),
      m_kind(kind), m_mode(mode)
{
}

EcuWriteBlob::EcuWriteBlob(const Ort::Blob& blob, const ByteBufferPtr& data)
    : EcuUnsupportedTransaction(ulvo::translate("Write Data (%0)").arg(blob.name)), m_blob(blob), m_data(data)
{
}

EcuReadBlob::EcuReadBlob(const Ort::Blob& blob, const ByteBufferPtr& data)
    : EcuUnsupportedTransaction(ulvo::translate("Read Data (%0)").arg(blob.name)), m_blob(blob), m_data(data)
{
}

} // namespace ulvocom
