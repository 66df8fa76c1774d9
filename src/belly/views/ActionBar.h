#pragma once

#include <QHash>
#include <QWidget>

class PillLabel;
class QLabel;

// The bar under the belly page: a hint with "Spit all" while nothing is
// selected, else the buttons for the selection. The selection row shows
// titles when they fit the width and symbols only when they do not.
class ActionBar : public QWidget {
    Q_OBJECT
public:
    enum class Role { spitAll, spit, open, look, chat, copy, clear };

    explicit ActionBar(QWidget* parent = nullptr);

    // Rebuilds for `count` selected items; the chat button (else Copy) when
    // `chatOffered`.
    void setSelection(int count, bool chatOffered);
    // Rebuilds the texts in the interface language.
    void retranslate();

    bool hintShown() const { return m_count == 0; }
    // The selection row shows titles.
    bool labels() const { return m_labels; }
    // A button of the form shown now; null when that form has none.
    PillLabel* button(Role role) const;
    QLabel* hintText() const { return m_hintText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void triggered(ActionBar::Role role);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void chooseForm();
    QWidget* buildRow(bool labels, QHash<Role, PillLabel*>& buttons);
    PillLabel* actionButton(Role role, bool labels, QWidget* parent);

    int m_count = 0;
    bool m_chat = false;
    bool m_labels = true;
    QWidget* m_hint = nullptr;
    QLabel* m_hintText = nullptr;
    PillLabel* m_spitAll = nullptr;
    QWidget* m_labelRow = nullptr;
    QWidget* m_symbolRow = nullptr;
    QHash<Role, PillLabel*> m_labelButtons;
    QHash<Role, PillLabel*> m_symbolButtons;
};
