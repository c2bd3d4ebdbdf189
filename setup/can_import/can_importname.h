#pragma once
// The name an imported output or maths channel takes when the setup may already have one of
// that name.
#include "can_nameconflict.h"

#include "vmf_loggersetupkvt.h"

namespace ryn
{

class SetupChannelLookup
{
public:
    virtual ~SetupChannelLookup() = default;
    virtual LogChannelInfo::Ptr find(const ulvo::String& name) const = 0;
};

class SetupChannelLookupOutput : public SetupChannelLookup
{
public:
    explicit SetupChannelLookupOutput(const LoggerSetupKvt& setup) : m_setup(setup) {}
    LogChannelInfo::Ptr find(const ulvo::String& name) const override { return m_setup.findOutput(name); }

private:
    const LoggerSetupKvt& m_setup;
};

class SetupChannelLookupMaths : public SetupChannelLookup
{
public:
    explicit SetupChannelLookupMaths(const LoggerSetupKvt& setup) : m_setup(setup) {}
    LogChannelInfo::Ptr find(const ulvo::String& name) const override { return m_setup.findMaths(name); }

private:
    const LoggerSetupKvt& m_setup;
};

// The base name and suffix when free; on a conflict the resolver's answer: the base name with
// ".2", ".3"... before the suffix for "Keep Both", the taken name for "Overwrite", an empty name
// for "Skip". "Cancel" throws `ulvo::OperationAbortedException`.
ulvo::String resolveImportName(const SetupChannelLookup& lookup, const ulvo::String& base,
                               const ulvo::String& suffix, A2LImport::NameConflictResolver& resolver);

} // namespace ryn
