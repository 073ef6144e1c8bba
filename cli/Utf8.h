#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Result of decoding one piece of UTF-8.
struct Utf8Decoded {
    std::size_t consumed = 0; // bytes turned into UTF-16; the rest waits for more input
    bool invalid = false;     // an ill-formed sequence starts at byte `consumed`
};

// Appends the UTF-16 of the complete, well-formed sequences at the front of `bytes` to `out`.
// Stops at the first ill-formed sequence (overlong forms, surrogates, values above U+10FFFF,
// stray continuation bytes, F5-FF, C0, C1). A sequence cut off by the end of `bytes` is left
// unconsumed so the caller can complete it with the next read, unless `atEnd` is set, in
// which case it is ill-formed too.
Utf8Decoded DecodeUtf8(std::string_view bytes, std::u16string &out, bool atEnd);

// The same check without decoding: how many bytes at the front of `bytes` are complete,
// well-formed sequences, and whether an ill-formed one follows them.
Utf8Decoded ValidUtf8Prefix(std::string_view bytes, bool atEnd);

// What EncodeUtf8 writes for a lone surrogate, which DecodeUtf8 never produces.
enum class LoneSurrogate {
    Replace, // U+FFFD, so that the output is always valid UTF-8
    Keep,    // its own three bytes (ED A0 80 .. ED BF BF), which a UTF-8 check rejects
};

// Appends the UTF-8 of `units` to `out`.
void EncodeUtf8(std::u16string_view units, std::string &out,
                LoneSurrogate lone = LoneSurrogate::Replace);
