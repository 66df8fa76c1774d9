/*
 * Checks the record of what came into a conversation from outside: which tool calls leave a line,
 * how the line reads and when the record is emptied. The first test sends questions through the
 * engine to a fake provider and mixes in entries made with add and toolRan, then reads the record
 * with held, pages and any. The second calls brought alone, which turns a tool's name and
 * arguments into a line or into nothing.
 */
#include "../ai/EngineFixture.h"

#include "tools/OutsideContent.h"

namespace {

using Outside = EngineTest;

// What one conversation of an engine holds from outside: a web search the
// service ran, what the reading tools brought in and what the chat marked;
// once the conversation starts anew, none of it.
TEST_F(Outside, TheRecordFollowsTheConversation)
{
    useClaude();
    OutsideContent record(*brain);
    // Replies have to be queued before the question that uses them.
    fake.queue(FakeProvider::message({FakeProvider::serverToolUse("srvtoolu_1", "pilav tarifi"),
                                      FakeProvider::searchResult("srvtoolu_1", "Tarif", "https://tarif.example/pilav"),
                                      FakeProvider::text("Buldum.")},
                                     "end_turn"));
    ASSERT_TRUE(ask("Pilav tarifi bul.").ok());
    record.add("attached files: not.txt");
    record.toolRan("sayfa_oku", {{"url", "https://tarif.example/pilav"}});
    record.toolRan("canli_durum", {});
    record.toolRan("hatirla", {{"not", "x"}});
    record.toolRan("dosya_oku", {{"yol", "~/Documents/a.txt"}});
    record.add("attached files: not.txt");
    // The marked line was added twice and stands once; canli_durum and hatirla left nothing. The
    // web search comes last although it ran first.
    EXPECT_EQ(record.held(), (QStringList{"attached files: not.txt", "page read: https://tarif.example/pilav",
                                          "file read: ~/Documents/a.txt", "web search: pilav tarifi"}));
    // Bare addresses, without the "page read: " in front.
    EXPECT_EQ(record.pages(), QStringList{"https://tarif.example/pilav"});

    // Only the engine is told to start anew; the record has to follow by itself.
    brain->reset();
    EXPECT_TRUE(record.held().isEmpty());
    EXPECT_TRUE(record.pages().isEmpty());
    fake.queue(FakeProvider::message({FakeProvider::text("Tamam.")}, "end_turn"));
    ASSERT_TRUE(ask("Merhaba.").ok());
    EXPECT_FALSE(record.any());

    // A failed question ends its conversation too.
    record.toolRan("klasoru_listele", {{"yol", "~/Downloads"}});
    // Filled again first, otherwise the empty record after the failed question would show nothing.
    EXPECT_EQ(record.held(), QStringList{"folder listed: ~/Downloads"});
    fake.queue(FakeProvider::messagesError(400, "invalid_request_error", "bad"));
    EXPECT_FALSE(ask("Yine.").ok());
    EXPECT_FALSE(record.any());
}

TEST_F(Outside, WhatEachToolBringsIn)
{
    // A missing line means that the tool brings nothing in from outside. adres_ac is such a tool:
    // it opens a page for the user, but none of the page reaches the model. The spaces around the
    // first address are cut off, and several file names are joined with commas.
    const struct {
        const char* tool;
        QJsonObject arguments;
        std::optional<QString> line;
    } cases[] = {
        {"sayfa_oku", {{"url", " https://a.example "}}, "page read: https://a.example"},
        {"dosya_oku", {{"yol", "~/x.txt"}}, "file read: ~/x.txt"},
        {"klasoru_listele", {{"yol", "~"}}, "folder listed: ~"},
        {"dosyalara_bak", {{"names", QJsonArray{"a.pdf", "b.png"}}}, "files looked into: a.pdf, b.png"},
        {"komut_calistir", {{"komut", "cat notlar.txt"}}, "command output: cat notlar.txt"},
        {"masaustunu_listele", {}, "the names of the files on the desktop"},
        {"karni_listele", {}, "the names of the files in the belly"},
        {"disk_tara", {}, "the names of the folders on the disk"},
        {"ekrana_bak", {}, "a picture of the screen"},
        {"hatirla", {{"not", "x"}}, std::nullopt},
        {"canli_durum", {}, std::nullopt},
        {"adres_ac", {{"url", "https://a.example"}}, std::nullopt},
    };
    // The tool's name is printed on failure, since the rows have no other label.
    for (const auto& c : cases)
        EXPECT_EQ(OutsideContent::brought(c.tool, c.arguments), c.line) << c.tool;
}

} // namespace
