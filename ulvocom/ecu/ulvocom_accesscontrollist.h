#pragma once
// The access-control records a definition file carries from 3.31 on. The program keeps them with
// the definition and writes them back unchanged; nothing here gives them a meaning.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

struct AccessControlRecord
{
    ulvo::String key;
    ulvo::String value;

    bool operator==(const AccessControlRecord&) const = default;
};

class AccessControlList
{
public:
    // More records than a file may hold mark it as corrupted.
    static constexpr std::uint32_t kMaxRecords = 0x100000;

    std::vector<AccessControlRecord>& records() { return m_records; }
    const std::vector<AccessControlRecord>& records() const { return m_records; }
    bool empty() const { return m_records.empty(); }
    // Throws ulvo::ArchiveException "Corrupted access control list" above kMaxRecords; else
    // makes room for that many empty records.
    void resizeForReading(std::uint32_t count);

    bool operator==(const AccessControlList&) const = default;

private:
    std::vector<AccessControlRecord> m_records;
};

} // namespace ulvocom
