#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;

// The text an input method is composing in one of this program's widgets. The widgets show it,
// but only the input method can commit it; when the input method's server goes away in the
// middle, the toolkit's plugin keeps it hanging, and later keys land in front of it. This keeps
// an eye on the composition so that it can be committed once the server is gone.
class PendingComposition final : public QObject {
    Q_OBJECT

public:
    // Watches the whole application, so that any widget's composition is seen.
    explicit PendingComposition(QObject *parent = nullptr);
    ~PendingComposition() override;
    Q_DISABLE_COPY_MOVE(PendingComposition)

    // The server is gone: the toolkit's input context is reset, and what it still leaves
    // composing is committed to its widget as typed so far.
    void commitAfterServerLoss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_widget;
    QString m_text;
};
