/*
 * Makes the background of a photo transparent, working on two sizes of the picture. A reduced copy
 * goes through detection and GrabCut; the mask that comes out is scaled up and laid over the
 * full-size original, so colour and resolution come from the source. Finding nobody has its own
 * message, apart from OpenCV errors. The PNG is written in a Workspace and published from there.
 */
#include "Cutout.h"

#include "ImageConversion.h"
#include "Workspace.h"

#include "base/Lang.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>


#include <algorithm>

namespace {

const char* kFaceModel = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

QString noPerson() { return L("Fotoğrafta bir kişi bulamadım.", "I couldn't find a person in this photo."); }
QString cutFailure() { return L("Arka plan silinemedi.", "Couldn't remove the background."); }

// BGR copy of a picture; the QImage stays the owner of nothing here.
cv::Mat toMat(const QImage& image)
{
    // RGB888 rows are padded to 4 bytes (799 pixels take 2397 bytes, stored as 2400), so the view
    // needs the stride. The view only borrows these pixels; cvtColor fills memory of its own,
    // which may outlive them.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

cv::Rect detect(const cv::Mat& bgr)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(gray, gray);
    // An empty rectangle joined with another gives the other, so the box starts at the first hit
    // and grows to span them all.
    cv::Rect box;
    const cv::Rect whole(0, 0, bgr.cols, bgr.rows);

    cv::HOGDescriptor hog;
    hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    std::vector<cv::Rect> bodies;
    hog.detectMultiScale(gray, bodies, 0.5, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2);
    for (const cv::Rect& b : bodies)
        box |= b;

    cv::CascadeClassifier faces;
    if (faces.load(kFaceModel)) {
        std::vector<cv::Rect> found;
        // A 40 by 40 face at (100, 80) becomes 160 by 280 at (40, 60), still centred on the face.
        // The clip at the end cuts off what leaves the picture.
        faces.detectMultiScale(gray, found, 1.1, 6, 0, cv::Size(24, 24));
        // A face stands for a head on shoulders: grow it to the upper body.
        for (const cv::Rect& f : found)
            box |= cv::Rect(f.x - f.width * 3 / 2, f.y - f.height / 2, f.width * 4, f.height * 7);
    }
    return box & whole;
}

} // namespace

Result<QString> Cutout::run(const QString& path)
{
    const QImage image = ImageConversion::load(path);
    if (image.isNull())
        return Failure{ImageConversion::openFailure()};
    QImage out;
    try {
        const double scale = std::min(1.0, double(kWorkSide) / std::max(image.width(), image.height()));
        const QImage small = scale < 1 ? image.scaled(image.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                       : image;
        const cv::Mat bgr = toMat(small);
        // No hit leaves an empty box, which the size test below turns away. In an 800 by 600 copy
        // a box of 470400 pixels or more is refused too.
        const cv::Rect box = detect(bgr);
        // GrabCut needs some background round the box to learn from.
        if (box.width < 8 || box.height < 8 || box.area() >= bgr.cols * bgr.rows * 98 / 100)
            return Failure{noPerson()};
        cv::Mat mask, background, foreground;
        cv::grabCut(bgr, mask, box, background, foreground, 5, cv::GC_INIT_WITH_RECT);
        // The comparisons give 255 or 0 per pixel, so the mean runs from 0 to 255 and a threshold
        // of 4 asks for about 1.6% of the picture.
        cv::Mat alpha = ((mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD));
        if (cv::mean(alpha)[0] < kLeastCoverage)
            return Failure{noPerson()};
        cv::Mat full;
        cv::resize(alpha, full, cv::Size(image.width(), image.height()), 0, 0, cv::INTER_LINEAR);
        cv::GaussianBlur(full, full, cv::Size(3, 3), 0);
        out = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            const uchar* a = full.ptr<uchar>(y);
            // The lower alpha wins, so the cut never makes a pixel more opaque: 100 under a mask
            // of 255 stays 100.
            for (int x = 0; x < out.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), std::min<int>(qAlpha(line[x]), a[x]));
        }
    } catch (const cv::Exception&) {
        return Failure{cutFailure()};
    }
    if (out.isNull())
        return Failure{cutFailure()};
    Workspace work;
    const QString file = work.path("out.png");
    if (!work.isValid() || !ImageConversion::write(out, "png", file))
        return Failure{ImageConversion::writeFailure()};
    return Workspace::publish(file, Workspace::folder(path), Workspace::stem(path) + L(" arka plansız", " no background"),
                              "png");
}
