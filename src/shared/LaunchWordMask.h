#pragma once

#include <cstdlib>
#include <cstring>
#include <strings.h>

// The launch words that viviredavar puts into the argument list of the program it execs, with
// everything that may be a secret replaced by "***"; the words as given travel in an inherited
// memory file. Coarser than the command line's own masking (it needs no library): in every word
// that reads as an address ("://", "?" or "#") all after the scheme's "://" or the first "?" or
// "#"; after "login token" every word but "-". Free of Qt and of the C++ library's compiled
// parts: the launcher includes it and loads no other library.
namespace launchwords {

// Names the descriptor of the inherited memory file, and the memory file.
inline constexpr char descriptorVariable[] = "VIVIREDAVAR_LAUNCH_WORDS_FD";
inline constexpr char memoryFileName[] = "viviredavar-launch-words";
// Far more than any launch line (the callback URL is limited to 64 KiB).
inline constexpr long maximumSize = 1024L * 1024L;

namespace detail {

// Writes the three stars of a masked part at out (no terminator: the caller ends the word).
inline void writeStars(char *out)
{
    out[0] = '*';
    out[1] = '*';
    out[2] = '*';
}

inline bool isLoginToken(const char *login, size_t loginLength, const char *token, size_t tokenLength)
{
    return loginLength == 5 && ::strncasecmp(login, "login", 5) == 0 && tokenLength >= 5 &&
           ::strncasecmp(token, "token", 5) == 0;
}

// The masked form of one blank-free token into out (room for length + 4); its length.
inline size_t maskToken(const char *token, size_t length, bool secret, char *out)
{
    if (secret && !(length == 1 && token[0] == '-')) {
        writeStars(out);
        return 3;
    }
    size_t keep = length;
    for (size_t i = 0; i < length; ++i) {
        if (i + 3 <= length && std::memcmp(token + i, "://", 3) == 0) {
            keep = i + 3;
            break;
        }
        if (token[i] == '?' || token[i] == '#') {
            keep = i + 1;
            break;
        }
    }
    std::memcpy(out, token, keep);
    if (keep == length)
        return length;
    writeStars(out + keep);
    return keep + 3;
}

} // namespace detail

inline void release(int count, char **words)
{
    for (int w = 0; w < count && words; ++w)
        std::free(words[w]);
    std::free(words);
}

// words[1..count) masked into newly allocated strings (words[0] is copied); the result holds count
// pointers and a null one. changed: whether any word differs. None when memory ran out.
inline char **masked(int count, char *const *words, bool *changed)
{
    *changed = false;
    char **result = static_cast<char **>(std::calloc(size_t(count) + 1, sizeof(char *)));
    if (!result)
        return nullptr;
    // Whether the token before the current one was "login" and the current one starts with
    // "token": every later token is a secret. Tokens are blank-separated across the words.
    bool afterLoginToken = false;
    const char *previous = nullptr;
    size_t previousLength = 0;
    for (int w = 0; w < count; ++w) {
        const char *word = words[w];
        const size_t length = std::strlen(word);
        char *out = static_cast<char *>(std::malloc(length + 4 * (length + 1) + 1));
        if (!out) {
            release(w, result);
            return nullptr;
        }
        result[w] = out;
        if (w == 0) {
            std::memcpy(out, word, length + 1);
            continue;
        }
        size_t written = 0;
        size_t start = 0;
        while (start <= length) {
            size_t end = start;
            while (end < length && word[end] != ' ')
                ++end;
            const size_t tokenLength = end - start;
            written += detail::maskToken(word + start, tokenLength, afterLoginToken, out + written);
            if (!afterLoginToken && previous &&
                detail::isLoginToken(previous, previousLength, word + start, tokenLength))
                afterLoginToken = true;
            previous = word + start;
            previousLength = tokenLength;
            if (end < length)
                out[written++] = ' ';
            start = end + 1;
        }
        out[written] = '\0';
        if (std::strcmp(out, word) != 0)
            *changed = true;
    }
    return result;
}

} // namespace launchwords
