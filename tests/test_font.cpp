/*
 * Checks the 8 by 8 font over the printable characters 32 to 126: the blank is empty and the
 * others are not, neighbours keep a gap, no two glyphs match, and other characters fall back to
 * one glyph.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/font8x8.h"

namespace {

// Adds up the bits of the glyph's row bytes, one bit a pixel: rows 0x81 and 0x01 give 3.
int set_pixels(const std::uint8_t* glyph)
{
    int count = 0;
    for (int row = 0; row < font_glyph_size; ++row)
        count += __builtin_popcount(glyph[row]);
    return count;
}

} // namespace

TEST(Font, BlankIsEmptyAndEveryOtherPrintableSetsAPixel)
{
    EXPECT_EQ(set_pixels(font8x8_glyph(' ')), 0);
    for (int character = 33; character <= 126; ++character)
        EXPECT_GT(set_pixels(font8x8_glyph(static_cast<unsigned char>(character))), 0)
            << "character " << character;
}

TEST(Font, ColumnSevenStaysClearSoNeighboursNeverTouch)
{
    for (int character = 32; character <= 126; ++character) {
        const std::uint8_t* glyph = font8x8_glyph(static_cast<unsigned char>(character));
        // The highest bit is the leftmost pixel, so 0x01 is column seven, the gap before the next
        // character 8 pixels on.
        for (int row = 0; row < font_glyph_size; ++row)
            EXPECT_EQ(glyph[row] & 0x01, 0) << "character " << character << " row " << row;
    }
}

TEST(Font, GlyphsAreDistinct)
{
    // Two printable characters drawn alike would read wrongly on screen.
    for (int a = 32; a <= 126; ++a)
        for (int b = a + 1; b <= 126; ++b)
            EXPECT_NE(std::memcmp(font8x8_glyph(static_cast<unsigned char>(a)),
                                  font8x8_glyph(static_cast<unsigned char>(b)), font_glyph_size),
                      0)
                << "characters " << a << " and " << b;
}

TEST(Font, CharactersOutsidePrintableGiveTheQuestionMark)
{
    const std::uint8_t* question = font8x8_glyph('?');
    // Pointers are compared here, not bytes: a copy of the question mark would fail. 31 and 127
    // lie just outside the range.
    for (int character : {0, 9, 31, 127, 128, 200, 255})
        EXPECT_EQ(font8x8_glyph(static_cast<unsigned char>(character)), question)
            << "character " << character;
}
