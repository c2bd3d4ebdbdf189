#pragma once
// Small helpers shared by the test suites.
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <functional>
#include <locale>
#include <string>

namespace ulvo::testing
{

// The message of the exception of type E that `call` throws, or "no exception".
template<class E = Exception>
String thrownMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const E& e)
    {
        return e.message();
    }
    return String("no exception");
}

// Makes the process's global C++ locale a German-style one (decimal comma, "." grouping) for one
// scope, as a desktop toolkit may; numbers the program reads and writes must not change.
class GermanGlobalLocale
{
public:
    GermanGlobalLocale() : previous_(std::locale::global(makeLocale())) {}
    ~GermanGlobalLocale() { std::locale::global(previous_); }
    GermanGlobalLocale(const GermanGlobalLocale&) = delete;
    GermanGlobalLocale& operator=(const GermanGlobalLocale&) = delete;

private:
    template<class C>
    struct Punctuation : std::numpunct<C>
    {
        C do_decimal_point() const override { return C(','); }
        C do_thousands_sep() const override { return C('.'); }
        std::string do_grouping() const override { return "\3"; }
    };

    static std::locale makeLocale()
    {
        const std::locale narrow(std::locale::classic(), new Punctuation<char>);
        return std::locale(narrow, new Punctuation<wchar_t>);
    }

    std::locale previous_;
};

} // namespace ulvo::testing
