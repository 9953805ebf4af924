// The key buffer and the decoding of standard input's bytes into console
// keys: plain bytes, a 0 with its scan code, the terminals' key sequences, a
// lone ESC, the end of input reading as Q, order kept and nothing dropped;
// and the window's keys that type no text as console keys.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

// The first count keys that the bytes decode to, then the key after them,
// which is the end of input's Q when nothing more was decoded.
std::vector<int> decoded(const std::string& bytes, std::size_t count)
{
    keyboard_reset();
    keyboard_decode_input(reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
    keyboard_end_of_input();
    std::vector<int> keys;
    for (std::size_t i = 0; i <= count; ++i)
        keys.push_back(read_key());
    keyboard_reset();
    return keys;
}

TEST(KeyDecoding, BytesAndSequencesAsConsoleKeys)
{
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
    } cases[] = {
        {"plain bytes", "nP q\r\t\x7f\xe9", {'n', 'P', ' ', 'q', 13, 9, 127, 0xe9}},
        {"0 and a scan code", std::string("\0\x4d\0\x3b", 4), {0, 0x4D, 0, 0x3B}},
        {"up", "\x1b[A", {0, KEY_UP}},
        {"down", "\x1b[B", {0, KEY_DOWN}},
        {"right", "\x1b[C", {0, KEY_RIGHT}},
        {"left", "\x1b[D", {0, KEY_LEFT}},
        {"arrows between letters", "n\x1b[Cp", {'n', 0, KEY_RIGHT, 'p'}},
        {"ESC alone", "\x1b", {27}},
        {"ESC then letters", "\x1bqn", {27, 'q', 'n'}},
        {"two ESCs then up", "\x1b\x1b[A", {27, 0, KEY_UP}},
        {"ESC [ then an unknown final", "\x1b[Xn", {27, '[', 'X', 'n'}},
        {"ESC [ unfinished", "\x1b[", {27, '['}},
        {"unknown number", "\x1b[200~", {27, '[', '2', '0', '0', '~'}},
        {"home and end", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~",
         {0, KEY_HOME, 0, KEY_END, 0, KEY_HOME, 0, KEY_END, 0, KEY_HOME, 0, KEY_END}},
        {"page keys, insert, delete", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
         {0, KEY_PAGE_UP, 0, KEY_PAGE_DOWN, 0, KEY_INSERT, 0, KEY_DELETE}},
        {"F1 to F4 (ESC O)", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
        {"F5, F10, F11, F12", "\x1b[15~\x1b[21~\x1b[23~\x1b[24~", {0, 0x3F, 0, 0x44, 0, KEY_F11, 0, KEY_F12}},
        {"console F1 and F5", "\x1b[[A\x1b[[E", {0, 0x3B, 0, 0x3F}},
        {"with modifiers", "\x1b[1;5A\x1b[5;2~", {0, KEY_UP, 0, KEY_PAGE_UP}},
        {"ESC O then other", "\x1bOz", {27, 'O', 'z'}},
        // Longer than any key's sequence: the ESC is the Escape key and each
        // byte after it a key of its own; the sanitizer build sees that the
        // decoding stays inside the room it keeps for a sequence.
        {"twenty parameter bytes", "\x1b[12345678901234567890A",
         {27, '[', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
          '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'A'}},
    };
    for (const auto& c : cases) {
        std::vector<int> expected = c.keys;
        expected.push_back('Q');
        EXPECT_EQ(decoded(c.bytes, c.keys.size()), expected) << c.name;
    }
}

// Bytes arrive as read returns them: a sequence may be split anywhere.
TEST(KeyDecoding, SequenceSplitAcrossReads)
{
    const std::string bytes = "a\x1b[Cb\x1bOQ\x1b[24~\x1b";
    const std::vector<int> expected = {'a', 0, KEY_RIGHT, 'b', 0, 0x3C, 0, KEY_F12, 27};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    for (int split = 0; split <= size; ++split) {
        keyboard_reset();
        keyboard_decode_input(data, split);
        keyboard_decode_input(data + split, size - split);
        keyboard_end_of_input();
        std::vector<int> keys;
        for (std::size_t i = 0; i < expected.size(); ++i)
            keys.push_back(read_key());
        EXPECT_EQ(keys, expected) << "split at " << split;
        EXPECT_EQ(read_key(), 'Q');
    }
}

// An unfinished sequence waits for its bytes; given up, its bytes are keys.
TEST(KeyDecoding, UnfinishedSequenceIsKeptThenGivenAsKeys)
{
    keyboard_reset();
    const unsigned char start[] = {'x', 27, '['};
    keyboard_decode_input(start, 3);
    EXPECT_TRUE(keyboard_sequence_pending());
    EXPECT_EQ(read_key(), 'x');
    keyboard_flush_sequence();
    EXPECT_FALSE(keyboard_sequence_pending());
    EXPECT_EQ(read_key(), 27);
    EXPECT_EQ(read_key(), '[');
    keyboard_reset();
}

TEST(KeyBuffer, EndOfInputReadsAsQAgainAndAgain)
{
    keyboard_reset();
    keyboard_push('a');
    keyboard_push('b');
    keyboard_end_of_input();
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 'b');
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read_key(), 'Q');
    // Forgotten by a reset: keys fed then are read as they are.
    keyboard_reset();
    keyboard_push('z');
    EXPECT_EQ(read_key(), 'z');
    keyboard_reset();
}

TEST(KeyBuffer, ManyKeysKeptInOrderNoneDropped)
{
    keyboard_reset();
    constexpr int key_count = 100000;
    for (int i = 0; i < key_count; ++i) {
        if (i % 3 == 0)
            keyboard_push(i % 256);
        else if (i % 3 == 1)
            keyboard_push_extended(i % 256);
        else {
            const unsigned char byte = static_cast<unsigned char>('a' + i % 26);
            keyboard_decode_input(&byte, 1);
        }
    }
    keyboard_end_of_input();
    int mismatches = 0;
    for (int i = 0; i < key_count; ++i) {
        if (i % 3 == 1 && read_key() != 0)
            ++mismatches;
        const int expected = i % 3 == 2 ? 'a' + i % 26 : i % 256;
        if (read_key() != expected)
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(read_key(), 'Q');
    keyboard_reset();
}

// The window's keys that type no text, by SDL's key code: plain console codes,
// extended keys with their scan codes, the keypad as cursor keys without Num
// Lock, and nothing for the keys whose text comes apart.
TEST(WindowKeys, KeysWithoutTextAsConsoleKeys)
{
    const struct {
        const char* name;
        int keycode;
        int modifiers;
        console_key key;
    } cases[] = {
        {"Up", SDLK_UP, KMOD_NONE, {KEY_UP, true}},
        {"Down", SDLK_DOWN, KMOD_NONE, {KEY_DOWN, true}},
        {"Left", SDLK_LEFT, KMOD_NONE, {KEY_LEFT, true}},
        {"Right", SDLK_RIGHT, KMOD_SHIFT, {KEY_RIGHT, true}},
        {"Home", SDLK_HOME, KMOD_NONE, {KEY_HOME, true}},
        {"End", SDLK_END, KMOD_NONE, {KEY_END, true}},
        {"Page Up", SDLK_PAGEUP, KMOD_NONE, {KEY_PAGE_UP, true}},
        {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, {KEY_PAGE_DOWN, true}},
        {"Insert", SDLK_INSERT, KMOD_NONE, {KEY_INSERT, true}},
        {"Delete", SDLK_DELETE, KMOD_NONE, {KEY_DELETE, true}},
        {"F1", SDLK_F1, KMOD_NONE, {0x3B, true}},
        {"F2", SDLK_F2, KMOD_NONE, {0x3C, true}},
        {"F10", SDLK_F10, KMOD_NONE, {0x44, true}},
        {"F11", SDLK_F11, KMOD_NONE, {KEY_F11, true}},
        {"F12", SDLK_F12, KMOD_NONE, {KEY_F12, true}},
        {"Enter", SDLK_RETURN, KMOD_NONE, {13, false}},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, {13, false}},
        {"Escape", SDLK_ESCAPE, KMOD_NONE, {27, false}},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {8, false}},
        {"Tab", SDLK_TAB, KMOD_NONE, {9, false}},
        {"keypad 8", SDLK_KP_8, KMOD_NONE, {KEY_UP, true}},
        {"keypad 2", SDLK_KP_2, KMOD_NONE, {KEY_DOWN, true}},
        {"keypad 4", SDLK_KP_4, KMOD_NONE, {KEY_LEFT, true}},
        {"keypad 6", SDLK_KP_6, KMOD_NONE, {KEY_RIGHT, true}},
        {"keypad 7", SDLK_KP_7, KMOD_NONE, {KEY_HOME, true}},
        {"keypad 1", SDLK_KP_1, KMOD_NONE, {KEY_END, true}},
        {"keypad 9", SDLK_KP_9, KMOD_NONE, {KEY_PAGE_UP, true}},
        {"keypad 3", SDLK_KP_3, KMOD_NONE, {KEY_PAGE_DOWN, true}},
        {"keypad 0", SDLK_KP_0, KMOD_NONE, {KEY_INSERT, true}},
        {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, {KEY_DELETE, true}},
        {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, {0, false}},
        {"keypad point with Num Lock", SDLK_KP_PERIOD, KMOD_NUM | KMOD_SHIFT, {0, false}},
        {"a letter", SDLK_n, KMOD_NONE, {0, false}},
        {"Shift", SDLK_LSHIFT, KMOD_SHIFT, {0, false}},
        {"F13", SDLK_F13, KMOD_NONE, {0, false}},
    };
    for (const auto& c : cases) {
        const console_key key = window_console_key(c.keycode, c.modifiers);
        EXPECT_EQ(key.code, c.key.code) << c.name;
        EXPECT_EQ(key.extended, c.key.extended) << c.name;
    }
}

}  // namespace
