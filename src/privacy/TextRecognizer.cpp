#include "TextRecognizer.h"

#include "ImageLoader.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine = tesseract::TessBaseAPI;

// Idle engines, reused: loading the Turkish and English models costs far
// more than a small picture's recognition.
struct Pool {
    QMutex lock;
    std::vector<std::unique_ptr<Engine>> idle;
    int state = 0; // 0 unknown, 1 loads, -1 does not load
};

Pool& pool()
{
    static Pool p;
    return p;
}

std::unique_ptr<Engine> makeEngine()
{
    // Read by libgomp only when it starts; keeps any later process of ours
    // to one engine thread as well.
    qputenv("OMP_THREAD_LIMIT", "1");
    auto engine = std::make_unique<Engine>();
    // Plain recognition: no word lists to "correct" what the picture says.
    const std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg"};
    const std::vector<std::string> values = {"0", "0"};
    if (engine->Init(nullptr, "tur+eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    engine->SetVariable("debug_file", "/dev/null");
    return engine;
}

std::unique_ptr<Engine> take()
{
    Pool& p = pool();
    {
        QMutexLocker locker(&p.lock);
        if (p.state < 0)
            return nullptr;
        if (!p.idle.empty()) {
            std::unique_ptr<Engine> engine = std::move(p.idle.back());
            p.idle.pop_back();
            return engine;
        }
    }
    std::unique_ptr<Engine> engine = makeEngine();
    QMutexLocker locker(&p.lock);
    p.state = engine ? 1 : -1;
    return engine;
}

void giveBack(std::unique_ptr<Engine> engine)
{
    engine->Clear();
    Pool& p = pool();
    QMutexLocker locker(&p.lock);
    // A few idle engines are plenty; each holds its models in memory.
    if (p.idle.size() < 4)
        p.idle.push_back(std::move(engine));
}

// Opaque on white, at most kMaxPixels: 8-bit grey when the picture has no
// colour (scans and screenshots of text mostly), else RGB. The engine works
// on grey anyway; handing it grey saves it the conversion and a third of
// the copying.
QImage prepared(const QImage& image)
{
    QImage source = image;
    const qint64 pixels = qint64(source.width()) * source.height();
    if (pixels > TextRecognizer::kMaxPixels) {
        const double scale = std::sqrt(double(TextRecognizer::kMaxPixels) / double(pixels));
        source = source.scaled(std::max(1, int(source.width() * scale)), std::max(1, int(source.height() * scale)),
                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QImage flat = source.hasAlphaChannel() ? ImageLoader::onWhite(source) : source;
    if (flat.isNull())
        return flat;
    if (flat.format() == QImage::Format_Grayscale8 || flat.isGrayscale())
        return flat.convertToFormat(QImage::Format_Grayscale8);
    return flat.convertToFormat(QImage::Format_RGB888);
}

} // namespace

bool TextRecognizer::available()
{
    std::unique_ptr<Engine> engine = take();
    if (!engine)
        return false;
    giveBack(std::move(engine));
    return true;
}

QString TextRecognizer::recognize(const QImage& image)
{
    return tryRecognize(image).value_or(QString());
}

std::optional<QString> TextRecognizer::tryRecognize(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage picture = prepared(image);
    if (picture.isNull())
        return std::nullopt;
    std::unique_ptr<Engine> engine = take();
    if (!engine)
        return std::nullopt;

    // No nested worker threads from this thread: the engine's parallel
    // loops run on the caller alone.
    omp_set_max_active_levels(0);

    const int bytesPerPixel = picture.format() == QImage::Format_Grayscale8 ? 1 : 3;
    engine->SetImage(picture.constBits(), picture.width(), picture.height(), bytesPerPixel,
                     int(picture.bytesPerLine()));
    const int dpi = qRound(picture.dotsPerMeterX() * 0.0254);
    if (dpi >= 70 && dpi <= 2400)
        engine->SetSourceResolution(dpi);

    QStringList lines;
    if (engine->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text)
                    continue;
                const QString line = QString::fromUtf8(text.get()).trimmed();
                if (!line.isEmpty())
                    lines << line;
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    giveBack(std::move(engine));
    return lines.join('\n');
}
