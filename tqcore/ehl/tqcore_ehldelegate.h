#pragma once
// What the engine history log window needs of the application: the ECU side of a log (download,
// write), its error reporting, and the connected ECU's calibration.
#include "ulvocom_calibration.h"

#include "ulvo_guarded.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <optional>

class wxWindow;

namespace tqcore
{

class EngineHistoryLog;
class EngineHistoryLogDialog;

class EngineHistoryLogDelegate : public ulvo::RCObject
{
public:
    ~EngineHistoryLogDelegate() override;

    // Starts reading the ECU's log; the dialog shows it when it arrives.
    virtual void downloadLog() = 0;
    virtual void writeLog(EngineHistoryLog& log, wxWindow* parent) = 0;
    virtual void showError(const ulvo::String& message) = 0;
    virtual ulvocom::CalibrationPtr currentCalibration() = 0;

    // The dialog served; null once it is gone.
    void setDialog(EngineHistoryLogDialog* dialog);
    EngineHistoryLogDialog* dialog() const;

private:
    ulvo::GuardedPtr<EngineHistoryLogDialog> dialog_;
};

// The ECU operations a log needs. Each reports its end once, on the GUI thread, unless it
// answers false because it could not start (it has then told the user why).
class IEhlEcuLink
{
public:
    using Done = std::function<void(bool succeeded)>;

    virtual bool downloadEngineHistoryLog(const ulvo::String& path, Done done) = 0;
    virtual bool writeEngineHistoryLog(const ulvo::String& path, std::uint16_t passCode, Done done) = 0;
    virtual ulvocom::CalibrationPtr connectedCalibration() = 0;

protected:
    ~IEhlEcuLink() = default;
};

// A delegate over an ECU link: downloads into a private temporary file, writes from a saved copy
// of the log with the pass code the user gives.
class EhlEcuDelegate : public EngineHistoryLogDelegate, public ulvo::GuardedObject
{
public:
    explicit EhlEcuDelegate(IEhlEcuLink& link);

    void downloadLog() override;
    void writeLog(EngineHistoryLog& log, wxWindow* parent) override;
    void showError(const ulvo::String& message) override;
    ulvocom::CalibrationPtr currentCalibration() override { return link_.connectedCalibration(); }

    const ulvo::String& downloadedFile() const { return downloadedFile_; }
    // Decimal 0-65535, else nothing.
    static std::optional<std::uint16_t> parsePassCode(const ulvo::String& text);

protected:
    // Empty when the user cancelled.
    virtual ulvo::String askPassCode(wxWindow* parent);

private:
    void onDownloaded(bool succeeded, const ulvo::String& path);
    void onWritten(bool succeeded, const ulvo::String& path);

    IEhlEcuLink& link_;
    ulvo::String downloadedFile_;
};

} // namespace tqcore
