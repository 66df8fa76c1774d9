/*
 * Checks HtmlText::read from two sides: the plain text it makes of small HTML samples, and the way
 * it gives up on large ones. Each result carries the text and a Stopped value, and the tests look
 * at both, since a pass that ends early still returns normally.
 */
#include "documents/HtmlText.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(HtmlText, WhatAReaderSees)
{
    // A block ends its line once however many close together, while each br adds a line break of
    // its own. Runs of white space shrink to one space except inside pre, and a no-break space
    // stays U+00A0.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<html><body><h1>Başlık</h1><p>Paragraf</p></body></html>", "Başlık\nParagraf\n"},
        {"<p>bir   iki\n\t üç</p>", "bir iki üç\n"},
        {"<p>a<b>b</b> <i>c</i></p>", "ab c\n"},
        {"a<br>b<br><br>c", "a\nb\n\nc\n"},
        {"<div><div><p>derin</p></div></div>son", "derin\nson\n"},
        {"<ul><li>bir</li><li>iki</ul>", "bir\niki\n"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\nb\nc\n"},
        {"<pre>  satır 1\n    satır 2</pre>", "  satır 1\n    satır 2\n"},
        {"<head><title>Başlık</title><style>p{}</style></head><script>var a = '<p>yok</p>';</script><p>var</p>",
         "var\n"},
        {"<p>&amp; &lt;b&gt; &#x41;&nbsp;&eacute;</p>", "& <b> A\u00A0é\n"},
        {"<p>kapanmamış <div>yarım", "kapanmamış\nyarım\n"},
        {"<template><p>gizli</p></template><p>açık</p>", "açık\n"},
    };
    for (const auto& c : cases) {
        const HtmlText::Text read = HtmlText::read(QString::fromUtf8(c.html));
        EXPECT_EQ(read.text, QString::fromUtf8(c.text)) << c.html;
        EXPECT_EQ(read.stopped, HtmlText::Stopped::no) << c.html;
    }
}

// Nesting past the bound, enough text, a deadline or a stop end the pass
// where it is, however much of the document is left.
TEST(HtmlText, StopsItselfAtItsBounds)
{
    QString deep;
    for (int i = 0; i < 300'000; ++i)
        deep += "<div>";
    deep += "metin";
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HtmlText::read(deep).stopped, HtmlText::Stopped::tooDeep);
    QString tables;
    // Each round opens three elements, so this nests at least 60000 deep.
    for (int i = 0; i < 20'000; ++i)
        tables += "<table><tr><td>";
    EXPECT_EQ(HtmlText::read(tables).stopped, HtmlText::Stopped::tooDeep);
    // Well within what a busy machine takes for 5 MB.
    EXPECT_LT(clock.elapsed(), 20'000);

    // The document's own html and body count too.
    QString shallow;
    for (int i = 0; i < HtmlText::kMaxDepth - 10; ++i)
        shallow += "<div>";
    EXPECT_EQ(HtmlText::read(shallow + "metin").text, QString("metin\n"));
    EXPECT_EQ(HtmlText::read(shallow + shallow + "metin").stopped, HtmlText::Stopped::tooDeep);

    QString long_;
    for (int i = 0; i < 100'000; ++i)
        long_ += "<p>satır numarası " + QString::number(i) + "</p>";
    HtmlText::Bounds enough;
    enough.maxChars = 1000;
    // The first ten paragraphs take 17 characters with their line break, the next ones 18, so the
    // cut falls inside paragraph 56. Reaching maxChars counts as a normal end, not as a stop.
    const HtmlText::Text cut = HtmlText::read(long_, enough);
    EXPECT_EQ(cut.stopped, HtmlText::Stopped::no);
    EXPECT_EQ(cut.text.size(), 1000);
    EXPECT_TRUE(cut.text.startsWith("satır numarası 0\nsatır numarası 1\n"));

    HtmlText::Bounds expired;
    expired.deadline = QDeadlineTimer(0);
    EXPECT_EQ(HtmlText::read(long_, expired).stopped, HtmlText::Stopped::outOfTime);
    // Bounds keeps a pointer to the flag, so it must outlive the read. A raised flag is reported
    // as outOfTime, just like a passed deadline.
    const std::atomic_bool stop{true};
    HtmlText::Bounds stopped;
    stopped.stop = &stop;
    const HtmlText::Text none = HtmlText::read(long_, stopped);
    EXPECT_EQ(none.stopped, HtmlText::Stopped::outOfTime);
    EXPECT_TRUE(none.text.isEmpty());
}
