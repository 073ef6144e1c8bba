#pragma once

#include "platform/inputmethod/delivery/KeyHold.h"
#include "platform/inputmethod/InputMethod.h"
#include "platform/inputmethod/PendingComposition.h"

#include "IbusDaemon.h"
#include "MozcEngine.h"
#include "WaylandCaret.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QDBusMessage;

// IBus with Mozc through the IBus daemon's own bus. IBus has one engine for the whole desktop
// and Mozc keeps its input mode across engine switches, so whatever this program changes for
// the hiragana field it puts back when the field loses the focus. Every call is bounded and a
// daemon that does not answer is left alone without a word.
//
// Its steps live in three files: IbusInputMethod.cpp follows the focus and the daemon and holds
// the typed keys back, IbusInputMethodSwitch.cpp puts Mozc into hiragana for the field, and
// IbusInputMethodRestore.cpp puts back what was there before.
class IbusInputMethod final : public QObject, public InputMethod {
    Q_OBJECT

public:
    IbusInputMethod();
    ~IbusInputMethod() override;

    Q_DISABLE_COPY_MOVE(IbusInputMethod)

    void switchToHiragana(QWidget *) override;
    void fieldLostFocus() override;

private:
    static constexpr int replyTimeoutMs = 1000;
    // Mozc's engine process starts with the first switch to it, which on a busy machine can
    // take longer than the window waits; the switch then completes in the background and is
    // still undone.
    static constexpr int engineStartTimeoutMs = 5000;

    static bool answered(const QDBusMessage &reply);

    void propertiesAnnounced(const QDBusMessage &announcement);
    void globalEngineChanged(const QString &engine);
    bool connectToDaemon();

    // Takes the next step towards what the focus asks for: Mozc in hiragana while the field has
    // it, and back to what was there before once it has gone.
    void advance();

    // Into the field (IbusInputMethodSwitch.cpp).
    void stepIntoField();
    void askGlobalEngine();
    void switchEngine();
    void switchMode();

    // Out of it (IbusInputMethodRestore.cpp).
    void stepBack();
    void restoreMode(const QString &mode);
    bool directModeStillDue();
    void pressOnOffKey();

    // Whether the keys typed into the field must still wait for Mozc. Inside the focus handler
    // only what can arrive before this window's input context has the focus is worth waiting
    // for.
    bool holdNeeded(bool insideFocusHandler) const;

    PendingComposition m_composition;
    IbusDaemon m_daemon;
    MozcEngine m_mozc;
    WaylandCaret m_caret;
    KeyHold m_keyHold{[this](bool insideFocusHandler) { return holdNeeded(insideFocusHandler); }};

    bool m_inField = false;
    bool m_gaveUp = false; // for this focus: no IBus answer, no Mozc, or the user took over

    // What the daemon last said.
    std::optional<QString> m_globalEngine; // empty: none chosen yet
    bool m_switchAnnouncementDue = false;

    // What this program changed, and what was there before.
    std::optional<QString> m_engineToRestore;
    std::optional<QString> m_modeToRestore;
};
