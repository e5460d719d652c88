// The player's name: read once from the store, then kept.
#include "engine/prefs/prefs.h"
#include "state/name.h"

#include <gtest/gtest.h>

namespace {

using engine::Prefs;
using novel::Name;

// Checks that Name keeps what it has read or written until forget is called. Name's state is
// static and outlives a test, so both SetUp and TearDown forget it, and each test gets a new
// in-memory store.
struct NameTest : ::testing::Test {
    void SetUp() override
    {
        Prefs::openInMemory();
        Name::forget();
    }
    void TearDown() override
    {
        Name::forget();
        Prefs::close();
    }
};

TEST_F(NameTest, ReadOnceThenKeptEvenWhenTheStoreChanges)
{
    Prefs::setString("firstName", "Aki");
    EXPECT_EQ(Name::firstName(), "Aki");
    Prefs::setString("firstName", "Other");
    EXPECT_EQ(Name::firstName(), "Aki");

    // An empty name is kept as well.
    EXPECT_EQ(Name::lastName(), "");
    Prefs::setString("lastName", "Late");
    EXPECT_EQ(Name::lastName(), "");

    Name::forget();
    EXPECT_EQ(Name::firstName(), "Other");
    EXPECT_EQ(Name::lastName(), "Late");
}

TEST_F(NameTest, WritingStoresAtOnceAndIsReadBackWithoutTheStore)
{
    Name::setFirstName("Ren");
    Name::setLastName("Kaze");
    EXPECT_EQ(Prefs::getString("firstName"), "Ren");
    EXPECT_EQ(Prefs::getString("lastName"), "Kaze");

    // With the store emptied, the names below can only come from what the setters kept.
    Prefs::deleteAll();
    EXPECT_EQ(Name::firstName(), "Ren");
    EXPECT_EQ(Name::name(), "Ren Kaze");
}

TEST_F(NameTest, FullNameHasOneSpaceWhateverIsMissing)
{
    EXPECT_EQ(Name::name(), " ");
    // The call above kept both names as empty, so without this the new first name would not be
    // seen.
    Name::forget();
    Prefs::setString("firstName", "Aki");
    EXPECT_EQ(Name::name(), "Aki ");
}

} // namespace
