#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFutureWatcherBase;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

// A look inside a belly item without opening it: a picture, a PDF's first
// pages or the start of a text; anything else shows its icon and name. The
// content is read in the background; closing the window reports closed().
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kTextBytes = 64 * 1024;
    static constexpr int kPdfPages = 3;

    struct Content {
        enum class Type { image, pdf, text, other };
        Type type = Type::other;
        QList<QImage> pages; // the picture, or the PDF's first pages
        QString text;
        bool cut = false;    // the text goes on beyond what was read
    };

    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void showFile(const QString& path);
    QString path() const { return m_path; }
    // What was shown last; Type::other until the content has arrived.
    const Content& content() const { return m_content; }
    bool loading() const { return m_loading; }

    // Reads what the window shows of `path`, pictures fitted into `box`.
    static Content load(const QString& path, const QSize& box);

signals:
    void closed();
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void present(const Content& content);
    // Sizes the window to what it shows, within the largest box.
    void fit(const Content& content);
    void placeBeside();

    QString m_path;
    Content m_content;
    bool m_loading = false;
    quint64 m_generation = 0;
    QPointer<QWidget> m_beside; // the hub's popup it opened beside
    QVBoxLayout* m_body = nullptr;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QPlainTextEdit* m_text;
};
