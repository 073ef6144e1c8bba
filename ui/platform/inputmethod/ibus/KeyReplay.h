#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

// Gives Mozc the printable keys that reached the hiragana field past it. Keys typed at once
// after the click into the field are decided before the switch to hiragana is done: Qt's IBus
// support has them offered to Mozc still in direct input, or, when read together with the click,
// not offered at all since a field that takes no input method had the focus; either way they
// come back to the field as Latin letters, and the window cannot hold them back. Such keys wait
// here until Mozc is in hiragana, for a bounded time, and are then sent to it through Qt's own
// input context, in the order they came; a key Mozc does not take goes to the field as it came.
class KeyReplay final : public QObject {
    Q_OBJECT

public:
    enum class Use {
        Field, // the field takes its keys itself
        Wait,  // Mozc is being switched to hiragana
        Mozc,  // Mozc is in hiragana: every printable key is its
    };

    KeyReplay(std::function<Use()> use, std::chrono::milliseconds waitLimit,
              QObject *parent = nullptr);
    ~KeyReplay() override;
    Q_DISABLE_COPY_MOVE(KeyReplay)

    void watch(QWidget *field);
    // The focus has moved: the daemon is asked afresh which input context is Qt's.
    void forgetContext() { m_contextPath.reset(); }
    // Sends or gives back the waiting keys once they need wait no longer.
    void recheck();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askContext();
    void sendWaiting();
    void giveToField(const QKeyEvent &key);

    std::function<Use()> m_use;
    std::chrono::milliseconds m_waitLimit;
    QPointer<QWidget> m_field;
    std::deque<std::shared_ptr<QKeyEvent>> m_waiting;
    std::optional<QString> m_contextPath;
    bool m_asking = false;
    bool m_giving = false;
};
