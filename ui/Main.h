#pragma once

#include "platform/Platform.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class TMainForm;
}

// The main window: hiragana in, romaji password out, and the running list of entries.
class TMainForm final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)

public:
    explicit TMainForm(Platform platform, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The confirmation box's whole text, lines joined by CR LF as it is saved.
    QString resultText() const;

private:
    // Handlers, one per event.
    void MakeRomajiBtnClick();
    void ClearBtnClick();
    void SaveBtnClick();
    void ExitMenuClick();
    void AboutMenuClick();
    void SoftMenuClick();
    void ResultMemoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void RomajiEditClick();
    void FormShow();

    void applyDesignLook();

    // Replaces the clipboard's content; a failure is reported to the user and gives false.
    bool putOnClipboard(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    std::unique_ptr<Ui::TMainForm> ui;
    Platform m_platform;
    bool m_shownOnce = false;
};
