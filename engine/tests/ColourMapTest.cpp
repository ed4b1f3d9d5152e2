// The pen colours: EGA at the start, a colour map over a palette from the INI file, and the EGA look-up.
#include "engine/project/TMColourMap.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Vek::TestSupport::TempFolder;

// COLORREF keeps red in the low byte and blue in the third, so Rgb(0, 0, 170) is 0xAA0000.
constexpr COLORREF Rgb(COLORREF r, COLORREF g, COLORREF b)
{
    return r | (g << 8) | (b << 16);
}

// The pen colours are shared by the whole process, so they are reset before and after each test;
// otherwise one test's map would show up in the next.
class ColourMapTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetPenColours(); }
    void TearDown() override { ResetPenColours(); }

    void Load(const std::string& ini) { LoadColourMap(CString(folder.Write("tmodwin.ini", ini).c_str())); }

    TempFolder folder;
};

// The palette section differs in case from the name that selects it, and one key has spaces around
// its equals sign, so the look-up has to accept both.
const char* const kTwoOverFive = "[Colormaps]\nCurrentColormap=Two\n"
                                 "[Colormap.Two]\nColormapSize=2\n0=4\n1=1\n"
                                 "[Palettes]\nCurrentPalette = Five\n"
                                 "[palette.five]\nPaletteSize=5\n0=10 20 30\n1=0   0 1\n2=1 2 3\n3=4 5 6\n"
                                 "4=0 0 0\n";

TEST_F(ColourMapTest, MapEntriesPickPaletteColoursAndTheRestStayEga)
{
    Load(kTwoOverFive);
    const COLORREF white = Rgb(255, 255, 255);
    const COLORREF darkBlue = Rgb(0, 0, 1);
    // The two map entries repeat over as many pens as the palette has colours. Pen 0 takes entry
    // 0, palette colour 4, which is black and comes out white; pen 1 takes colour 1; pen 2 starts
    // again at entry 0.
    const std::array<COLORREF, 5> expected = {white, darkBlue, white, darkBlue, white};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(PenColours()[static_cast<std::size_t>(j)], expected[static_cast<std::size_t>(j)])
            << "pen " << j;
    for (int j = 5; j < kPenColourCount; ++j)
        EXPECT_EQ(PenColours()[static_cast<std::size_t>(j)], GetEgaColourRef(j)) << "pen " << j;
}

TEST_F(ColourMapTest, PaletteValuesKeepTheirLowByte)
{
    // 257 is 0x101, so its low byte is 1, and -1 gives 255. The last number does not fit 32 bits,
    // but its low byte is 255 whether it is wrapped or held at the largest int.
    Load("[Colormaps]\nCurrentColormap=M\n[Colormap.M]\nColormapSize=1\n0=0\n"
         "[Palettes]\nCurrentPalette=P\n[Palette.P]\nPaletteSize=1\n0=257 -1 99999999999\n");
    EXPECT_EQ(PenColours()[0], Rgb(1, 255, 255));
}

TEST_F(ColourMapTest, IncompleteOrBadFilesLeaveWhatTheyMust)
{
    // In the third row pen 0 gets palette colour 0 before entry 7 falls outside the two colours,
    // so pen 1 keeps its EGA blue. The last row names no colours at all; they count as black and
    // so turn white.
    const struct
    {
        const char* label;
        const char* ini;
        COLORREF pen0;
        COLORREF pen1;
    } rows[] = {
        {"no colour map", "[Palettes]\nCurrentPalette=P\n[Palette.P]\nPaletteSize=1\n0=1 2 3\n", Rgb(0, 0, 0),
         Rgb(0, 0, 170)},
        {"no palette", "[Colormaps]\nCurrentColormap=M\n[Colormap.M]\nColormapSize=1\n0=0\n", Rgb(0, 0, 0),
         Rgb(0, 0, 170)},
        {"entry outside the palette keeps the pens before it",
         "[Colormaps]\nCurrentColormap=M\n[Colormap.M]\nColormapSize=2\n0=0\n1=7\n"
         "[Palettes]\nCurrentPalette=P\n[Palette.P]\nPaletteSize=2\n0=1 2 3\n1=4 5 6\n",
         Rgb(1, 2, 3), Rgb(0, 0, 170)},
        {"huge sizes read only 64 colours",
         "[Colormaps]\nCurrentColormap=M\n[Colormap.M]\nColormapSize=2147483647\n"
         "[Palettes]\nCurrentPalette=P\n[Palette.P]\nPaletteSize=99999999999\n",
         Rgb(255, 255, 255), Rgb(255, 255, 255)},
    };
    for (const auto& row : rows)
    {
        // A load may leave pens as they were, so without this reset a row could pass or fail on
        // the colours of the row before.
        ResetPenColours();
        Load(row.ini);
        EXPECT_EQ(PenColours()[0], row.pen0) << row.label;
        EXPECT_EQ(PenColours()[1], row.pen1) << row.label;
    }
}

TEST_F(ColourMapTest, MissingFileChangesNothing)
{
    LoadColourMap(CString((folder / "none.ini").c_str()));
    LoadColourMap();
    for (int j = 0; j < kPenColourCount; ++j)
        EXPECT_EQ(PenColours()[static_cast<std::size_t>(j)], GetEgaColourRef(j)) << "pen " << j;
}

TEST(EgaColourRefTest, IndexWrapsAndNegativeIsBlack)
{
    // 17 wraps to 17 - 16 = 1, but a negative index does not wrap: -3 gives black and not colour
    // 13.
    EXPECT_EQ(GetEgaColourRef(17), GetEgaColourRef(1));
    EXPECT_EQ(GetEgaColourRef(1), Rgb(0, 0, 170));
    EXPECT_EQ(GetEgaColourRef(6), Rgb(170, 85, 0));
    EXPECT_EQ(GetEgaColourRef(-3), Rgb(0, 0, 0));
}

TEST(ModuleFolderTest, FolderWithAndWithoutItsSlash)
{
    CString full;
    CString withSlash;
    CString bare;
    GetModuleFolder(full, false, false);
    GetModuleFolder(withSlash, true, true);
    GetModuleFolder(bare, true, false);
    // The program name starts where the folder with its slash ends: in "/a/b/vek_engine_tests" it
    // is found at 5, the length of "/a/b/". Find gives the first match, so this needs a folder
    // path that does not contain the program name itself.
    EXPECT_EQ(full.Find("vek_engine_tests"), withSlash.GetLength());
    EXPECT_EQ(withSlash.Right(1), CString("/"));
    EXPECT_EQ(bare + "/", withSlash);
}
} // namespace
