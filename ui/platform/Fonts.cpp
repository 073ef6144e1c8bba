/*
 * Registers IPA fonts as substitutes for the design's font names, which Qt consults when a
 * requested family is missing.
 */
#include "Fonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
    struct Substitution {
        const char16_t *designName;
        QStringList installed;
    };
    // Order counts: Qt tries the names from the left, so IPAGothic serves only where IPAPGothic is
    // missing too.
    const QStringList proportionalGothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
    const QStringList proportionalMincho{QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")};
    const Substitution substitutions[] = {
        {u"ＭＳ Ｐゴシック", proportionalGothic}, {u"ＭＳ Ｐ明朝", proportionalMincho},
        {u"MS UI Gothic", proportionalGothic},    {u"Yu Gothic UI", proportionalGothic},
        {u"Segoe UI", proportionalGothic},
    };
    for (const auto &[designName, installed] : substitutions)
        QFont::insertSubstitutions(QString::fromUtf16(designName), installed);
}
