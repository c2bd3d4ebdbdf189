#pragma once
// Owner of one dynamically loaded library for the length of a scope or of its owner's life.
#include <string>

namespace ulvo
{

class DllHandler
{
public:
    DllHandler() = default;
    DllHandler(const DllHandler&) = delete;
    DllHandler& operator=(const DllHandler&) = delete;
    virtual ~DllHandler();

    // Releases any library held, then loads `fileName`: a bare library name (no "/", found by the
    // loader's normal search) or an absolute path inside the program's folder. Anything else is
    // refused. On failure nothing is held and lastError() tells why.
    bool load(const wchar_t* fileName);

    // The entry point's address, null when absent or nothing is held.
    void* procAddress(const char* name) const;

    void release();

    void* handle() const { return handle_; }

    // Why the last load failed (the loader's own text where it reported one); empty after success.
    const std::string& lastError() const { return lastError_; }

private:
    void* handle_ = nullptr;
    std::string lastError_;
};

} // namespace ulvo
