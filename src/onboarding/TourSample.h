#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// The file the tour feeds the monster: made fresh at a free name on the
// Desktop (never over a file of the user's), and taken to the Trash at the
// end only while it is still the file the tour made, unchanged.
class TourSample {
public:
    // Makes the sample in `folder` named `name`, or the next free name; the
    // sample of an earlier run that is still there unchanged is kept
    // instead of making another.
    Result<QString> write(const QString& folder, const QString& name, const QByteArray& content);
    // Where the sample is; empty before write.
    QString path() const { return m_path; }
    // A plain file at the path holding exactly what the tour wrote.
    bool unchanged() const;
    // Trashes it when unchanged; true when it went.
    bool trashIfUnchanged();

private:
    QString m_path;
    QByteArray m_content;
};
