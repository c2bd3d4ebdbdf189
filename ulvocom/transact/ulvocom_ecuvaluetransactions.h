#pragma once
// The transactions on single values, one memory reference, the ECU's data blobs and the GPS
// beacon start line.
#include "ulvocom_ecutransaction.h"
#include "ulvocom_gpsbeaconstartline.h"
#include "ulvocom_ort.h"
#include "ulvocom_var.h"

#include <deque>
#include <memory>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

class BlobFileStream;
class EcuObject;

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

// One named blob of the definition moved in a single request once the calibration is in step.
class EcuBlobTransfer : public EcuTransaction
{
protected:
    EcuBlobTransfer(const ulvo::String& title, const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> stream,
                    int connectReason, bool reading);

    bool start() override;
    // The transfer's code in, the transaction's out: a good transfer may still fail here.
    virtual EcuError afterTransfer(EcuError code) { return code; }

private:
    void transfer();
    void onTransferred(EcuError code);

    Ort::Blob m_blob;
    std::shared_ptr<ulvo::TStream> m_stream;
    int m_connectReason;
    bool m_reading;
};

class EcuWriteBlob : public EcuBlobTransfer
{
public:
    static constexpr int kConnectReason = 5;

    EcuWriteBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> source);
};

class EcuReadBlob : public EcuBlobTransfer
{
public:
    static constexpr int kConnectReason = 6;
    static constexpr EcuError kFileNotWritten = 13;

    EcuReadBlob(const Ort::Blob& blob, std::shared_ptr<ulvo::TStream> sink);
    // The file appears under its name only when the whole blob was read into it.
    EcuReadBlob(const Ort::Blob& blob, std::shared_ptr<BlobFileStream> file);

protected:
    EcuError afterTransfer(EcuError code) override;

private:
    std::shared_ptr<BlobFileStream> m_file;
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
