// The identity of an A2L description, from its project, its first module and the file's digest.
#include "ulvocom_ecuidentity.h"

#include "a2l_file.h"
#include "a2l_mod_par.h"
#include "a2l_project.h"
#include "ulvo_digest.h"
#include "ulvo_fs_path.h"
#include "ulvo_textconv.h"

namespace ulvocom
{

EcuIdentity EcuIdentity::fromA2l(const ulvo::String& path, const A2L::File& model)
{
    const auto digest = ulvo::FileHash::fileSha1(path);
    const ulvo::String fileName = ulvo::fs::stem(path);
    EcuIdentity identity;
    identity.setString("Path", path);
    identity.setString("FileName", fileName);
    identity.setUtf8("DefinitionType", "A2L");
    identity.setUtf8("FileSha1", ulvo::toHexLower(digest.data(), digest.size()));
    std::string name;
    if (const A2L::PROJECT* project = model.project())
    {
        name = std::string(project->name.text());
        identity.setUtf8("ProjectName", name);
        identity.setUtf8("ProjectLongID", std::string(project->longIdentifier.text()));
        if (const A2L::HEADER* header = project->header.get(); header != nullptr && header->version.get())
            identity.setUtf8("ProjectVersion", std::string(header->version->value.text()));
        if (project->moduleCount() != 0)
        {
            const A2L::MODULE& module = project->module(0);
            if (!module.name.text().empty())
                name = std::string(module.name.text());
            identity.setUtf8("ModuleName", std::string(module.name.text()));
            identity.setUtf8("ModuleLongID", std::string(module.longIdentifier.text()));
            if (const A2L::MOD_PAR* modPar = module.modPar.get())
            {
                if (modPar->epk.get())
                    identity.setUtf8("EPK", std::string(modPar->epk->value.text()));
                if (!modPar->addrEpk.empty())
                    identity.setValue("ADDR_EPK", static_cast<double>(modPar->addrEpk[0].value.value));
                if (modPar->ecu.get())
                    identity.setUtf8("ECU", std::string(modPar->ecu->value.text()));
                if (modPar->version.get())
                    identity.setUtf8("ModuleVersion", std::string(modPar->version->value.text()));
            }
        }
    }
    if (name.empty())
        identity.setString("Name", fileName);
    else
        identity.setUtf8("Name", name);
    return identity;
}

} // namespace ulvocom
