#pragma once

#include "chat/Dictation.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class Chat;
class Connections;
class Dots;
class FlowLayout;
class PaintedButton;
class PanelCard;
class PanelHeader;
class PillLabel;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class Section2;
class SymbolButton;

// The chat page of the hub: the last answer or the progress of a running
// request, the input row (attach, the field, dictate, send), the one-click
// modes with their add form and a fresh conversation; the AI switcher in
// its header. While no AI connection is usable, or when forced, it shows
// the AI settings instead. Everything it shows comes from the one `Chat`;
// a message leaves it only through `Chat::send`.
class CommandView : public QWidget {
    Q_OBJECT
public:
    struct Given {
        bool forceSettings = false;
        // Hands over to the other page (the AI page from the chat page).
        std::function<void()> openSettings{};
        // The saved connections the switcher lists; none: no switcher items.
        Connections* links = nullptr;
        // Whether the engine can answer with the active connection.
        std::function<bool()> isReady{};
        // Only the built-in service may be used.
        std::function<bool()> serverLocked{};
        // The AI settings page of the settings face, made once.
        std::function<QWidget*()> settingsPage{};
        // The companion strip under the header, made once.
        std::function<QWidget*()> companionStrip{};
        // A recogniser for the microphone button; none: no button.
        const Dictation::Maker* dictation = nullptr;
        // The stored provider ("aiSaglayici"); unset: "claude".
        std::function<QString()> provider{};
        // The file picker: the chosen files, none when cancelled.
        std::function<QList<QUrl>()> chooseFiles{};
    };

    CommandView(Chat& chat, Given given, QWidget* parent = nullptr);
    ~CommandView() override;

    // Sends the field's text, or the attached-files prompt for an empty
    // field with attachments; nothing while a request runs.
    void submit();
    // A typed or pasted path of existing files becomes attachments and
    // leaves the field.
    void pathsTyped(const QString& old, const QString& now);
    // Takes dropped files and image data; false (refused) while busy.
    bool receive(const QMimeData* mime);

    // A widget above the panel's card (the hub's what's-new card).
    void setTop(QWidget* top);

    bool settingsShown() const;
    QString text() const;
    void setText(const QString& text);
    bool dropping() const { return m_dropping; }
    bool adding() const { return m_adding; }
    void setAdding(bool on);
    // The switcher's label and items as shown right now.
    QString switcherLabel() const;
    QStringList switcherItems() const;
    // Chooses the switcher's item `index` (the connections, then the last item).
    void chooseSwitcherItem(int index);

    // The parts, for tests and the tour.
    QPlainTextEdit* field() const { return m_field; }
    PaintedButton* attachButton() const { return m_attach; }
    PaintedButton* micButton() const { return m_mic; }
    PaintedButton* sendButton() const { return m_send; }
    Dots* dots() const { return m_dots; }
    QLabel* answerLabel() const { return m_answer; }
    QWidget* answerArea() const { return m_answerArea; }
    QWidget* progressArea() const { return m_progress; }
    QLabel* hintLabel() const { return m_hint; }
    QScrollArea* attachmentRow() const { return m_attachmentRow; }
    QList<PillLabel*> modeChips() const { return m_chips; }
    PillLabel* addModeButton() const { return m_addMode; }
    QLineEdit* newNameField() const { return m_newName; }
    QLineEdit* newPromptField() const { return m_newPrompt; }
    PillLabel* saveModeButton() const { return m_saveMode; }
    PillLabel* stopButton() const { return m_stop; }
    PillLabel* newChatButton() const { return m_newChat; }
    SymbolButton* switcher() const { return m_switcher; }
    PanelHeader* header() const { return m_header; }
    QWidget* talkFace() const { return m_talk; }
    QWidget* settingsFace() const { return m_settings; }
    QWidget* strip() const { return m_strip; }
    QLabel* dropHint() const { return m_dropHint; }

    // The attached-files prompt in the language of this moment.
    static QString attachedFilesPrompt();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildInputRow();
    QWidget* buildAnswerArea();
    QWidget* buildProgressArea();
    QWidget* buildAddForm();
    void retranslate();
    void refresh();
    void followChat();
    void rebuildChips();
    void rebuildAttachments();
    void rebuildSteps();
    void setDropping(bool on);
    // Scrolls the hub's page so that the answer (or the progress) and the
    // buttons under it are in view, once the layout has settled.
    void revealAnswer();
    // The answer's box as high as its text, at most 236 points.
    void fitAnswerBox();
    QScrollArea* pageScroll() const;
    bool nothingToSend() const;
    void attachFromPicker();
    void startNewChat();
    void saveMode();
    QMenu* switcherMenu();
    void fitField();

    Chat& m_chat;
    Given m_given;
    std::unique_ptr<Dictation> m_voice;
    QString m_lastText;
    QString m_seenTyped;
    bool m_seenShowAdd = false;
    bool m_dropping = false;
    bool m_adding = false;
    bool m_restoring = false;

    PanelCard* m_card = nullptr;
    PanelHeader* m_header = nullptr;
    SymbolButton* m_switcher = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_talk = nullptr;
    QWidget* m_settings = nullptr;
    QWidget* m_settingsPage = nullptr;
    QLabel* m_settingsNote = nullptr;
    QScrollArea* m_attachmentRow = nullptr;
    QWidget* m_inputRow = nullptr;
    QLabel* m_dropHint = nullptr;
    PaintedButton* m_attach = nullptr;
    QPlainTextEdit* m_field = nullptr;
    PaintedButton* m_mic = nullptr;
    PaintedButton* m_send = nullptr;
    Dots* m_dots = nullptr;
    Section2* m_modes = nullptr;
    QWidget* m_chipBox = nullptr;
    FlowLayout* m_chipFlow = nullptr;
    QList<PillLabel*> m_chips;
    PillLabel* m_addMode = nullptr;
    QWidget* m_addForm = nullptr;
    QLineEdit* m_newName = nullptr;
    QLineEdit* m_newPrompt = nullptr;
    PillLabel* m_saveMode = nullptr;
    QWidget* m_answerArea = nullptr;
    QScrollArea* m_answerScroll = nullptr;
    QLabel* m_answer = nullptr;
    // What the page last scrolled to: the answer, or a run with this many steps.
    QString m_revealedAnswer;
    int m_revealedSteps = -1;
    QWidget* m_progress = nullptr;
    QLabel* m_thinking = nullptr;
    QVBoxLayout* m_stepRows = nullptr;
    PillLabel* m_stop = nullptr;
    QLabel* m_hint = nullptr;
    PillLabel* m_newChat = nullptr;
};
