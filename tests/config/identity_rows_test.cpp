// The identity row of a thing type, as drawing, picking and the status line look it up.
#include <gtest/gtest.h>

#include "config/configuration_tables.h"

namespace torvek {
namespace {

TEST(IdentityRowsTest, TheFirstRowOfATypeIsFoundAndARememberedRowOnlyWhileItStillNamesIt) {
    Settings settings;
    settings.identify[3].num = 3004;
    settings.identify[7].num = 3004;  // a second row of the type: the first one counts
    settings.identify[9].num = -2;
    settings.identities_changed();
    EXPECT_EQ(settings.row_of(3004), 3);
    EXPECT_EQ(settings.row_of(3004), 3);  // again, now remembered
    EXPECT_EQ(settings.row_of(-2), 9);
    EXPECT_EQ(settings.row_of(65534), -1);  // the same 16 bits as -2, but another type
    EXPECT_EQ(settings.row_of(2001), -1);
    EXPECT_EQ(settings.row_of(0), -1);  // 0 is no type, whatever rows hold 0

    // Told of the change, the lookup starts afresh.
    settings.identify[3].num = 2001;
    settings.identities_changed();
    EXPECT_EQ(settings.row_of(3004), 7);
    EXPECT_EQ(settings.row_of(2001), 3);

    // Not told, a remembered row that now names another type is not taken for it.
    settings.identify[7].num = 9;
    EXPECT_EQ(settings.row_of(3004), -1);
    EXPECT_EQ(settings.row_of(9), 7);
}

}  // namespace
}  // namespace torvek
