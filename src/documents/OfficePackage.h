#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// An Office Open XML package (docx, xlsx, pptx) assembled in memory and
// packed in process. Parts keep the order they were first added in; the
// content-types stream always goes first, as Office programs expect.
class OfficePackage {
public:
    // A part of the package: its name inside the zip ("ppt/slides/slide1.xml")
    // and its bytes. A second add of the same name replaces the bytes and
    // keeps the first place.
    void add(const QString& name, const QByteArray& data);
    bool contains(const QString& name) const;

    // Packs the parts, [Content_Types].xml first, into a new file at a free
    // name for `stem`.`ext` in `folder` (never replacing anything); the
    // written path, or a failure text for the user. The archive is made in a
    // private temporary folder that is gone again when this returns.
    // Pictures and other compressed media are stored, the rest deflated.
    // A stem is made safe as a file name first (no "/", no control
    // characters, no leading dots).
    Result<QString> write(const QString& folder, const QString& stem, const QString& ext) const;

    // The parts' names in packing order.
    QStringList names() const;
    QByteArray part(const QString& name) const;

private:
    struct Part {
        QString name;
        QByteArray data;
    };
    QList<Part> m_parts;
    QHash<QString, qsizetype> m_index;
};
