#include "TextEncoding.h"

#include "SystemConverter.h"

namespace {

// The length of the UTF-8 sequence that starts the given bytes, from its lead byte.
std::size_t utf8CharacterLength(QByteArrayView rest)
{
    const auto lead = static_cast<unsigned char>(rest.front());
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// "utf8", "UTF-8", "ANSI_X3.4-1968" (the C locale's), "US-ASCII" and the like.
bool writtenAsUtf8(const QByteArray &codeset)
{
    QByteArray name = codeset.toUpper();
    name.removeIf([](char c) { return c == '-' || c == '_'; });
    return name == "UTF8" || name == "ANSIX3.41968" || name == "USASCII" || name == "ASCII";
}

} // namespace

// The C library's converter is the one that says what the locale's set holds: the file must
// read back with it (iconv -f CODESET). ICU's tables of the same names hold extensions of other
// vendors (EUC-JP's NEC symbols) that the C library rejects, and map some characters to a
// look-alike that reads back as another character.
QByteArray encodeText(const QString &text, const QByteArray &codeset)
{
    if (writtenAsUtf8(codeset))
        return text.toUtf8();
    const auto converter = SystemConverter::open("UTF-8", codeset.constData());
    if (!converter)
        return text.toUtf8();
    // '?' is what Windows writes for a character its code page lacks, and it reads as a gap in
    // every set the C library has for a locale.
    return converter->convert(text.toUtf8(), utf8CharacterLength, "?");
}
