/*
 * Draws short texts into PNG files and runs them through the converter's text recognition, first
 * with the call that returns the text and then with the one that hands it to a callback. The
 * expected words are matched loosely, so one misread letter elsewhere doesn't fail the test.
 */
#include "ConvertFixtures.h"

#include <gtest/gtest.h>

using namespace ConvertFixtures;

namespace {

QString textPicture(const QString& path, const QString& text)
{
    QImage img(1200, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    QFont font("DejaVu Sans");
    font.setPixelSize(60);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(40, 180), text);
    painter.end();
    img.save(path);
    return path;
}

} // namespace

TEST_F(HomeTest, RecognisedTextOfPicturesIsJoinedByAnEmptyLine)
{
    const QString dir = home.desktop();
    const QString one = textPicture(dir + "/one.png", "Monster eats 42 files");
    const QString blank = image(dir + "/blank.png", 800, 600, QColor(77, 128, 230));
    const QString two = textPicture(dir + "/two.png", "Second picture");
    // The plain picture and the file that is no picture must leave no empty part behind, or the
    // split would give more than two.
    const QString text = Converter::recognizeTextNow({one, blank, home.write("Desktop/bad.png", "x"), two});
    const QStringList parts = text.split("\n\n");
    ASSERT_EQ(parts.size(), 2) << text.toStdString();
    EXPECT_TRUE(parts[0].contains("42") && parts[0].toLower().contains("monster")) << text.toStdString();
    EXPECT_TRUE(parts[1].toLower().contains("second")) << text.toStdString();
    EXPECT_EQ(Converter::recognizeTextNow({blank}), QString());
    EXPECT_EQ(Converter::recognizeTextNow({}), QString());

    QString async;
    int calls = 0;
    Converter::recognizeText({one}, [&](const QString& t) {
        async = t;
        ++calls;
    });
    QElapsedTimer timer;
    timer.start();
    // The test has to run the event loop itself for the callback to arrive; 60 s bounds the wait.
    while (calls == 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(async.contains("42"));
}
