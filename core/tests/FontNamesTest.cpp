/*
 * Calls the two font enumeration callbacks by hand, with the collection passed through the LPARAM
 * as the enumeration would pass it, and checks which names end up in it.
 */
#include "core/winonly/FontNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(FontNames, FontCallbacksCollectNamesOfWantedTypes)
{
    FontNameCollection fonts;
    fonts.fontTypes = TRUETYPE_FONTTYPE;
    ENUMLOGFONTEXA font{};
    std::strcpy(font.elfLogFont.lfFaceName, "Arial");
    std::strcpy(reinterpret_cast<char*>(font.elfFullName), "Arial Bold");
    const auto context = reinterpret_cast<LPARAM>(&fonts);

    EXPECT_TRUE(CollectFontFaceName(&font.elfLogFont, nullptr, TRUETYPE_FONTTYPE, context));
    EXPECT_TRUE(CollectFontFullName(&font.elfLogFont, nullptr, TRUETYPE_FONTTYPE, context));
    // Three calls leave two names: this one adds nothing, yet returns true, because a zero return
    // would end a Windows font enumeration.
    EXPECT_TRUE(CollectFontFaceName(&font.elfLogFont, nullptr, TRUETYPE_FONTTYPE | RASTER_FONTTYPE, context));
    ASSERT_EQ(fonts.names.GetSize(), 2);
    EXPECT_STREQ(fonts.names[0], "Arial");
    EXPECT_STREQ(fonts.names[1], "Arial Bold");
}
} // namespace
