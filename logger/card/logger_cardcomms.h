#pragma once
// What the card loggers' links share: one operation recorded with its argument and run on the
// worker as file steps on the card's drive, every failure of a step turned into the operation's
// result, and the setup generated from a setup file through the logger kind's exporter.
#include "logger_loggercomms.h"

#include "ulvo_string.h"

#include <cstdint>
#include <functional>

namespace ryn
{

class ProtectedSession;

class CardComms : public LoggerComms
{
public:
    // The worker's family name and the two refusals of start().
    struct Texts
    {
        const wchar_t* family;
        const wchar_t* noDrive;
        const wchar_t* noOperation;
    };

    ~CardComms() override;

    // Throws the kind's texts without a drive or without a request.
    void start() override;

    const ulvo::String& driveRoot() const noexcept { return driveRoot_; }

protected:
    CardComms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory, const Texts& texts);

    void selectDrive(const ulvo::String& root);
    bool record(std::int32_t operation, const ulvo::String& argument);
    // The steps of the recorded operation on a drive that is there.
    virtual void work() = 0;
    // The operation writes the file its argument names, which goes unless it succeeded.
    virtual bool writesArgument() const = 0;
    void run() override;

    // The reader's lines and progress reach the link's signals.
    template<class Reader>
    void forwardReader(Reader& reader)
    {
        reader.progressSignal.connect([this](double fraction) { setProgress(fraction); });
        reader.messageSignal.connect([this](const ulvo::String& text) { log(text); });
    }
    void postProcessed(bool processed);
    // Reads the setup file the argument names and writes it through `exportSetup`, which answers
    // the exporter's status; false, logged, when it failed.
    bool generateSetup(const std::function<int(ProtectedSession&)>& exportSetup);

    LoggerResult::Code result_ = LoggerResult::Success;
    std::int32_t operation_ = 0;
    ulvo::String argument_;

private:
    Texts texts_;
    ulvo::String driveRoot_;
};

} // namespace ryn
