#pragma once

#include <QWidget>

class QLabel;

// A titled group inside a card: a small muted title above the content, on a
// faint rounded surface that spans the full width.
class Section2 : public QWidget {
    Q_OBJECT
public:
    Section2(const QString& title, QWidget* content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
};
