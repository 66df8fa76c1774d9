#pragma once

#include "Theme.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// The parts of a presentation package other than the content slides: the
// fixed presentation frame, the cover, notes pages and relationships.
namespace PptxParts {

struct Relationship {
    QString id;
    QString type; // the last word of the relationship type, e.g. "slide"
    QString target;
};
QByteArray relationships(const QList<Relationship>& list);

QByteArray packageRelationships();
QByteArray core(const QString& title);
QByteArray app(int slideCount);
QByteArray presentation(int slideCount);
QByteArray presentationRelationships(int slideCount);
QByteArray presProps();
QByteArray viewProps();
QByteArray tableStyles();
QByteArray master();
QByteArray masterRelationships();
QByteArray layout();
QByteArray layoutRelationships();
QByteArray themeXML(const Slides::Theme& theme);
QByteArray notesMaster();
QByteArray notesMasterRelationships();
// `notes` split at line feeds, one paragraph a line.
QByteArray notesPage(const QString& notes);
QByteArray notesPageRelationships(int slide);
// `image` the picture's name in ppt/media, `notes` the notes page's number.
QByteArray slideRels(const QString& image, std::optional<int> notes);
QByteArray contentTypes(int slideCount, const QList<int>& notesPages, bool pictures);

// The cover: `photo` is the pixel size of the converted cover picture,
// present only when it is the slide's "rId2".
QByteArray coverXML(const QString& title, const QString& subtitle, const Slides::Theme& theme,
                 std::optional<QSizeF> photo, const QString& credit);

} // namespace PptxParts
