#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <memory>
#include <optional>

// The C library's own converter (iconv) between two character sets, by the names it knows
// ("EUC-JP", "ISO-8859-1", "UTF-8").
class SystemConverter {
public:
    // Nothing when the C library knows no such conversion.
    static std::optional<SystemConverter> open(const char *from, const char *to);

    // How many bytes of input make the character that starts at the given byte, so that it can
    // be passed over when it has no counterpart (or is not a character at all).
    using CharacterLength = std::size_t (*)(QByteArrayView rest);

    // Converts the whole input. Where the input holds something the target cannot hold, or
    // that is no character of the source set, the character is passed over and `replacement`
    // (in the source set, converted like the rest, so that a set with shift states stays in
    // step) is written in its place; a replacement the target cannot hold either is left out.
    QByteArray convert(QByteArrayView input, CharacterLength characterLength,
                       QByteArrayView replacement) const;

private:
    struct Close {
        void operator()(void *handle) const;
    };
    explicit SystemConverter(void *handle);

    std::unique_ptr<void, Close> m_handle;
};
