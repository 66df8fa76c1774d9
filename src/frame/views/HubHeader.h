#pragma once

#include "frame/Hub.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVariantAnimation;

// One tab of the hub's row: icon, and the title while selected. The belly
// tab also carries the number of eaten items and is drawn in the tongue's
// colour.
class HubTabButton : public QAbstractButton {
    Q_OBJECT
public:
    HubTabButton(HubPage page, QWidget* parent = nullptr);

    HubTab tab() const { return m_page.tab; }
    bool selected() const { return m_selected; }
    void setSelected(bool on);
    void setCount(int count);
    int count() const { return m_count; }
    // A small status dot after the title (the AI tab's).
    void setDot(const std::optional<QColor>& colour);
    std::optional<QColor> dot() const { return m_dot; }
    void retitle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString countText() const { return QString::number(m_count); }
    bool home() const { return m_page.tab == HubTabs::home; }

    HubPage m_page;
    bool m_selected = false;
    int m_count = 0;
    std::optional<QColor> m_dot;
};

// The tab row; the selected tab's capsule glides from tab to tab.
class HubHeader : public QWidget {
    Q_OBJECT
public:
    explicit HubHeader(const Hub& hub, QWidget* parent = nullptr);

    // Rebuilds the row for `tabs`, pages of the hub (the home tab goes to
    // the right end).
    void setTabs(const QList<HubTab>& tabs);
    void select(HubTab tab, bool animated);
    HubTabButton* button(HubTab tab) const { return m_buttons.value(tab); }
    QList<HubTab> tabs() const { return m_order; }
    void setCount(int count);
    // Kept across rebuilds of the row.
    void setDot(HubTab tab, const std::optional<QColor>& colour);
    void retitle();
    QRectF capsule() const { return m_capsule; }

    std::function<void(HubTab)> onPick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF targetCapsule() const;

    const Hub& m_hub;
    QHBoxLayout* m_row;
    QHash<HubTab, HubTabButton*> m_buttons;
    QHash<HubTab, QColor> m_dots;
    QList<HubTab> m_order;
    HubTab m_selected = HubTabs::home;
    QRectF m_capsule;
    QVariantAnimation* m_glide;
};
