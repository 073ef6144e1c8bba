#include "TextEncoding.h"

#include <unicode/ucnv.h>

QByteArray encodeText(const QString &text, const QByteArray &codeset)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer converter(ucnv_open(codeset.constData(), &status));
    if (U_FAILURE(status))
        return text.toUtf8();
    const UConverterType type = ucnv_getType(converter.getAlias());
    if (type == UCNV_UTF8 || type == UCNV_US_ASCII)
        return text.toUtf8();

    // ICU's own substitutes are unassigned double-byte codes in Shift_JIS (FC FC) and EUC-JP
    // (F4 FE) and the SUB control in single-byte sets; '?' is what Windows code pages write
    // and reads as a gap in every ASCII-based set. A set where '?' is no single byte keeps
    // ICU's choice.
    UErrorCode substStatus = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.getAlias(), "?", 1, &substStatus);

    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    const int32_t size = ucnv_fromUChars(converter.getAlias(), nullptr, 0, source, length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return text.toUtf8();
    QByteArray bytes(size, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter.getAlias(), bytes.data(), size, source, length, &status);
    if (U_FAILURE(status))
        return text.toUtf8();
    return bytes;
}
