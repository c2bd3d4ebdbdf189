#pragma once
// The program's side of the engine history log window: errors in the program's message boxes and
// the ECU reached through the main frame's logger handling.
#include "tqcore_ehldelegate.h"

#include "ulvo_signal.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>

class AppMainFrame;
class wxWindow;

namespace ryn
{
class LoggerHandler;
class LoggerResult;
} // namespace ryn

// Engine history log transfers run as the frame's logger operations.
class HandlerEhlLink : public tqcore::IEhlEcuLink
{
public:
    explicit HandlerEhlLink(AppMainFrame& frame);

    bool downloadEngineHistoryLog(const ulvo::String& path, Done done) override;
    bool writeEngineHistoryLog(const ulvo::String& path, std::uint16_t passCode, Done done) override;
    ulvocom::CalibrationPtr connectedCalibration() override { return {}; }

private:
    using Start =
        std::function<bool(ryn::LoggerHandler&, const std::weak_ptr<ulvo::Signal<ryn::LoggerResult>>&)>;
    bool run(Done done, const Start& start);

    wxWeakRef<AppMainFrame> m_frame;
    // The handler holds only a weak reference: a window closed meanwhile hears nothing.
    std::shared_ptr<ulvo::Signal<ryn::LoggerResult>> m_result;
};

namespace shell_detail
{
// Made before the delegate, which keeps a reference to it.
struct EhlLinkHolder
{
    HandlerEhlLink link;
};
} // namespace shell_detail

class RynEhlDelegate : private shell_detail::EhlLinkHolder, public tqcore::EhlEcuDelegate
{
public:
    explicit RynEhlDelegate(AppMainFrame& frame);
};

// Makes the window for the main frame's command: downloading, or opening the file the user
// chooses; null when there is nothing to show.
wxWindow* openEngineHistoryLog(AppMainFrame& frame, bool download);
