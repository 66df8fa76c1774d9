#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QFont;
class QWidget;
class WindowShape;

// The monster's speech bubble: a painted, frameless window that floats just
// above its anchor (the monster window), fits its text (up to four lines;
// a longer text is said in pages of four, each for the time asked), follows
// the anchor while it moves and hides itself on time. The newest `say`
// decides what is shown and when it goes. One per process.
class Bubble : public QObject {
    Q_OBJECT
public:
    explicit Bubble(QObject* parent = nullptr);
    ~Bubble() override;

    void say(const QString& text, QWidget* above, double seconds = 3.0, std::function<void()> action = {});
    void hide();

    bool shown() const { return m_shown; }
    int generation() const { return m_generation; }
    // The whole text of the last `say`, and the page of it on show.
    QString text() const;
    QString page() const;
    QWidget* window() const;
    // Cuts the window to what it paints whenever no compositing manager runs.
    void shapeWith(std::shared_ptr<WindowShape> shape);

    // Text is fitted into this box; the window adds the margins around it.
    static constexpr int kTextWidth = 290;
    static constexpr int kTextHeight = 240;
    static constexpr int kMaxLines = 4;
    static constexpr int kMarginWidth = 56;
    static constexpr int kMarginHeight = 54;
    static QFont font();
    // The text's fitted size (whole pixels, at most four lines).
    static QSize fittedTextSize(const QString& text);
    // `text` in pages of at most four lines at the text width, cut between
    // lines; every word is on one of them.
    static QStringList pages(const QString& text);
    // How long a `say` of `text` for `seconds` stays up: every page its time.
    static double showingSeconds(const QString& text, double seconds);
    // A window the bubble must not cover (the hub while it is open): asked
    // at every placement; an empty rectangle when there is none.
    void keepClearOf(std::function<QRect()> area);

    // Top-left corner of a bubble of `size` above `anchor`, kept inside the
    // visible area `visible` when the anchor is on a screen, and beside
    // `clear` (to its left, else its right, else above it) when it would cover it.
    static QPoint place(const QRect& anchor, QSize size, const std::optional<QRect>& visible,
                        const QRect& clear = {});
    // Where `box` goes so as not to cover `clear`: where it is when it does
    // not, else beside it to the left, else to the right, else above it,
    // inside `visible`. The monster's cards step aside the same way.
    static QPoint beside(const QRect& box, const std::optional<QRect>& visible, const QRect& clear);
    // The room the largest bubble takes above `anchor`, placed as `place`
    // places it. A window opened beside the monster (the hub) keeps out of
    // it, so that what the monster says, and its question cards, stand over
    // the monster and not beside that window, pointing nowhere.
    static QRect room(const QRect& anchor, const std::optional<QRect>& visible);

private:
    class Box;
    QPoint placeFor(QSize size) const;
    void follow();
    // Shows the next page, or hides when none is left.
    void timeUp();
    QSize boxSize(const QString& page) const;

    Box* m_box = nullptr;
    QTimer m_hideTimer;
    QTimer m_followTimer;
    bool m_shown = false;
    int m_generation = 0;
    QString m_said;
    QStringList m_nextPages;
    int m_pageMs = 0;
    QPointer<QWidget> m_anchor;
    std::function<QRect()> m_clear;
};
