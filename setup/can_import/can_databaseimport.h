#pragma once
// The CAN database import into a KVT setup: for each selected frame the four CAN input words and
// the raw word outputs its signals need, then a standard output or a maths channel per signal.
// The setup is saved to a backup first and restored from it when the import does not finish.
#include "can_importname.h"
#include "can_signalfields.h"
#include "can_signalscript.h"

#include "sdb_database.h"
#include "vmf_loggersetupkvt.h"

#include <array>
#include <cstdint>

namespace ryn
{

// What the import asks and tells the user; the dialogs answer through message boxes.
class ICanImportQuestions
{
public:
    virtual ~ICanImportQuestions() = default;
    // Whether the signals that fit one word become standard outputs (see standardOutputsQuestion).
    virtual bool askStandardOutputs(std::size_t oneWord, std::size_t importable) = 0;
    virtual A2LImport::NameConflictReply askNameConflict(const ulvo::String& existingName,
                                                         const ulvo::String& newName) = 0;
    virtual void showWarning(const ulvo::String& text) = 0;
};

// "%0 W%1", prefixed "CAN%0 " for a port of 0 or more; never translated.
ulvo::String canWordName(const std::string& frameName, std::size_t word, int port);
// The question of the standard-output prompt; %1 is the program's display name.
ulvo::String standardOutputsQuestion(std::size_t oneWord, std::size_t importable,
                                     const ulvo::String& program);

struct CanImportOptions
{
    bool asOutputs = false;
    // 0 for the first CAN port, 1 for the second, -1 for none in particular.
    int port = -1;
};

class CanDatabaseKvtImport
{
public:
    CanDatabaseKvtImport(LoggerSetupKvt& setup, const sdb::Database& database,
                         const CanImportOptions& options, A2LImport::NameConflictQuestion question);

    // Throws ulvo::OperationAbortedException when the user cancels a name conflict.
    bool apply();

private:
    LoggerSetupKvt& m_setup;
    const sdb::Database& m_database;
    CanImportOptions m_options;
    A2LImport::NameConflictResolver m_resolver;
};

class CanFrameKvtImport
{
public:
    CanFrameKvtImport(LoggerSetupKvt& setup, const sdb::Frame& frame, const CanImportOptions& options,
                      A2LImport::NameConflictResolver& resolver);

    // False when no selected signal uses a word of the frame.
    bool collectUsedWords();
    // False when the frame has no block of inputs and the logger has no room for another identifier.
    bool acquireInputs();
    void prepareInputs();
    void addRawWordOutput(std::size_t word, const ulvo::String& wordName);
    void addStandardOutput(const sdb::Signal& signal);
    void writeCanSpec(const sdb::Signal& signal);

private:
    bool hasRoomForNewInputs() const;
    LogChannelInfo::Ptr outputFor(const ulvo::String& name, const LogChannelInfo::Ptr& source);
    ulvo::RCPtr<LogSensorInfo> sensorFor(const ulvo::String& name, bool& made);
    void addEnumeratedOutput(const sdb::Signal& signal, const LogChannelInfo::Ptr& maths);

    LoggerSetupKvt& m_setup;
    const sdb::Frame& m_frame;
    const CanImportOptions& m_options;
    A2LImport::NameConflictResolver& m_resolver;
    std::uint32_t m_id;
    LoggerSetupKvt::Inputs m_inputs;
    std::array<LogChannelInfo::Ptr, 4> m_rawOutputs;
    CanWordUsage m_used;
    bool m_created = false;
};

// Imports the selected signals; true when the dialog may close (done, or nothing selected), false
// after a cancel or a failure, with the setup as it was before.
bool importCanDatabase(LoggerSetupKvt& setup, const sdb::Database& database, ICanImportQuestions& questions,
                       int port);

} // namespace ryn
