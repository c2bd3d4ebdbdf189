/*
 * Generates a drive folder for a test, binds a link to it and runs single requests to their end on
 * the event loop. makeDrive has to come before bind, which reads the drive's path, and bind before
 * run. The signal handlers write into the shared outcome, which run clears first and returns by
 * reference, so a result lasts only until the next run.
 */
#pragma once
// A logger drive laid out by make_drive.py in a private folder, a link bound to it, and what the
// link's signals delivered for one operation.
#include "logger_kpdcomms.h"
#include "logger_rk3comms.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"
#include "scratch_folder.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drivetest
{

inline std::unique_ptr<ryn::MassStorageLoggerComms> makeComms(const std::string& model)
{
    if (model == "rk3")
        return std::make_unique<ryn::RK3Comms>();
    if (model == "vorex3")
        return std::make_unique<ryn::VOREX3Comms>();
    if (model == "kpd")
        return std::make_unique<ryn::KpdMassStorageLoggerComms>();
    // Every name not matched above gets the Orin link, not just "orin".
    return std::make_unique<ryn::OrinMassStorageLoggerComms>();
}

inline ulvo::String text(const std::string& s)
{
    return ulvo::fromUtf8(s.c_str());
}

struct Outcome
{
    // Stays -1 until a result arrives; run waits for a value of 0 or more.
    int code = -1;
    std::string status;
    std::vector<std::string> logs;

    bool logged(const std::string& line) const
    {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
};

// Records one link's deliveries; the link may be replaced, as fault tests use their own.
class DriveTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // A new drive, in a new folder, for the model.
    bool makeDrive(const std::string& model, std::initializer_list<std::string> options = {})
    {
        // The old link is destroyed before the folder it was bound to is replaced.
        comms.reset();
        drive = std::make_unique<ulvo::testing::FixtureFolder>();
        return drive->generate(model, options, "logger/make_drive.py");
    }

    void bind(std::unique_ptr<ryn::MassStorageLoggerComms> made)
    {
        comms = std::move(made);
        comms->setDrive(root());
        comms->messageSignal.connect([this](const ulvo::String& status, ulvo::logging::Level)
                                     { outcome.status = ulvo::toUtf8(status); });
        comms->logSignal.connect([this](const ulvo::String& line, ulvo::logging::Level)
                                 { outcome.logs.push_back(ulvo::toUtf8(line)); });
        comms->resultSignal.connect([this](const ryn::LoggerResult& result)
                                    { outcome.code = result.code(); });
    }

    // Records the request, runs it and waits for its result.
    const Outcome& run(const std::function<bool(ryn::MassStorageLoggerComms&)>& request)
    {
        // Cleared before the request is made: a code left from an earlier run would end the wait
        // below at once, and lines logged by the request itself must be kept.
        outcome = Outcome();
        EXPECT_TRUE(request(*comms));
        comms->start();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
        // Runs what is still posted to the GUI queue when the result is seen, so that its effects
        // are in outcome before the caller checks it.
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        return outcome;
    }

    ulvo::String root() const { return text(drive->path("")); }
    std::string onDrive(const std::string& name) const { return drive->path(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(drive->path(name)); }
    std::vector<std::uint8_t> bytes(const std::string& name) const { return drive->bytes(name); }
    std::vector<std::string> driveFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(drive->path("")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before comms because members are destroyed in reverse order: the folder has to
    // outlive the link bound to it.
    std::unique_ptr<ulvo::testing::FixtureFolder> drive;
    ulvo::testing::ScratchFolder out;
    std::unique_ptr<ryn::MassStorageLoggerComms> comms;
    Outcome outcome;
};

} // namespace drivetest
