#pragma once

#include <QWidget>

// Has a screen reader speak a result while the keyboard stays where it is (on the button that
// produced it). The text is heard, never shown.
void announce(QWidget *speaker, const QString &text);

// Before Qt 6.8 there is no announcement to send: the text goes out as a notification, an
// empty widget of the speaker's window that screen readers (Orca) read when it appears. A
// changed description of the focused button would be spoken too, but Qt 6.4 sends the
// description's owner in the event in place of its text.
class AnnouncementNotification final : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementNotification(QWidget *window);
    void present(const QString &text);
};
