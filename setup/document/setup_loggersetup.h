#pragma once
// What every in-memory logger setup answers, whatever its storage generation.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ryn
{

class LoggerSetupAudit;
class SetupAclInterface;

class LoggerSetup : public ulvo::GuardedObject
{
public:
    // Opens a KVT setup file; the start-up code installs it (that generation lives above here).
    using KvtOpener = std::function<std::unique_ptr<LoggerSetup>(const ulvo::String& path)>;

    ~LoggerSetup() override = default;

    // A schema-based setup when the document's root holds a logger item, else a KVT one. Throws
    // ulvo::Exception "Failed to load file %0" with nothing of the storage library's reason.
    static std::unique_ptr<LoggerSetup> open(const ulvo::String& path);
    static void setKvtOpener(KvtOpener opener);

    // Null when the setup has no document.
    virtual SetupAclInterface* accessControl() const = 0;
    // Empty when the setup was never loaded or saved.
    virtual ulvo::String fileName() const = 0;
    // 33 for a schema-based setup; any other value is a KVT logger type code.
    virtual std::uint16_t loggerType() const = 0;
    virtual ulvo::String displayName() const = 0;
    // False on failure; the caller says so. `save` remembers the path, `saveCopy` does not.
    virtual bool save(const ulvo::String& path) = 0;
    virtual bool saveCopy(const ulvo::String& path) = 0;
    virtual ulvo::String notes() const = 0;
    virtual void setNotes(const ulvo::String& text) = 0;
    virtual ulvo::String notesXml() const = 0;
    virtual void setNotesXml(const ulvo::String& text) = 0;
    // Whether the document carries an access list; the next save writes the protected form then.
    virtual bool syncProtection() = 0;
    // Same content, no file name.
    virtual std::unique_ptr<LoggerSetup> clone() const = 0;
    // Bytes per second; 0 when unknown, so test it before dividing by it.
    virtual double loggingDataRate() const = 0;
    // Bytes; 0 when unknown.
    virtual std::uint32_t loggingMemorySize() const = 0;
    // Observers freeze until the matching end; pairs nest.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    // Equal tokens mean nothing changed in between; 0 without an undo history.
    virtual std::uintptr_t undoRevision() const = 0;
    // One interactive adjustment becomes one undo step.
    virtual void beginAdjust() = 0;
    virtual void endAdjust() = 0;
    // The file-type code of the setup's storage document.
    virtual std::uint32_t fileTypeCode() const = 0;
    // Adds the setup's items and references; false when it added nothing.
    virtual bool audit(LoggerSetupAudit& report) = 0;

    bool isProtected() const;
};

} // namespace ryn
