// The foundation pieces working together: an exception that logs itself, a message bound
// through the text hook, and a signal reaching lambdas and guarded receivers.
#include "ulvo_exception.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include "memory_log.h"
#include "string_printer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

using ulvo::String;

class Listener : public ulvo::GuardedObject
{
public:
    void onFailure(const String& message) { received.push_back(message); }
    std::vector<String> received;
};

// Uppercases every text that passes the hook, standing in for a translation.
void shout(void*, const String& text, String& translated)
{
    translated = text.toUpperAscii();
}

TEST(Foundation, ThrownMessageIsLoggedTranslatedBoundAndSignalled)
{
    ulvo::testing::InstalledMemoryLog log;
    ulvo::setTranslationCallback(nullptr, shout);

    ulvo::Signal1<const String&> failed;
    std::vector<String> seenByLambda;
    failed.connect([&](const String& message) { seenByLambda.push_back(message); });
    auto listener = std::make_unique<Listener>();
    failed.connectN(listener.get(), &Listener::onFailure, ulvo::Arity<1>());

    try
    {
        throw ulvo::Exception(ulvo::translate("Channel %0 missing in %1").arg("rpm").arg(3));
    }
    catch (const ulvo::Exception& e)
    {
        failed(e.message());
    }
    ulvo::setTranslationCallback(nullptr, nullptr);

    const String expected("CHANNEL rpm MISSING IN 3");
    EXPECT_THAT(log.texts(), ::testing::ElementsAre("<Error> :ulvo::Exception: CHANNEL rpm MISSING IN 3"));
    EXPECT_THAT(seenByLambda, ::testing::ElementsAre(expected));
    EXPECT_THAT(listener->received, ::testing::ElementsAre(expected));

    listener.reset();
    failed(String("after"));
    EXPECT_EQ(seenByLambda.size(), 2u);
}

} // namespace
