/*
 * Round-trips two fields through a list of settings properties and an in-memory store, and pins
 * what loading does with absent, null and empty values. Each property pairs a getter with a setter
 * bound to the owning state, so saving pulls from the fields and loading pushes into them.
 */
#include "ulvo_settingsproperty.h"

#include "memory_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ulvo
{
namespace
{

using testing::MemorySettingsStore;

// Two pieces of window state, each behind a property of the list.
struct PersistedWindowState
{
    PersistedWindowState()
    {
        // The lambdas capture this object's address, so a copied PersistedWindowState would hold
        // properties that still read and write the original's fields.
        makeLambdaSettingsProperty(
            properties, "Window/width", [this] { return Variant(width); },
            [this](const Variant& value) { width = value.toInt(); });
        addSettingsProperty(properties, std::make_shared<SettingsPropertyLambda>(
                                            "Window/title", [this] { return Variant(title); },
                                            [this](const Variant& value) { title = value.toString(); }));
    }

    int width = 0;
    String title;
    SettingsProperties properties;
};

TEST(SettingsProperty, SavedListLoadsBackInOrder)
{
    MemorySettingsStore store;
    PersistedWindowState saved;
    saved.width = 640;
    saved.title = "Lap times";
    ASSERT_EQ(saved.properties.size(), 2u);
    EXPECT_EQ(saved.properties[0]->key(), "Window/width");
    EXPECT_EQ(saved.properties[1]->key(), "Window/title");

    saveSettingsProperties(saved.properties, store);
    PersistedWindowState loaded;
    loadSettingsProperties(loaded.properties, store);

    EXPECT_EQ(store.values.at("Window/width"), Variant(640));
    EXPECT_EQ(loaded.width, 640);
    EXPECT_EQ(loaded.title, "Lap times");
}

TEST(SettingsProperty, MissingKeysAndNullValuesChangeNothing)
{
    MemorySettingsStore store;
    Variant null;
    null.setNull();
    store.values["Window/title"] = null;
    PersistedWindowState state;
    state.width = 7;
    state.title = "kept";

    loadSettingsProperties(state.properties, store);

    EXPECT_EQ(state.width, 7);
    EXPECT_EQ(state.title, "kept");
    // Two Null defaults, one for each property, although only the title has a stored entry.
    EXPECT_EQ(store.defaultKinds, (std::vector<Variant::Kind>{Variant::Kind::Null, Variant::Kind::Null}));
}

TEST(SettingsProperty, EmptyValueIsStillApplied)
{
    MemorySettingsStore store;
    // Empty is not Null: the setter runs, toString gives "" and the old title is lost.
    store.values["Window/title"] = Variant();
    PersistedWindowState state;
    state.title = "replaced";

    state.properties[1]->load(store);

    EXPECT_EQ(state.title, "");
}

TEST(SettingsProperty, MissingFunctionIsAnError)
{
    MemorySettingsStore store;
    store.values["k"] = Variant(1);
    // Both std::function arguments are empty, so calling either throws. The stored 1 matters: load
    // skips the setter for a missing or null value and would not throw.
    SettingsPropertyLambda property("k", {}, {});

    EXPECT_THROW(property.save(store), std::bad_function_call);
    EXPECT_THROW(property.load(store), std::bad_function_call);
}

} // namespace
} // namespace ulvo
