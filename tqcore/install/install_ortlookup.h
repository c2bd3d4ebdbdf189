#pragma once
// Finding the definition of an ECU identity: installed, named by a path, created from the
// identity, or by asking the user to choose, search for or install one.
#include "install_installprompts.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ort.h"

#include <cstdint>

namespace tqcore
{

// GUI thread only; null means no definition, never an error.
ulvocom::OrtPtr LoadOrtForEcu(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                              const ulvocom::OrtPtr& current);
// For ECUs that cannot identify themselves.
ulvocom::OrtPtr SelectOrtForEcu(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                                const ulvocom::OrtPtr& current);
bool CanCreateOrtFromIdentity(const ulvocom::EcuIdentity& identity);
ulvocom::OrtPtr CreateOrtFromIdentity(ulvocom::EcuIdentity identity);
inline constexpr std::uint32_t kAskInstallNoAutoBase = 1;
ulvocom::OrtPtr AskInstallOrt(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                              std::uint32_t options);
// The user chose the base definition for a matching identity before.
bool IsBaseOrtAccepted(const ulvocom::EcuIdentity& identity);
// Throws ulvocom::EcuInstallationInProgress while another search is open.
ulvocom::OrtPtr SearchAndInstallOrt(const InstallContext& context, const ulvocom::EcuIdentity& identity);

// True when the original file was installed again; the record then describes it.
bool CheckInstalledOrtUpdate(const InstallContext& context, ulvocom::InstalledEcu& record);
bool InstallOrtFromFileDialog(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                              ulvocom::InstalledEcu* out, bool notify);
ulvocom::OrtPtr InstallAndLoadOrt(const InstallContext& context);

// File kinds: 1 archives, 2 ORT files, 4 A2L files.
ulvo::String ZorAzainitionFilePatterns(std::uint32_t flags);
ulvo::String ZorAzainitionFileFilter(std::uint32_t flags);

} // namespace tqcore
