#include "Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

enum class Step { Complete, Incomplete, Invalid };

// Decodes the one sequence at `bytes[0]`, checking each byte against the ranges of the
// well-formed sequences so that overlong forms and surrogates are caught where they start.
Step DecodeSequence(const unsigned char *bytes, std::size_t available, char32_t &codePoint,
                    std::size_t &length)
{
    const unsigned char lead = bytes[0];
    unsigned char low = 0x80; // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // below is overlong
        else if (lead == 0xED)
            high = 0x9F; // above are the surrogates D800-DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // below is overlong
        else if (lead == 0xF4)
            high = 0x8F; // above is beyond U+10FFFF
    } else {
        return Step::Invalid; // continuation byte, C0, C1 or F5-FF
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == available)
            return Step::Incomplete;
        const unsigned char next = bytes[i];
        if (next < low || next > high)
            return Step::Invalid;
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return Step::Complete;
}

// The first three of four readable bytes, the first lowest, in one load where the processor's
// byte order allows it.
std::uint32_t firstBytes(const unsigned char *bytes)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word & 0xFFFFFF;
    }
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16;
}

} // namespace

Utf8Decoded DecodeUtf8(std::string_view bytes, std::u16string &out, bool atEnd)
{
    // Never more units than bytes: write in place, then trim.
    const std::size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t *const first = out.data() + start;
    char16_t *dst = first;
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();

    Utf8Decoded result;
    std::size_t i = 0;
    while (i < size) {
        if (src[i] < 0x80) {
            *dst++ = src[i++];
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = 0;
        const Step step = DecodeSequence(src + i, size - i, codePoint, length);
        if (step != Step::Complete) {
            result.invalid = step == Step::Invalid || atEnd;
            break;
        }
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            *dst++ = static_cast<char16_t>(codePoint);
        }
        i += length;
    }
    out.resize(start + static_cast<std::size_t>(dst - first));
    result.consumed = i;
    return result;
}

Utf8Decoded ValidUtf8Prefix(std::string_view bytes, bool atEnd)
{
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    Utf8Decoded result;
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = src[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Kana, kanji and most of the BMP, checked in one go: a three-byte lead without the
        // extra limits of E0 (overlong) and ED (surrogates), then two continuation bytes:
        // 1110xxxx 10xxxxxx 10xxxxxx with xxxx neither 0 nor D.
        if (size - i >= 4) {
            const unsigned leadBits = lead & 0x0F;
            if ((firstBytes(src + i) & 0xC0C0F0) == 0x8080E0 && leadBits != 0 && leadBits != 0x0D) {
                i += 3;
                continue;
            }
        }
        char32_t codePoint = 0;
        std::size_t length = 0;
        const Step step = DecodeSequence(src + i, size - i, codePoint, length);
        if (step != Step::Complete) {
            result.invalid = step == Step::Invalid || atEnd;
            break;
        }
        i += length;
    }
    result.consumed = i;
    return result;
}

void EncodeUtf8(std::u16string_view units, std::string &out, LoneSurrogate lone)
{
    // At most three bytes per unit (a pair takes four for two units): write in place, then trim.
    const std::size_t start = out.size();
    out.resize(start + units.size() * 3);
    char *const first = out.data() + start;
    char *dst = first;
    const std::size_t size = units.size();

    for (std::size_t i = 0; i < size; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            *dst++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *dst++ = static_cast<char>(0xC0 | (c >> 6));
            *dst++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair =
                c <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (pair) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
                *dst++ = static_cast<char>(0xF0 | (c >> 18));
                *dst++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *dst++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            if (lone == LoneSurrogate::Replace)
                c = 0xFFFD;
        }
        *dst++ = static_cast<char>(0xE0 | (c >> 12));
        *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(start + static_cast<std::size_t>(dst - first));
}
