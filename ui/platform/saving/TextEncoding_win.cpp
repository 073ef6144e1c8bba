#include "TextEncoding.h"

#include <QRegularExpression>

#include <windows.h>

namespace {

// The Windows code page a character-set name stands for: "UTF-8" is 65001, and a name ending in
// digits ("windows-932", "CP932", "932") is that page. 0 for anything else.
UINT codePageOf(const QByteArray &codeset)
{
    if (codeset.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
        codeset.compare("UTF8", Qt::CaseInsensitive) == 0)
        return CP_UTF8;
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    const auto match = trailingNumber.match(QString::fromLatin1(codeset));
    return match.hasMatch() ? match.captured(1).toUInt() : 0;
}

} // namespace

QByteArray encodeText(const QString &text, const QByteArray &codeset)
{
    UINT codePage = codePageOf(codeset);
    // 7-bit ASCII would turn every kana into '?', and a page Windows does not have cannot
    // write anything: both get UTF-8.
    if (codePage == 0 || codePage == 20127 || !IsValidCodePage(codePage))
        codePage = CP_UTF8;
    if (text.isEmpty())
        return {};

    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = static_cast<int>(text.size());
    // A character the page cannot hold becomes '?', never a look-alike ("best fit") that
    // would change a password; UTF-8 takes neither flag nor default character.
    DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char *questionMark = codePage == CP_UTF8 ? nullptr : "?";
    int size =
        WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, questionMark, nullptr);
    // A few pages (ISO-2022, GB18030) take no flags.
    if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        size =
            WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, questionMark, nullptr);
    }
    QByteArray bytes(size, '\0');
    WideCharToMultiByte(codePage, flags, wide, length, bytes.data(), size, questionMark, nullptr);
    return bytes;
}
