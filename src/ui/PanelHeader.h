#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A card's header: a small accent caption above a large title, and an
// optional trailing widget on the right.
class PanelHeader : public QWidget {
    Q_OBJECT
public:
    PanelHeader(const QString& eyebrow, const QString& title, const QColor& accent,
                QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QLabel* eyebrowLabel() const { return m_eyebrow; }
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_eyebrow;
    QLabel* m_title;
};
