#pragma once
// The logger setup of the schema-based loggers: one setup file, the path it came from and the
// digest of the descriptor it was built from.
#include "setup_loggersetup.h"
#include "setup_setupfile.h"

#include "ulvo_string.h"

#include <memory>
#include <string>

namespace ulvo
{
class MacroCommand;
}

namespace ryn
{

namespace kps
{
class SchemaCache;
class SetupConversion;
} // namespace kps

class LoggerSetupKps : public LoggerSetup
{
public:
    // The process-wide schema cache unless another is given.
    LoggerSetupKps();
    explicit LoggerSetupKps(kps::SchemaCache& cache);
    ~LoggerSetupKps() override;

    // A new setup whose document holds a copy of the logger equipment item.
    static std::shared_ptr<LoggerSetupKps> fromItem(BL5_Item loggerItem);

    // False on a storage error; throws ulvo::Exception for a document newer than this program.
    bool load(const ulvo::String& path);
    // A base setup from a logger's descriptor; throws ulvo::Exception with the reason.
    void loadDescriptorImage(const std::uint8_t* bytes, std::size_t size);
    void loadDescriptorFile(const ulvo::String& path);
    // Runs the conversion over a copy of this setup; on success the converted setup replaces this
    // one's and has no file name yet. False leaves the setup unchanged.
    bool convert(kps::SetupConversion& conversion);
    // The container a logger loads, for "Save Binary".
    bool exportImage(const ulvo::String& path, kps::IssueList& issues);
    std::unique_ptr<kps::SetupFile> descriptorSetup() const;
    void applyDefaultProperties();

    kps::SetupFile* setupFile() const { return m_setupFile.get(); }
    // Empty when there is no setup file.
    BL5_Item loggerItem() const;
    const std::string& descriptorDigest() const { return m_descriptorDigest; }
    void setPath(const ulvo::String& path) { m_path = path; }

    SetupAclInterface* accessControl() const override;
    ulvo::String fileName() const override { return m_path; }
    std::uint16_t loggerType() const override;
    ulvo::String displayName() const override;
    bool save(const ulvo::String& path) override;
    bool saveCopy(const ulvo::String& path) override;
    ulvo::String notes() const override;
    void setNotes(const ulvo::String& text) override;
    ulvo::String notesXml() const override;
    void setNotesXml(const ulvo::String& text) override;
    bool syncProtection() override;
    std::unique_ptr<LoggerSetup> clone() const override;
    double loggingDataRate() const override { return 0.0; }
    std::uint32_t loggingMemorySize() const override { return 1; }
    void beginUpdate() override;
    void endUpdate() override;
    std::uintptr_t undoRevision() const override;
    void beginAdjust() override;
    void endAdjust() override;
    std::uint32_t fileTypeCode() const override;
    bool audit(LoggerSetupAudit& report) override;

private:
    void replaceSetupFile(std::unique_ptr<kps::SetupFile> file);
    void afterLoad();
    // Preparation runs before every save; its problems do not stop the user's document being saved.
    bool saveDocument(const ulvo::String& path);
    BL5_Item notesItem(bool create) const;
    void readDigest();

    kps::SchemaCache* m_schemaCache;
    std::unique_ptr<kps::SetupFile> m_setupFile;
    ulvo::String m_path;
    ulvo::MacroCommand* m_adjustMacro = nullptr;
    std::string m_descriptorDigest;
};

} // namespace ryn
