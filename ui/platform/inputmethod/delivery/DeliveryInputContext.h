#pragma once

#include <QEvent>
#include <QList>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <functional>
#include <memory>

// The toolkit's IBus or fcitx5 input context, asked about each key when the key is delivered
// instead of when it is read from the display server. The toolkit decides at reading whether the
// focus takes an input method, so keys read together with the click that moves the focus into the
// hiragana field were decided for the field being left and reached the new one as Latin
// letters. Here every key goes into the window's queue behind that click, and the input
// method gets it, in the order typed, once the key is delivered with the focus where the user
// put it, ahead of shortcuts and screen readers as before. Everything else is the toolkit's own
// context.
class DeliveryInputContext final : public QPlatformInputContext, QWindowSystemEventHandler {
    Q_OBJECT

public:
    // The names the toolkit loads this context by (QT_IM_MODULE), wrapping IBus's or fcitx5's.
    static constexpr char ibusKey[] = "kanabell-ibus";
    static constexpr char fcitxKey[] = "kanabell-fcitx";

    explicit DeliveryInputContext(std::unique_ptr<QPlatformInputContext> toolkitContext);
    ~DeliveryInputContext() override;
    Q_DISABLE_COPY_MOVE(DeliveryInputContext)

    // The window system's input context, where it is this program's own.
    static DeliveryInputContext *current();

    // Hands the input method a key press and release of the program's own, as if typed into
    // the focused field; whether it took the press. Qt's fcitx5 context takes none until it
    // has a context of the input method's for the focused window, and gives it the focus first.
    bool pressKey(Qt::Key key, quint32 virtualKey, quint32 scanCode);

    // Runs before a key goes to the input method, which may still be getting ready for the
    // field that has the focus.
    void setBeforeOffer(std::function<void()> wait) { m_beforeOffer = std::move(wait); }

    bool isValid() const override;
    bool hasCapability(Capability capability) const override;
    void reset() override;
    void commit() override;
    void update(Qt::InputMethodQueries queries) override;
    void invokeAction(QInputMethod::Action action, int cursorPosition) override;
    bool filterEvent(const QEvent *event) override;
    QRectF keyboardRect() const override;
    bool isAnimating() const override;
    void showInputPanel() override;
    void hideInputPanel() override;
    bool isInputPanelVisible() const override;
    QLocale locale() const override;
    Qt::LayoutDirection inputDirection() const override;
    void setFocusObject(QObject *object) override;

private:
    using DeliveredKey = QWindowSystemInterfacePrivate::KeyEvent;

    // A key read from the display server and not yet delivered.
    struct ReadKey {
        QEvent::Type type; // press or release
        ulong timestamp;
        quint32 scanCode;
        quint32 virtualKey;
        quint32 nativeModifiers;

        [[nodiscard]] bool is(const DeliveredKey &key) const;
    };

    [[nodiscard]] bool decidesAtDelivery() const;
    // Every event the toolkit delivers from the window system comes here first.
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override;
    // Whether the key is one read (and no longer waits); the older ones were never delivered.
    bool takeRead(const DeliveredKey &key);
    bool offer(const DeliveredKey &key);

    std::unique_ptr<QPlatformInputContext> m_toolkitContext;
    std::function<void()> m_beforeOffer;
    QList<ReadKey> m_read;
};
