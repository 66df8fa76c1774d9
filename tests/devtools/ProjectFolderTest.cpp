#include "devtools/ProjectFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProjectFolder, WorkingFolderThenNomletThenMuncheryAndOnlyForDevelopers)
{
    QTemporaryDir root;
    const QString docs = root.path() + "/Documents";
    const QString cwd = root.path() + "/work";
    QDir().mkpath(cwd);
    QDir().mkpath(docs);
    // Nothing holds "Sources": no folder at all, so nothing is written anywhere.
    EXPECT_EQ(ProjectFolder::find(cwd, docs, true), std::nullopt);

    QDir().mkpath(docs + "/Munchery/Sources");
    EXPECT_EQ(ProjectFolder::find(cwd, docs, true), docs + "/Munchery");
    QDir().mkpath(docs + "/Nomlet/Sources");
    EXPECT_EQ(ProjectFolder::find(cwd, docs, true), docs + "/Nomlet");
    QDir().mkpath(cwd + "/Sources");
    EXPECT_EQ(ProjectFolder::find(cwd, docs, true), cwd);
    // Without NOMLET_DEV=1 the folder tests do not matter.
    EXPECT_EQ(ProjectFolder::find(cwd, docs, false), std::nullopt);

    EXPECT_FALSE(ProjectFolder::flag(cwd, "ifade-onizle"));
    QDir().mkpath(cwd + "/ifade-onizle"); // a folder counts like a file
    EXPECT_TRUE(ProjectFolder::flag(cwd, "ifade-onizle"));
}

} // namespace
