#include "platform/font8x8.h"

// Not yet: the glyphs. Every character is a filled block for now.
const std::uint8_t* font8x8_glyph(unsigned char)
{
    static const std::uint8_t block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return block;
}
