#pragma once
// The schema cache's downloads: https only, certificates checked, redirects followed to https
// only, a time limit on the whole transfer and a cap on the body.
#include <chrono>
#include <cstdint>
#include <string>

namespace ryn::kps
{

struct DownloadLimits
{
    std::chrono::milliseconds connect{30000};
    std::chrono::milliseconds total{120000};
    int redirects = 5;
};

// Writes the body into the open file from its start; true only for a complete body of a 200
// response no longer than `limit` bytes.
bool httpsFetch(const std::string& uri, int fd, std::uint64_t limit);
bool httpsFetchWithin(const std::string& uri, int fd, std::uint64_t limit, const DownloadLimits& limits);

} // namespace ryn::kps
