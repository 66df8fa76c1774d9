#pragma once

#include "belly/EatenFile.h"
#include "belly/Inventory.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActionBar;
class CapsuleLabel;
class Defaults;
class FileGrid;
class HistoryList;
class Clipboard;
class MotionPreference;
class Opener;
class PanelHeader;
class PillLabel;
class PreviewWindow;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QTimer;
class Store;
class WellFrame;
class WellMessage;
struct Bite;

// The belly page of the hub: everything the monster has eaten, searchable,
// filtered by kind and grouped by day, with the actions on the chosen items
// and the history of bites. It moves no file itself: spitting goes to the
// store or to the host's callbacks.
class BellyView : public QWidget {
    Q_OBJECT
public:
    // onSpit: after every spit this page starts (may be empty); onSpitFiles:
    // spits chosen items (empty: the store spits them); onSendToChat: adds
    // items to the chat (empty: no chat action is offered); `settings`: whose
    // language the page follows.
    BellyView(Store& store, Defaults& settings, std::function<void()> onSpit,
              std::function<void(const QList<EatenFile>&)> onSpitFiles, bool embedded,
              std::function<void(const QList<EatenFile>&)> onSendToChat,
              std::shared_ptr<Opener> opener, QWidget* parent = nullptr);
    ~BellyView() override;

    static constexpr int kEmbeddedWidth = 456;
    static constexpr int kWidth = 460;
    static constexpr int kGridHeight = 300;
    static constexpr int kRefreshGapMs = 120;

    // View state; nothing of it is saved.
    const QSet<QString>& picked() const { return m_picked; }
    QList<EatenFile> pickedFiles() const;
    QList<EatenFile> shown() const { return m_shown; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    Inventory::Kind kind() const { return m_kind; }
    void setKind(Inventory::Kind kind);
    Inventory::Order order() const { return m_order; }
    void setOrder(Inventory::Order order);
    bool showHistory() const { return m_showHistory; }
    void setShowHistory(bool on);
    // The item in the preview window; nothing while it is closed.
    std::optional<QString> preview() const { return m_preview; }
    void setPreview(const std::optional<QString>& path);
    bool embedded() const { return m_embedded; }
    bool floating() const { return m_floating; }
    // Cells stand still when the desktop asks for it (followMotion) or when
    // set by hand; a choice made by hand wins.
    bool reduceMotion() const { return m_reduceMotion; }
    void followMotion(MotionPreference& preference);
    // Where "Copy" puts the items' locations (default: the session's clipboard).
    void useClipboard(std::shared_ptr<Clipboard> clipboard) { m_clipboard = std::move(clipboard); }
    void setReduceMotion(bool on);

    // Parts of the page.
    FileGrid* grid() const { return m_grid; }
    ActionBar* actionBar() const { return m_actionBar; }
    HistoryList* historyList() const { return m_history; }
    PreviewWindow* previewWindow() const { return m_previewWindow; }
    PanelHeader* header() const { return m_header; }
    PillLabel* pageSwitch() const { return m_switch; }
    PillLabel* selectAllButton() const { return m_selectAll; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* orderBox() const { return m_orderBox; }
    QList<PillLabel*> kindChips() const { return m_chips; }
    // The count badge's text; empty while it is hidden.
    QString badgeText() const;
    // The empty file page's message (title, detail); empty while the grid shows.
    QStringList emptyMessage() const;

    // The context menu of one item; the caller owns it.
    QMenu* contextMenu(const EatenFile& file, QWidget* parent = nullptr);

    // A widget above the inventory (the companion strip), 16 points in from
    // the sides and 10 from the top; the page takes it over.
    void setTop(QWidget* top);

    // Redraws from the store now rather than when the pending redraw is due.
    void refresh();
    bool redrawPending() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void retranslate();
    void scheduleRefresh();
    void refreshSelection();
    void rebuildSwitch();
    void rebuildChips(const QList<Inventory::Kind>& kinds);
    void toggle(const QString& id);

    // The actions.
    void spitChosen(const QList<EatenFile>& files);
    void spitPicked();
    void spitAll();
    void open(const EatenFile& file);
    void copy(const QList<EatenFile>& files);
    void sendToChat(const QList<EatenFile>& files);
    void undo(const Bite& bite);
    void onBarAction(int role);

    Store& m_store;
    std::function<void()> m_onSpit;
    std::function<void(const QList<EatenFile>&)> m_onSpitFiles;
    std::function<void(const QList<EatenFile>&)> m_onSendToChat;
    std::shared_ptr<Opener> m_opener;
    std::shared_ptr<Clipboard> m_clipboard;
    const bool m_embedded;

    Inventory::Order m_order = Inventory::Order::newest;
    QString m_query;
    Inventory::Kind m_kind = Inventory::Kind::all;
    QSet<QString> m_picked;
    qsizetype m_fileCount = 0; // files at the last change, to tell growth
    bool m_floating = false;
    std::optional<QString> m_preview;
    bool m_showHistory = false;
    bool m_reduceMotion = false;
    bool m_motionSet = false; // set by hand: the desktop's answer no longer applies

    QList<EatenFile> m_shown;
    QList<Inventory::Kind> m_chipKinds;
    Inventory::Kind m_chipKind = Inventory::Kind::all;

    PanelHeader* m_header = nullptr;
    QHBoxLayout* m_trailing = nullptr;
    PillLabel* m_switch = nullptr;
    CapsuleLabel* m_badge = nullptr;
    QWidget* m_filePage = nullptr;
    QWidget* m_searchBox = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_chipRow = nullptr;
    QList<PillLabel*> m_chips;
    QComboBox* m_orderBox = nullptr;
    PillLabel* m_selectAll = nullptr;
    WellFrame* m_gridWell = nullptr;
    FileGrid* m_grid = nullptr;
    WellMessage* m_empty = nullptr;
    HistoryList* m_history = nullptr;
    ActionBar* m_actionBar = nullptr;
    PreviewWindow* m_previewWindow = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QElapsedTimer m_lastRefresh;
    bool m_historyDirty = true;
    bool m_stale = false;
};
