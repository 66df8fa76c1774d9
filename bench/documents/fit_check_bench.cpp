// Runs the slide fit check on a 20-slide deck (the sample's layouts over and
// over) five times and prints the wall time of each, the engine's start
// included, and the peak memory of the largest process the check started.

#include "documents/SampleDeck.h"
#include "documents/SlideCheck.h"
#include "documents/WebDeck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Slides::SampleDeck sample = Slides::sample();
    QList<Slides::Slide> slides;
    while (slides.size() < 20)
        slides.append(sample.slides.at(slides.size() % sample.slides.size()));
    const QString html = Slides::html(sample.title, sample.subtitle, slides, Slides::Theme::named("okyanus"), {}, {}, {});

    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        int problems = 0;
        SlideCheck::run(html, [&](const std::optional<SlideCheck::Findings>& findings) {
            done = true;
            problems = findings ? int(findings->size()) : -1;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        std::printf("run %d: %lld ms, %d sections with problems (-1: the check did not run)\n", run + 1, timer.elapsed(), problems);
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("peak memory of the largest process started: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
