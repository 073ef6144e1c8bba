/*
 * Builds the one-line texts for a display that cannot be used, reading the environment at each
 * call to quote its settings.
 */
#include "DisplayConnection.h"

#include <QStringList>

QString unreachableDisplayText()
{
    QStringList named;
    for (const char *variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        // A variable set to nothing counts as unset; DISPLAY=:0 alone gives "DISPLAY=:0".
        if (!qEnvironmentVariableIsEmpty(variable))
            named << QString::fromLatin1(variable) + u'=' + qEnvironmentVariable(variable);
    }
    if (named.isEmpty()) {
        return QStringLiteral("kanabell: 画面がありません（DISPLAY も WAYLAND_DISPLAY も設定されて"
                              "いません）。デスクトップのセッションから起動してください。");
    }
    return QStringLiteral("kanabell: 画面に接続できません（%1）。デスクトップのセッションから起動"
                          "してください。")
        .arg(named.join(u' '));
}

QString missingPlatformPluginText(const QStringList &platforms)
{
    // The separator closes one bracket and opens the next: xcb and wayland give 「xcb」「wayland」.
    const QString named = u'「' + platforms.join(QStringLiteral("」「")) + u'」';
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return QStringLiteral("kanabell: 画面のプラグイン%1がありません。Kanabell を入れ直して"
                              "ください。")
            .arg(named);
    }
    // One arg() call fills both places, so a "%2" inside a platform name stays as it is.
    return QStringLiteral("kanabell: 画面のプラグイン%1がありません（QT_QPA_PLATFORM=%2）。"
                          "QT_QPA_PLATFORM を外して起動してください。")
        .arg(named, qEnvironmentVariable("QT_QPA_PLATFORM"));
}
