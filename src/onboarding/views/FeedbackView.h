#pragma once

#include <QWidget>

#include <functional>

class PillLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The feedback form: a free text, an optional name and whether to attach
// the app's log. It only collects them, hands them to `send` and shows the
// answer; the host does the sending and owns the window.
class FeedbackView : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& message)>;
    // May take as long as it needs; calls `done` once, on the main thread.
    using Send = std::function<void(const QString& text, const QString& name, bool includeLog, Done done)>;

    FeedbackView(Send send, std::function<void()> close, QWidget* parent = nullptr);

    bool sending() const { return m_sending; }
    bool sent() const { return m_sent; }
    QString result() const { return m_result; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pressSend();
    void finish(bool ok, const QString& message);
    void refresh();

    Send m_send;
    std::function<void()> m_close;
    bool m_sending = false;
    bool m_sent = false;
    QString m_result;
    QPlainTextEdit* m_text;
    QLineEdit* m_name;
    QCheckBox* m_log;
    QLabel* m_logTitle;
    QLabel* m_resultLine;
    PillLabel* m_closeButton;
    PillLabel* m_sendButton;
};
