/*
 * Gives the presentation tests a way to write a deck and look at the result as data. DeckTest
 * passes slides to the writer, has a Python script turn the finished package into JSON and wraps
 * that in a ReadDeck, whose methods look up slides, shapes and relationships. Absent entries come
 * back as empty values, so a test should compare with concrete content and not just with the lack
 * of an error.
 */
#pragma once

#include "PackageFixtures.h"

#include "documents/PptxWriter.h"
#include "support/TestHome.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// A written presentation read back by python3-lxml (data/dump_pptx.py).
struct ReadDeck {
    QString path;
    // The script's whole answer. "slides" is an object with slide numbers as text for its keys,
    // "rels" maps a part to its relationships and "entries" lists the package's files.
    QJsonObject doc;

    QJsonArray shapes(int slide) const { return doc["slides"][QString::number(slide)]["shapes"].toArray(); }
    QString background(int slide) const { return doc["slides"][QString::number(slide)]["bg"].toString(); }
    int slideCount() const { return int(doc["slides"].toObject().size()); }
    // The shape with `id` on `slide`; empty when there is none.
    QJsonObject shape(int slide, int id) const
    {
        // Ids are matched within one slide, and the first match wins if an id occurs twice.
        for (const QJsonValue& s : shapes(slide))
            if (s["id"].toInt() == id)
                return s.toObject();
        return {};
    }
    QList<int> ids(int slide) const
    {
        QList<int> out;
        for (const QJsonValue& s : shapes(slide))
            out << s["id"].toInt();
        return out;
    }
    // "rId2 image ../media/image1.jpeg" lines of one relationships part.
    QStringList rels(const QString& part) const
    {
        QStringList out;
        for (const QJsonValue& r : doc["rels"][part].toArray())
            out << r[0].toString() + ' ' + r[1].toString() + ' ' + r[2].toString();
        return out;
    }
    QStringList entries() const { return doc["entries"].toVariant().toStringList(); }
};

// Geometry of a shape as "x y w h".
inline QString box(const QJsonObject& shape)
{
    // A missing number reads as 0, so an empty shape gives "0 0 0 0" and not an empty string.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(shape["x"].toInteger())
        .arg(shape["y"].toInteger())
        .arg(shape["w"].toInteger())
        .arg(shape["h"].toInteger());
}

// The first run of the shape's paragraph `p`.
inline QJsonObject firstRun(const QJsonObject& shape, int p = 0)
{
    return shape["paragraphs"][p]["runs"][0].toObject();
}

class DeckTest : public HomeTest {
protected:
    // Writes the deck to the test desktop and reads it back.
    ReadDeck write(const QList<Slides::Slide>& slides, const QString& coverImage = {}, const QString& coverCredit = {},
                   const QString& title = QStringLiteral("Deste"), const QString& theme = QStringLiteral("okyanus"))
    {
        const auto written = Slides::writePPTX(title, QStringLiteral("Alt başlık"), slides, Slides::Theme::named(theme),
                                               home.desktop(), QStringLiteral("Sunum"), coverImage, coverCredit);
        EXPECT_TRUE(written.ok()) << written.error().toStdString();
        // The expectation above records the failure but does not stop the test, and a function
        // that returns a value cannot use ASSERT. The empty deck lets the caller go on without
        // reading a path that does not exist.
        if (!written.ok())
            return {};
        return read(written.value());
    }

    static ReadDeck read(const QString& path)
    {
        // Dropping the first argument makes the script's own path sys.argv[0] and the presentation
        // sys.argv[1], just as if the script had been started directly.
        const QString json = PackageFixtures::python(
            "import runpy, sys\nsys.argv = sys.argv[1:]\nrunpy.run_path(sys.argv[0], run_name='__main__')",
            {QStringLiteral(NOMLET_TEST_DATA_DIR "/dump_pptx.py"), path});
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
        // On a parse error the document is empty and so is the deck; the start of the script's
        // output is shown to explain it.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << json.left(2000).toStdString();
        return {path, doc.object()};
    }

    // A picture of w × h pixels in the home, written as PNG.
    QString picture(const QString& name, int w, int h, QColor colour = QColor(40, 120, 200))
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = home.root() + "/pictures/" + name;
        // QImage::save does not create folders, so this has to come before it.
        QDir().mkpath(home.root() + "/pictures");
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    static Slides::Slide slide(const QString& layout, const QString& title, const QStringList& bullets = {})
    {
        // Fields not set here keep the defaults of Slide; a test that needs more sets them on the
        // returned copy.
        Slides::Slide s;
        s.layout = layout;
        s.title = title;
        s.bullets = bullets;
        return s;
    }
};
