#pragma once

#include "belly/EatenFile.h"
#include "belly/Inventory.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QVector>

class QTimer;
class Thumbnails;

// The belly's items as a grid of cells under day headers. One widget paints
// only what is on screen; positions are computed, not laid out, so thousands
// of items scroll as fast as a handful. Pictures are asked for only for the
// cells on screen and arrive in the background; until then a cell shows the
// file's icon.
class FileGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Sizes in device-independent pixels.
    static constexpr int kInset = 8;
    static constexpr int kMinColumn = 92;
    static constexpr int kColumnGap = 8;
    static constexpr int kRowGap = 10;
    static constexpr int kThumb = 60;
    static constexpr qreal kBob = 2.5;
    static constexpr int kBobMs = 2400;
    static constexpr int kFrameMs = 33;

    explicit FileGrid(QWidget* parent = nullptr);
    ~FileGrid() override;

    void setSections(const QList<Inventory::DaySection>& sections);
    void setPicked(const QSet<QString>& picked);
    // Texts depend on the interface language.
    void retranslate();

    // Bobbing: starts once the page is on screen; reduce motion keeps the
    // cells still. The timer runs only while the grid is visible.
    void setFloating(bool on);
    void setReduceMotion(bool on);
    bool floating() const { return m_floating; }
    bool animating() const;
    // The vertical shift of a cell right now.
    qreal bobOffset(const QString& id) const;

    int itemCount() const { return int(m_items.size()); }
    int columns() const { return m_columns; }
    int contentHeight() const { return m_contentHeight; }
    // A cell's rectangle in viewport coordinates (without the bobbing); null
    // when the id is not in the grid.
    QRect cellRect(const QString& id) const;
    // The item under a viewport point, or null.
    const EatenFile* itemAt(const QPoint& viewportPos) const;
    QStringList visibleIds() const;
    // The name as a cell shows it: one or two lines, the second cut in the
    // middle so that names alike at the start still show their own ends.
    QStringList nameLines(const QString& id);
    bool hasPicture(const QString& id) const { return m_pictures.contains(id); }
    Thumbnails* thumbnails() const { return m_thumbs; }
    int paintCount() const { return m_paints; }

signals:
    // A single click; a double click sends it again (leaving the selection
    // as it was) and then activated().
    void toggled(const EatenFile& file);
    void activated(const EatenFile& file);
    void menuRequested(const EatenFile& file, const QPoint& globalPos);
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Section {
        QString title;
        int first = 0;   // index into m_items
        int count = 0;
        int top = 0;     // content y of the header, or of the first row without one
        int rowsTop = 0; // content y of the first row
        int rows = 0;
    };
    struct Text {
        QString line1;
        QString line2;
        QString detail;
    };
    struct Spring {
        qreal from = 0;
        qreal to = 0;
        qint64 start = 0;
    };

    void relayout();
    void updateVisible();
    void updateTimer();
    int indexAt(const QPoint& viewportPos) const;
    QRectF contentCellRect(int index) const;
    const Text& textOf(int index);
    QPixmap pictureOf(int index);
    QPixmap iconOf(int index);
    void pictureReady(const QString& id, const QImage& image);
    void paintCell(QPainter& p, const QRectF& cell, int index);
    void paintHeader(QPainter& p, const Section& section, int y);
    void setHover(int index);
    void startSpring(const QString& key, qreal to);
    qreal springValue(const QString& key) const;
    void startDrag(int index);

    QVector<EatenFile> m_items;
    QHash<QString, int> m_indexOf;
    QVector<Section> m_sections;
    QSet<QString> m_picked;

    int m_columns = 1;
    qreal m_columnWidth = kMinColumn;
    int m_cellHeight = 0;
    int m_headerHeight = 0;
    int m_contentHeight = 0;
    int m_nameLine = 0;
    int m_detailLine = 0;

    QHash<QString, Text> m_texts;
    QCache<QString, QPixmap> m_pictures; // ready-drawn thumbnails with their shadow
    QHash<QString, QPixmap> m_icons;      // by extension, or "/" for folders
    QHash<QString, QString> m_iconKeys;   // id -> icon key
    QSet<QString> m_wanted;               // asked for and on screen
    Thumbnails* m_thumbs;

    bool m_floating = false;
    bool m_reduceMotion = false;
    QElapsedTimer m_floatClock;
    QTimer* m_frameTimer;

    QElapsedTimer m_clock;
    QHash<QString, Spring> m_springs; // "h<id>" hover, "o<id>" selection
    QTimer* m_springTimer;

    int m_hover = -1;
    int m_pressIndex = -1;
    QPoint m_pressPos;
    bool m_afterDouble = false;
    int m_paints = 0;
};
