/*
 * Checks that every GDI+ function is bound and GDI+ starts with a non-zero token, and that narrow
 * literals are GBK-encoded under code page 936.
 */
#include <gtest/gtest.h>

#include "imaging/gdiplus_api.h"
#include "imaging/gdiplus_session.h"

TEST(GdiplusTable, EveryFunctionIsBoundAndGdiplusStarts) {
    ASSERT_TRUE(gdip::Available());
    EXPECT_TRUE(EnsureCanvasGdiplus()) << "the process start-up succeeded";
    EXPECT_NE(0u, CanvasGdiplusToken());
}

TEST(Charset, NarrowLiteralsAreGbk) {
    // 宋体 in GBK is CB CE CC E5.
    const char* face = "宋体";
    ASSERT_EQ(4u, strlen(face));
    EXPECT_EQ('\xCB', face[0]);
    EXPECT_EQ('\xE5', face[3]);
    EXPECT_EQ(936u, GetACP());
}
