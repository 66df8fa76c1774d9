#pragma once

#include "looks/AvatarSlots.h"
#include "looks/Skin.h"
#include "mascot/Look.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class Defaults;
class MonsterPreview;
class PaintedButton;
class QBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class SizeSlider;
class WindowOcclusion;
struct LookCategory;

// The look page of the hub: random and reset, a live preview, the skin
// swatches, the five saved avatars and the parts (category chips, option
// tiles, the tattoo spot and a size slider). It holds view state only and
// hands every change of skin or look to its owner at once.
class AppearanceView : public QWidget {
    Q_OBJECT
public:
    struct Given {
        Defaults* settings = nullptr; // required: where the skin, the look and the avatars are stored
        std::function<void(const Skin&)> onSkin{};
        std::function<void(const Look&)> onLook{};
        std::function<double()> random{};   // uniform in [0, 1); unset: the system's
        std::function<QDateTime()> clock{}; // unset: the system's
        std::shared_ptr<WindowOcclusion> occlusion{}; // the preview's; unset: the desktop's
    };

    explicit AppearanceView(Given given, QWidget* parent = nullptr);
    ~AppearanceView() override;

    QString skinID() const { return m_skinID; }
    const Look& look() const { return m_look; }
    int category() const { return m_category; }
    QString notice() const { return m_notice; }
    const AvatarSlots::Slots& avatarSlots() const { return m_slots; }
    MonsterPreview& preview() const { return *m_preview; }

    // The page's actions, as its controls run them.
    void randomLook();
    void resetLook();
    void chooseSkin(const Skin& skin);
    void chooseOption(const QString& id);
    void chooseCategory(int index);
    void chooseTattooSpot(const QString& id);
    // A slider value: stored as the nearest whole number; the owner hears
    // of it once per frame at most.
    void setSize(double value);
    // The saved avatars.
    void saveToFreeSlot();
    void store(int index);
    void wear(const SavedAvatar& avatar);
    void clear(int index);
    // Whether slot `index` holds what is worn now.
    bool current(int index) const;
    // The right-click menu of slot `index`: save here; when full, wear and delete.
    QMenu* slotMenu(int index, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Defaults& settings() const { return *m_given.settings; }
    LookCategory selected() const;
    // What slot `index` holds; null for an empty slot or none.
    const SavedAvatar* savedIn(int index) const;
    // The skin and look worn now, as a record stored at this moment.
    SavedAvatar wornNow() const;
    // A stored size as the page writes it: the whole number.
    static QString sizeText(double size);
    void lookChanged(const Look& look);
    void skinChanged(const Skin& skin);
    void deliverLook();
    void setNotice(const QString& text);
    void refresh();
    double random() const;

    void build();
    QWidget* header();
    QWidget* swatches();
    QWidget* avatars();
    QWidget* parts();
    void buildPartsBody();

    Given m_given;
    QString m_skinID;
    Look m_look;
    int m_category = 0;
    QString m_notice;
    AvatarSlots::Slots m_slots;

    static constexpr int kWheelLatchMs = 400;

    QTimer m_lookDue; // coalesces slider moves to one dressing per frame
    QElapsedTimer m_pageWheel; // since the page last scrolled by the wheel
    QWidget* m_content = nullptr;
    QWidget* m_previewArea = nullptr;
    MonsterPreview* m_preview = nullptr;
    QList<PaintedButton*> m_painted; // repainted on every change
    QList<PaintedButton*> m_slotTiles;
    QScrollArea* m_chipRow = nullptr;
    QBoxLayout* m_partsLayout = nullptr;
    QWidget* m_partsBody = nullptr;
    QWidget* m_tattooRow = nullptr;
    SizeSlider* m_slider = nullptr;
    QLabel* m_sizeValue = nullptr;
    QLabel* m_noticeLabel = nullptr;
};
