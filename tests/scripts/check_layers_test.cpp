// scripts/check-layers run on small trees of its own: what it refuses and
// what it passes over.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Three layers, bottom to top, with a comment and a blank line among them.
constexpr char kLayers[] = "# bottom to top\nplatform\n\ngeometry\nshell\n";

// A tree whose layering is sound: each layer includes from its own folder
// and those below it, in quotes; the folders beside the layers hold sources
// of their own.
const Files kSound = {
    {"platform/a.h", "#pragma once\n#include <vector>\n"},
    {"platform/a.cpp", "#include \"platform/a.h\"\n"},
    {"geometry/g.cpp", "#include \"geometry/g.h\"\n#include \"platform/a.h\"\n"},
    {"geometry/g.h", "#pragma once\n"},
    {"shell/main.cpp", "#include \"geometry/g.h\"\n#include <QWidget>\n"},
    {"tests/platform/a_test.cpp", "#include \"platform/a.h\"\n#include <gtest/gtest.h>\n"},
    {"tests/common/support.h", "#pragma once\n"},
    {"bench/a_bench.cpp", "#include \"shell/main.h\"\n"},
    {"scripts/tool.cpp", "#include \"platform/a.h\"\n"},
    {"samples/sample.h", "\n"},
    {"docs/example.cpp", "\n"},
    {"notes/readme.txt", "no sources here\n"},
};

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// A repository of its own in a temporary folder, made sound to begin with.
class Tree {
public:
    Tree()
    {
        EXPECT_TRUE(root_.isValid());
        Write({{"scripts/layers.txt", kLayers}});
        Write(kSound);
    }

    void Write(const Files& files)
    {
        for (const auto& [path, text] : files) {
            const QString full = root_.filePath(QString::fromStdString(path));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.data(), qint64(text.size()));
        }
    }

    Outcome CheckLayers()
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("bash", {QStringLiteral(KUVO_SOURCE_DIR "/scripts/check-layers"), root_.path()});
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAll().toStdString()};
    }

private:
    QTemporaryDir root_;
};

TEST(CheckLayers, ASoundTreePasses)
{
    Tree tree;
    const Outcome outcome = tree.CheckLayers();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

TEST(CheckLayers, RefusesEachBreakOfTheLayering)
{
    const struct {
        const char* name;
        Files files;
        std::string reported;
    } cases[] = {
        {"an include from a layer above",
         {{"platform/up.cpp", "#include \"shell/main.h\"\n"}},
         "platform/up.cpp:1: platform/ includes from shell/, which stands above it"},
        {"a project header in angle brackets",
         {{"geometry/angle.cpp", "#include \"platform/a.h\"\n#include <platform/a.h>\n"}},
         "geometry/angle.cpp:2: a project header is included in angle brackets"},
        {"a project header in angle brackets in a test",
         {{"tests/shell/t.cpp", "  #  include <tests/common/support.h>\n"}},
         "tests/shell/t.cpp:1: a project header is included in angle brackets"},
        {"a folder that is no layer", {{"tools/t.cpp", "\n"}}, "tools/: holds sources"},
        {"a folder below a layer", {{"platform/sub/s.h", "\n"}}, "platform/sub/: holds sources"},
        {"sources at the top", {{"top.cpp", "\n"}}, "./: the repository's top holds sources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        tree.Write(c.files);
        const Outcome outcome = tree.CheckLayers();
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.output.find(c.reported), std::string::npos) << outcome.output;
    }
}

TEST(CheckLayers, PassesOverBuildTreesAndHiddenFolders)
{
    // A build tree holds generated sources that include project headers as
    // they like; so may whatever lies in hidden folders.
    Tree tree;
    tree.Write({{"build/CMakeCache.txt", "\n"},
                {"build/moc/mocs.cpp", "#include <shell/main.h>\n"},
                {"out/CMakeCache.txt", "\n"},
                {"out/gen.h", "\n"},
                {".cache/x.cpp", "#include <platform/a.h>\n"}});
    const Outcome outcome = tree.CheckLayers();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

}  // namespace
