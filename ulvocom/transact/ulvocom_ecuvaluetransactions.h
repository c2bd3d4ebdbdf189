#pragma once
// The transactions on single values and on the ECU's data blobs.
#include "ulvocom_ecufiletransactions.h"
#include "ulvocom_ort.h"
#include "ulvocom_var.h"

#include <memory>
#include <vector>

namespace ulvocom
{

class EcuObject;
using ByteBufferPtr = std::shared_ptr<std::vector<std::uint8_t>>;

class EcuWriteValues : public EcuUnsupportedTransaction
{
public:
    EcuWriteValues(EcuObject* item, const std::vector<Var>& values, int count, int kind, int mode);

private:
    EcuObject* m_item;
    std::vector<Var> m_values;
    int m_kind;
    int m_mode;
};

class EcuWriteBlob : public EcuUnsupportedTransaction
{
public:
    EcuWriteBlob(const Ort::Blob& blob, const ByteBufferPtr& data);

private:
    Ort::Blob m_blob;
    ByteBufferPtr m_data;
};

class EcuReadBlob : public EcuUnsupportedTransaction
{
public:
    EcuReadBlob(const Ort::Blob& blob, const ByteBufferPtr& data);

private:
    Ort::Blob m_blob;
    ByteBufferPtr m_data;
};

} // namespace ulvocom
