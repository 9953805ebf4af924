#include "platform/key_sequences.h"

#include <cstring>

namespace {

constexpr unsigned char escape = 27;
constexpr int longest_sequence = longest_key_sequence;

enum class match { complete, prefix, none };

struct sequence_result {
    match kind;
    int scan_code;  // for complete
};

bool is_parameter(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || byte == ';';
}

// The key of ESC [ <number> ~ as xterm, the Linux console and most terminals
// send it.
int tilde_key(int number)
{
    switch (number) {
    case 1: case 7: return KEY_HOME;
    case 2: return KEY_INSERT;
    case 3: return KEY_DELETE;
    case 4: case 8: return KEY_END;
    case 5: return KEY_PAGE_UP;
    case 6: return KEY_PAGE_DOWN;
    case 11: case 12: case 13: case 14: case 15: return KEY_F1 + number - 11;
    case 17: case 18: case 19: case 20: case 21: return KEY_F1 + 5 + number - 17;
    case 23: return KEY_F11;
    case 24: return KEY_F12;
    default: return -1;
    }
}

// The key of a final letter after ESC [ or ESC O, or -1.
int letter_key(unsigned char letter, bool after_o)
{
    switch (letter) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    case 'P': case 'Q': case 'R': case 'S': return after_o ? KEY_F1 + (letter - 'P') : -1;
    default: return -1;
    }
}

// ESC [ with parameters and a final byte: pending[2 .. pending_count - 1].
sequence_result match_csi(const unsigned char* pending, int pending_count)
{
    const unsigned char last = pending[pending_count - 1];
    for (int i = 2; i < pending_count - 1; ++i)
        if (!is_parameter(pending[i]))
            return {match::none, 0};
    if (is_parameter(last))
        return {pending_count < longest_sequence ? match::prefix : match::none, 0};
    // The first parameter, and whether a modifier (";m") follows it.
    int number = 0;
    int digits = 0;
    int i = 2;
    for (; i < pending_count - 1 && pending[i] != ';'; ++i, ++digits)
        number = number * 10 + (pending[i] - '0');
    const bool has_parameters = pending_count - 1 > 2;
    if (last == '~') {
        const int key = digits > 0 && digits <= 2 ? tilde_key(number) : -1;
        return key < 0 ? sequence_result{match::none, 0} : sequence_result{match::complete, key};
    }
    // A letter comes bare or as "1;m" with a modifier m (Shift, Ctrl, ...).
    if (has_parameters && !(digits == 1 && number == 1 && i < pending_count - 1))
        return {match::none, 0};
    const int key = letter_key(last, false);
    return key < 0 ? sequence_result{match::none, 0} : sequence_result{match::complete, key};
}

// What pending[0 .. pending_count - 1], starting with ESC, amounts to.
sequence_result match_pending(const unsigned char* pending, int pending_count)
{
    if (pending_count == 1)
        return {match::prefix, 0};
    if (pending[1] == 'O') {
        if (pending_count == 2)
            return {match::prefix, 0};
        const int key = letter_key(pending[2], true);
        return key < 0 ? sequence_result{match::none, 0} : sequence_result{match::complete, key};
    }
    if (pending[1] != '[')
        return {match::none, 0};
    if (pending_count == 2)
        return {match::prefix, 0};
    if (pending[2] == '[') {
        // The Linux console's F1 to F5: ESC [ [ A to E.
        if (pending_count == 3)
            return {match::prefix, 0};
        if (pending[3] >= 'A' && pending[3] <= 'E')
            return {match::complete, KEY_F1 + (pending[3] - 'A')};
        return {match::none, 0};
    }
    return match_csi(pending, pending_count);
}

void decode_byte(key_decoder* decoder, unsigned char byte, std::string* keys);

// The ESC that starts the pending bytes was the Escape key; what followed it
// are keys of their own, and one of them may start a new sequence.
void give_up_sequence(key_decoder* decoder, std::string* keys)
{
    unsigned char rest[longest_sequence];
    const int rest_count = decoder->pending_count - 1;
    std::memcpy(rest, decoder->pending + 1, static_cast<std::size_t>(rest_count));
    decoder->pending_count = 0;
    keys->push_back(static_cast<char>(escape));
    for (int i = 0; i < rest_count; ++i)
        decode_byte(decoder, rest[i], keys);
}

void decode_byte(key_decoder* decoder, unsigned char byte, std::string* keys)
{
    if (decoder->pending_count == 0) {
        if (byte == escape)
            decoder->pending[decoder->pending_count++] = byte;
        else
            keys->push_back(static_cast<char>(byte));
        return;
    }
    decoder->pending[decoder->pending_count++] = byte;
    const sequence_result result = match_pending(decoder->pending, decoder->pending_count);
    if (result.kind == match::complete) {
        decoder->pending_count = 0;
        keys->push_back(0);
        keys->push_back(static_cast<char>(result.scan_code));
    } else if (result.kind == match::none) {
        give_up_sequence(decoder, keys);
    }
}

}  // namespace

void key_decode(key_decoder* decoder, const unsigned char* bytes, int count, std::string* keys)
{
    for (int i = 0; i < count; ++i)
        decode_byte(decoder, bytes[i], keys);
}

void key_decode_flush(key_decoder* decoder, std::string* keys)
{
    while (decoder->pending_count > 0)
        give_up_sequence(decoder, keys);
}
