#include "Fonts.h"

#include "SystemFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void installFontSubstitutions()
{
    struct Substitution {
        const char16_t *designName;
        QStringList installed;
    };
    const QStringList proportionalGothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
    const QStringList proportionalMincho{QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")};
    // A face the system has under the design's name is taken first (Windows has them). Windows
    // in another language knows the two MS faces by their English names only.
    const Substitution substitutions[] = {
        {u"ＭＳ Ｐゴシック", QStringList{QStringLiteral("MS PGothic")} + proportionalGothic},
        {u"ＭＳ Ｐ明朝", QStringList{QStringLiteral("MS PMincho")} + proportionalMincho},
        {u"MS UI Gothic", proportionalGothic},
        {u"Yu Gothic UI", proportionalGothic},
        {u"Segoe UI", proportionalGothic},
        // The toolkit's own texts (context menus, message boxes) on Windows: where the system
        // lacks these dialog faces (Wine), any face would do, a serif maths font included.
        {u"MS Shell Dlg", proportionalGothic},
        {u"MS Shell Dlg 2", proportionalGothic},
    };
    for (const auto &[designName, installed] : substitutions)
        QFont::insertSubstitutions(QString::fromUtf16(designName), installed);
    // Whatever other face the system names for them and lacks (Wine 10 has its own).
    for (const QString &face : systemFacesOfToolkitTexts()) {
        if (!QFontDatabase::hasFamily(face) && QFont::substitutes(face).isEmpty())
            QFont::insertSubstitutions(face, proportionalGothic);
    }
}
