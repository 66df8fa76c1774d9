#pragma once

#include "belly/Bite.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class PillLabel;
class QScrollArea;
class QVBoxLayout;
class Store;
class WellMessage;

// The history page: the newest bites, each with an undo button while an
// eating still has items in the belly.
class HistoryList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 40;

    explicit HistoryList(QWidget* parent = nullptr);

    // Rebuilds every row from the store's history and its current content.
    void rebuild(const Store& store, const QDateTime& now = QDateTime::currentDateTime());

    bool emptyShown() const;
    WellMessage* emptyMessage() const { return m_empty; }
    int rowCount() const { return int(m_rows.size()); }
    struct RowParts {
        Bite bite;
        QString title;
        QString summary;
        QString time;
        bool down = false;            // the arrow of an eating
        PillLabel* undo = nullptr;    // only for an eating with items left
    };
    const RowParts& row(int index) const { return m_rows[index]; }

signals:
    void undo(const Bite& bite);

private:
    WellMessage* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_column = nullptr;
    QList<RowParts> m_rows;
};
