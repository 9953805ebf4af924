// Pointer events wait in the key buffer beside the keys, in order; a motion
// still waiting is replaced by the next one, and read_key passes them over.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace {

pointer_event event_of(std::int16_t action, std::int16_t x, std::int16_t y)
{
    return pointer_event{action, x, y, 0, 0, 0};
}

TEST(PointerEvents, WaitBesideKeysInOrderWithWaitingMotionsCoalesced)
{
    keyboard_reset();
    keyboard_push('a');
    pointer_push(event_of(POINTER_PRESS, 10, 20));
    pointer_push(event_of(POINTER_MOVE, 11, 21));
    pointer_push(event_of(POINTER_MOVE, 12, 22));  // replaces the waiting (11, 21)
    keyboard_push('b');
    pointer_push(event_of(POINTER_MOVE, 13, 23));  // a key stands between: kept apart
    pointer_push(event_of(POINTER_LEFT, 13, 23));
    keyboard_end_of_input();

    struct expected {
        bool is_pointer;
        int key;
        std::int16_t action, x, y;
    };
    const expected table[] = {
        {false, 'a', 0, 0, 0},
        {true, 0, POINTER_PRESS, 10, 20},
        {true, 0, POINTER_MOVE, 12, 22},
        {false, 'b', 0, 0, 0},
        {true, 0, POINTER_MOVE, 13, 23},
        {true, 0, POINTER_LEFT, 13, 23},
        {false, 'Q', 0, 0, 0},  // the end of input
    };
    for (const expected& row : table) {
        const input_event in = read_input();
        EXPECT_EQ(in.is_pointer, row.is_pointer);
        if (row.is_pointer) {
            EXPECT_EQ(in.pointer.action, row.action);
            EXPECT_EQ(in.pointer.x, row.x);
            EXPECT_EQ(in.pointer.y, row.y);
        } else {
            EXPECT_EQ(in.key, row.key);
        }
    }
    keyboard_reset();
}

TEST(PointerEvents, ReadKeyPassesThemOver)
{
    keyboard_reset();
    pointer_push(event_of(POINTER_WHEEL, 1, 2));
    keyboard_push_extended(0x4D);
    pointer_push(event_of(POINTER_MOVE, 3, 4));
    keyboard_push('n');
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(read_key(), 0x4D);
    EXPECT_EQ(read_key(), 'n');
    keyboard_reset();
}

}  // namespace
