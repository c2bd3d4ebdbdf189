#pragma once
// The logger setup of the schema-based loggers: one setup file and the path it came from.
#include "setup_loggersetup.h"
#include "setup_setupfile.h"

#include "ulvo_string.h"

#include <memory>

namespace ryn
{

class LoggerSetupKps : public LoggerSetup
{
public:
    LoggerSetupKps();
    ~LoggerSetupKps() override;

    // A new setup whose document holds a copy of the logger equipment item.
    static std::shared_ptr<LoggerSetupKps> fromItem(BL5_Item loggerItem);

    std::uint16_t loggerType() const override;

    kps::SetupFile* setupFile() const { return m_setupFile.get(); }
    // Empty when there is no setup file.
    BL5_Item loggerItem() const;
    const ulvo::String& fileName() const { return m_path; }

private:
    std::unique_ptr<kps::SetupFile> m_setupFile;
    ulvo::String m_path;
};

} // namespace ryn
