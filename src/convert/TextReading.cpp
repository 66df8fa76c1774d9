/*
 * Loads each picture in turn, recognizes its text on the calling thread and joins the results that
 * are not empty, in path order.
 */
#include "TextReading.h"

#include "ImageConversion.h"

#include "privacy/TextRecognizer.h"

QString TextReading::recognizeNow(const QStringList& paths)
{
    QStringList texts;
    for (const QString& path : paths) {
        const QImage image = ImageConversion::load(path);
        if (image.isNull())
            continue;
        const QString text = TextRecognizer::recognize(image).trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join("\n\n");
}
