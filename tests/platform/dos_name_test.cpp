#include "platform/dos_name.h"

#include <gtest/gtest.h>

TEST(DosName, Placeholder) { EXPECT_TRUE(host::isDosName("A.B")); }
