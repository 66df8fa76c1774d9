#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// Reads an X11 selection on a connection of its own, so that an owner that
// never answers or offers far too much costs a worker thread a short wait
// and nothing more: every answer has a time limit, the size is asked before
// the content, and a transfer in parts (INCR) stops at the cap.
class X11SelectionReader {
public:
    struct Result {
        QStringList formats;          // the targets the owner offers
        std::optional<QString> text;  // fetched and decoded plain text
        bool tooLarge = false;        // larger than the cap: not fetched
        bool noAnswer = false;        // the owner did not answer in time
    };

    // The owner's first answer (its list of targets), each wait for the
    // content, and the whole read. An owner that is alive answers its list
    // at once; making the content may take it a while on a busy machine,
    // and a huge copy must still be told apart from no answer.
    static constexpr int kAnswerMs = 2000;
    static constexpr int kContentMs = 5000;
    static constexpr int kWholeMs = 12000;

    // The CLIPBOARD selection of `display` ($DISPLAY when empty): its
    // targets, then, unless one of `unlessOffered` is among them, its text
    // when it has at most `maxBytes` bytes.
    static Result readText(const QByteArray& display, qsizetype maxBytes, const QStringList& unlessOffered,
                           int answerMs = kAnswerMs, int contentMs = kContentMs, int wholeMs = kWholeMs);
};
