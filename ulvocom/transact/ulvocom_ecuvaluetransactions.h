#pragma once
// The transactions on single values, one memory reference, the ECU's data blobs and the GPS
// beacon start line.
#include "ulvocom_ecufiletransactions.h"
#include "ulvocom_ort.h"
#include "ulvocom_var.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace ulvocom
{

class EcuObject;
using ByteBufferPtr = std::shared_ptr<std::vector<std::uint8_t>>;

// Writes queued values to one item, one request each; the first failure ends it.
class EcuWriteValues : public EcuTransaction
{
public:
    EcuWriteValues(EcuObject* item, const std::vector<Var>& values, int count, std::uint8_t flagByte,
                   int mode);

protected:
    bool start() override;

private:
    void writeNext();

    EcuObject* m_item;
    std::deque<Var> m_pending;
    std::uint8_t m_flagByte;
    int m_mode;
};

// The bytes read reach the caller through its operation signal.
class EcuReadData : public EcuTransaction
{
public:
    explicit EcuReadData(const EcuDataRef& ref);

protected:
    bool start() override;

private:
    EcuDataRef m_ref;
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

// Carried to the protocol layer as it is.
struct GpsBeaconStartLine
{
    std::array<std::uint8_t, 16> first{};
    std::array<std::uint8_t, 16> second{};
    std::array<std::uint8_t, 8> third{};
};

class EcuProgramGpsBeaconStartLine : public EcuTransaction
{
public:
    static constexpr std::uint16_t kOperationKind = 38;

    explicit EcuProgramGpsBeaconStartLine(const GpsBeaconStartLine& startLine);

protected:
    bool start() override;

private:
    bool send();

    GpsBeaconStartLine m_startLine;
};

} // namespace ulvocom
