/*
 * Checks, from a table of paths, how the last component and the extension are cut from a path as
 * plain text.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

TEST(PathsNames, LastComponentAndExtension)
{
    // A trailing slash is ignored, only the part after the last dot counts, and a leading dot
    // counts too: ".env" gives "env".
    const struct {
        const char* path;
        const char* last;
        const char* ext;
    } cases[] = {
        {"/a/b/rapor.pdf", "rapor.pdf", "pdf"},
        {"/a/Proje Klasörü/", "Proje Klasörü", ""},
        {"/a/arşiv.tar.gz", "arşiv.tar.gz", "gz"},
        {"/a/.env", ".env", "env"},
        {"notlar", "notlar", ""},
        {"/", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::lastComponent(QString::fromUtf8(c.path)), QString::fromUtf8(c.last)) << c.path;
        EXPECT_EQ(Paths::extension(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext)) << c.path;
    }
}
