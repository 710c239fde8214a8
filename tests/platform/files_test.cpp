#include "platform/encoding.h"
#include "platform/files.h"
#include "tests/common/child_process.h"
#include "tests/common/file_rights.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/save_faults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh folder per test, as a CP932 path with a trailing "/".
class FilesTest : public ::testing::Test {
protected:
    AnsiString Folder() const { return QStringToCp932(dir_.path()) + "/"; }
    static std::string Read(const AnsiString& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    int EntryCount() const { return static_cast<int>(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size()); }
    // The entries of the folder whose names start with a dot.
    QStringList HiddenEntries() const
    {
        return QDir(dir_.path()).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    static bool IsLink(const AnsiString& path)
    {
        struct stat st {};
        return lstat(FileSystemPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static std::string LinkText(const AnsiString& path)
    {
        char text[4096];
        const ssize_t n = readlink(FileSystemPath(path).c_str(), text, sizeof text);
        return n > 0 ? std::string(text, std::size_t(n)) : std::string();
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST(FileNames, Parts)
{
    struct Case { AnsiString path, dir, name, ext; };
    const Case cases[] = {
        {"/home/u/a.vp3", "/home/u/", "a.vp3", ".vp3"},
        {"a.tar.gz", "", "a.tar.gz", ".gz"},
        {"noext", "", "noext", ""},
        {"/dir.d/noext", "/dir.d/", "noext", ""},
        {"/dir/", "/dir/", "", ""},
        {".hidden", "", ".hidden", ".hidden"},
        {"dir/name.", "dir/", "name.", "."},
        {"", "", "", ""},
        {Sjis(u8"/図面/表.VP3"), Sjis(u8"/図面/"), Sjis(u8"表.VP3"), ".VP3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
}

TEST(FileNames, ChangeAndCompareExtensions)
{
    struct Case { AnsiString path; const char* ext; AnsiString result; };
    const Case cases[] = {
        {"/a/kuvo", ".ini", "/a/kuvo.ini"},
        {"/a/b.txt", ".ini", "/a/b.ini"},
        {"/a.d/b", ".rgb", "/a.d/b.rgb"},
        {"b.tar.gz", "", "b.tar"},
        {Sjis(u8"図.jww"), ".vp3", Sjis(u8"図.vp3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.result) << c.path;

    EXPECT_TRUE(SameFileExt("x/A.VP3", ".vp3"));
    EXPECT_TRUE(SameFileExt("a.Jww", ".JWW"));
    EXPECT_FALSE(SameFileExt("a.vp3", "vp3"));
    EXPECT_FALSE(SameFileExt("a.vp3x", ".vp3"));
    EXPECT_FALSE(SameFileExt("vp3", ".vp3"));
}

// A name from the file system becomes the program's string only when it
// names that same file again; a character CP932 cannot hold as itself is
// marked, never turned into "?" (another file's name) nor into a look-alike.
TEST(FileNames, ANameTheStringsCannotHoldIsMarkedNeverMadeAnother)
{
    const std::string mark(1, kUnheldCharacter);
    struct Case {
        const char* what;
        std::string utf8;
        AnsiString cp932;  // what the program holds
        bool exact;
    };
    const Case cases[] = {
        {"plain", "/tmp/a b.vp3", "/tmp/a b.vp3", true},
        {"Japanese", reinterpret_cast<const char*>(u8"/図面/森?外邸.vp3"), Sjis(u8"/図面/森?外邸.vp3"), true},
        {"the full-width tilde", reinterpret_cast<const char*>(u8"～.vp3"), "\x81\x60.vp3", true},
        {"鷗, which CP932 lacks", reinterpret_cast<const char*>(u8"/jp/森鷗外邸.vp3"),
         Sjis(u8"/jp/森") + mark + Sjis(u8"外邸.vp3"), false},
        {"𠮷, beyond the BMP", reinterpret_cast<const char*>(u8"森𠮷外邸.vp3"),
         Sjis(u8"森") + mark + Sjis(u8"外邸.vp3"), false},
        {"an emoji", "x\xF0\x9F\x98\x80y.vp3", "x" + mark + "y.vp3", false},
        {"a folder with é", "/caf\xC3\xA9/a.vp3", "/caf" + mark + "/a.vp3", false},
        // The wave dash goes into CP932 as the tilde, which comes back as
        // the full-width tilde: another file.
        {"the wave dash", "\xE3\x80\x9C.vp3", mark + ".vp3", false},
        {"bytes that are no UTF-8", "a\xFF\xE5\x9B.vp3", "a" + mark + mark + ".vp3", false},
        {"the replacement character", "\xEF\xBF\xBD.vp3", mark + ".vp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnsiString held = FromFileSystemPath(c.utf8);
        EXPECT_EQ(held, c.cp932);
        EXPECT_EQ(IsExactFileName(held), c.exact);
        if (c.exact)
            EXPECT_EQ(FileSystemPath(held), c.utf8);
        else
            EXPECT_NE(FileSystemPath(held), FileSystemPath(Utf8ToCp932(c.utf8)));
    }
    // Bytes that are no CP932 text name no file of the program's either,
    // wherever they come from.
    EXPECT_FALSE(IsExactFileName("a\x81 b.vp3"));
    EXPECT_FALSE(IsExactFileName("\x85\x40.vp3"));
    EXPECT_TRUE(IsExactFileName(""));
}

TEST(FileNames, Program)
{
    EXPECT_EQ(ProgramStem(), "kuvo");
    const AnsiString folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(Cp932ToQString(folder), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(FilesTest, ExistenceAndDeletionWithJapaneseNames)
{
    const AnsiString file = Folder() + Sjis(u8"図面①.txt");
    const AnsiString sub = Folder() + Sjis(u8"髙");
    EXPECT_FALSE(FileExists(file));
    ASSERT_TRUE(SafeSaveFile(file, "x"));
    // the name on the disk is UTF-8
    EXPECT_TRUE(QFileInfo::exists(dir_.path() + QString::fromUtf8(u8"/図面①.txt")));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QString::fromUtf8(u8"髙")));
    EXPECT_TRUE(DirectoryExists(sub));
    EXPECT_TRUE(DirectoryExists(sub + "/"));
    EXPECT_FALSE(FileExists(sub));
    EXPECT_FALSE(DeleteFile(sub));

    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(FilesTest, ReadWholeFile)
{
    std::string bytes = "old";
    EXPECT_FALSE(ReadWholeFile(Folder() + "missing", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadWholeFile(Folder(), bytes));

    const std::string content("a\0\r\n\xFF", 5);
    ASSERT_TRUE(SafeSaveFile(Folder() + "f", content));
    EXPECT_TRUE(ReadWholeFile(Folder() + "f", bytes));
    EXPECT_EQ(bytes, content);
    ASSERT_TRUE(SafeSaveFile(Folder() + "empty", ""));
    EXPECT_TRUE(ReadWholeFile(Folder() + "empty", bytes));
    EXPECT_TRUE(bytes.empty());
}

// Large runs are read in parts on several threads; every byte lands where
// it belongs, and a run past the end is a failure.
TEST_F(FilesTest, ReadOnlyFileReadsRunsAtOffsets)
{
    std::string content(13u << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char((i * 2654435761u) >> 13);
    const AnsiString path = Folder() + "big";
    ASSERT_TRUE(SafeSaveFile(path, content));
    std::string whole;
    ASSERT_TRUE(ReadWholeFile(path, whole));
    EXPECT_TRUE(whole == content);

    const ReadOnlyFile file(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), content.size());
    struct Case {
        std::size_t offset, n;
        bool ok;
    };
    const Case cases[] = {
        {0, 0, true},
        {7, 100, true},
        {3, (9u << 20) + 5, true},
        {content.size() - 10, 10, true},
        {content.size() - 10, 11, false},
        {content.size() - (6u << 20), (6u << 20) + 1, false},
        {content.size() + 1, 1, false},
    };
    for (const Case& c : cases) {
        std::string run(c.n, '\0');
        EXPECT_EQ(file.ReadAt(c.offset, run.data(), c.n), c.ok) << c.offset << " " << c.n;
        if (c.ok) {
            EXPECT_TRUE(run == content.substr(c.offset, c.n)) << c.offset << " " << c.n;
        }
    }
    EXPECT_FALSE(ReadOnlyFile(Folder() + "missing").IsOpen());
    EXPECT_FALSE(ReadOnlyFile(Folder()).IsOpen());
}

TEST_F(FilesTest, SafeSaveOfPartsWritesThemInOrder)
{
    const AnsiString path = Folder() + "parts";
    ASSERT_TRUE(SafeSaveFile(path, {"head", "", std::string("\0\r\n", 3), "tail"}));
    EXPECT_EQ(Read(path), std::string("head\0\r\ntail", 11));
    ASSERT_TRUE(SafeSaveFile(path, std::initializer_list<std::string_view>{}));
    EXPECT_EQ(Read(path), "");
    EXPECT_FALSE(SafeSaveFile(Folder() + "no/such/folder/parts", {"a", "b"}));
}

// A stream's runs land in order, a field of the head is filled in last, and
// the old file is replaced only at the commit.
TEST_F(FilesTest, SafeSaveStreamWritesRunsAndFillsInTheHead)
{
    const AnsiString path = Folder() + "streamed";
    ASSERT_TRUE(SafeSaveFile(path, "old"));
    {
        SafeSaveStream file(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Write("head=????;"));
        EXPECT_TRUE(file.Write(""));
        // More than the stream hands the disk at a time.
        EXPECT_TRUE(file.Write(std::string(5u << 20, 'x')));
        EXPECT_TRUE(file.Write(";tail"));
        EXPECT_EQ(file.Size(), 10u + (5u << 20) + 5u);
        EXPECT_TRUE(file.WriteAt(5, "1234"));
        EXPECT_EQ(Read(path), "old");
        EXPECT_EQ(EntryCount(), 2);  // the old file and the new one beside it
        EXPECT_TRUE(file.Commit());
        EXPECT_FALSE(file.Write("more"));  // committed: nothing more goes in
    }
    EXPECT_EQ(Read(path), "head=1234;" + std::string(5u << 20, 'x') + ";tail");
    EXPECT_EQ(EntryCount(), 1);
    // A large file replaced: freed aside, gone from the folder all the same.
    ASSERT_TRUE(SafeSaveFile(path, "small"));
    EXPECT_EQ(Read(path), "small");
    EXPECT_EQ(EntryCount(), 1);
}

// A stream given up (never committed) or failed leaves the old file and no
// new file; once failed, it takes nothing more.
TEST_F(FilesTest, SafeSaveStreamGivenUpOrFailedLeavesTheOldFile)
{
    const AnsiString path = Folder() + "kept";
    ASSERT_TRUE(SafeSaveFile(path, "precious"));
    {
        SafeSaveStream file(path);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Write("half of it"));
    }
    struct Case { std::uint64_t offset; const char* bytes; };
    for (const Case c : {Case{8, "abc"}, Case{11, ""}, Case{~std::uint64_t(0), "x"}}) {
        SafeSaveStream file(path);
        ASSERT_TRUE(file.Write("0123456789"));
        EXPECT_FALSE(file.WriteAt(c.offset, c.bytes)) << c.offset;  // past what was written
        EXPECT_FALSE(file.Write("more"));
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(EntryCount(), 1);
    }
    SafeSaveStream missing(Folder() + "no/such/folder/x");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Write("x"));
    EXPECT_FALSE(missing.Commit());
    EXPECT_EQ(Read(path), "precious");
    EXPECT_EQ(EntryCount(), 1);
}

// A failed save tells whether it ran out of room (what the user frees
// disk space for) or could not make or write the file for another cause
// (what another folder or name mends); the old file stays either way.
TEST_F(FilesTest, AFailedSaveTellsWhetherItRanOutOfRoom)
{
    const AnsiString path = Folder() + "kept";
    ASSERT_TRUE(SafeSaveFile(path, "precious"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FileSystemPath(Folder() + "a folder"))));
    const auto write = [](SafeSaveStream& file) {
        return file.IsOpen() && file.Write("header") && file.Write(std::string(3u << 20, 'x')) && file.Commit();
    };
    struct Case {
        const char* what;
        AnsiString target;
        int fault;  // the disk's answer to every write, 0 for none
        bool outOfRoom;
    };
    const Case cases[] = {
        {"a folder that is not there", Folder() + "no/such/folder/x", 0, false},
        {"a folder that is a file", path + "/x", 0, false},
        {"a name that is a folder", Folder() + "a folder", 0, false},
        {"no name", AnsiString(), 0, false},
        {"a full disk", path, ENOSPC, true},
        {"a spent quota", path, EDQUOT, true},
        {"a device that fails", path, EIO, false},
        {"a write refused", path, EACCES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SaveFault> fault;
        if (c.fault != 0)
            fault.emplace(c.fault);
        SafeSaveStream file(c.target);
        EXPECT_FALSE(file.OutOfRoom());  // nothing failed yet, or not for room
        EXPECT_FALSE(write(file));
        EXPECT_EQ(file.OutOfRoom(), c.outOfRoom);
        EXPECT_EQ(Read(path), "precious");
    }
    {
        // A file that would pass the size a file may have takes no more
        // bytes as on a full disk.
        FileSizeLimit limit(1u << 20);
        SafeSaveStream file(path);
        EXPECT_FALSE(write(file));
        EXPECT_TRUE(file.OutOfRoom());
    }
    EXPECT_EQ(Read(path), "precious");
    // A save that went through ran out of nothing.
    SafeSaveStream file(path);
    EXPECT_TRUE(write(file));
    EXPECT_FALSE(file.OutOfRoom());
}

TEST_F(FilesTest, SafeSaveReplacesAndKeepsTheMode)
{
    const AnsiString path = Folder() + "kuvo.ini";
    ASSERT_TRUE(SafeSaveFile(path, "first"));
    ASSERT_EQ(chmod(FileSystemPath(path).c_str(), 0640), 0);
    ASSERT_TRUE(SafeSaveFile(path, "second, longer"));
    EXPECT_EQ(Read(path), "second, longer");
    ASSERT_TRUE(SafeSaveFile(path, ""));
    EXPECT_EQ(Read(path), "");
    struct stat st {};
    ASSERT_EQ(stat(FileSystemPath(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(), 1);  // no temporary file left behind
}

TEST_F(FilesTest, SafeSaveThroughALinkKeepsTheLink)
{
    const AnsiString target = Folder() + "real.txt";
    const AnsiString link = Folder() + "link.txt";
    ASSERT_TRUE(SafeSaveFile(target, "old"));
    ASSERT_EQ(symlink(FileSystemPath(target).c_str(), FileSystemPath(link).c_str()), 0);
    ASSERT_TRUE(SafeSaveFile(link, "new"));
    EXPECT_TRUE(QFileInfo(Cp932ToQString(link)).isSymLink());
    EXPECT_EQ(Read(target), "new");
}

// A link whose target is missing is written through as a live one is: its
// target is made, in whatever folder the link names, and the link stays.
// Links that go round save nothing; a target in a folder that is not there
// is not made.
TEST_F(FilesTest, ASaveThroughALinkToNothingMakesItsTarget)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    const std::string folder = FileSystemPath(Folder());
    const struct {
        const char* link;
        std::string text;     // what the link says
        const char* target;   // the file the save makes, in the folder
    } cases[] = {
        {"dangling.vp3", "nowhere.vp3", "nowhere.vp3"},
        {"deeper.vp3", "sub/deep.vp3", "sub/deep.vp3"},
        {"absolute.vp3", folder + "sub/absolute target.vp3", "sub/absolute target.vp3"},
        {"sub/up.vp3", "../up target.vp3", "up target.vp3"},
        {"first.vp3", "second.vp3", "third.vp3"},  // through a second link, also dangling
    };
    ASSERT_EQ(symlink("third.vp3", (folder + "second.vp3").c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const AnsiString link = Folder() + c.link;
        ASSERT_EQ(symlink(c.text.c_str(), FileSystemPath(link).c_str()), 0);
        EXPECT_TRUE(MaySaveTo(link));
        EXPECT_TRUE(SafeSaveFile(link, "the drawing"));
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(LinkText(link), c.text);
        EXPECT_EQ(Read(Folder() + c.target), "the drawing");
        // Saved again, now through a live link.
        EXPECT_TRUE(SafeSaveFile(link, "saved again"));
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(Read(Folder() + c.target), "saved again");
    }
    EXPECT_TRUE(IsLink(Folder() + "second.vp3"));

    // Links that go round, and one into a folder that is not there.
    ASSERT_EQ(symlink("round b", (folder + "round a").c_str()), 0);
    ASSERT_EQ(symlink("round a", (folder + "round b").c_str()), 0);
    ASSERT_EQ(symlink("lost/x.vp3", (folder + "lost.vp3").c_str()), 0);
    const int before = EntryCount();
    for (const char* name : {"round a", "lost.vp3"}) {
        SCOPED_TRACE(name);
        SafeSaveStream file(Folder() + name);
        EXPECT_FALSE(file.IsOpen() && file.Write("x") && file.Commit());
        EXPECT_FALSE(file.OutOfRoom());
        EXPECT_TRUE(IsLink(Folder() + name));
    }
    EXPECT_FALSE(MaySaveTo(Folder() + "round a"));
    EXPECT_FALSE(DirectoryExists(Folder() + "lost"));
    EXPECT_EQ(EntryCount(), before);
}

// A save replaces a regular file only, never what else a name leads to,
// directly or through a link: a pipe, a socket, a device node or a folder
// stays as it was, and nothing is left beside it.
TEST_F(FilesTest, ASaveReplacesNothingButARegularFile)
{
    const std::string folder = FileSystemPath(Folder());
    std::vector<std::string> nodes = {"pipe.vp3", "socket.vp3", "folder.vp3"};
    ASSERT_EQ(mkfifo((folder + "pipe.vp3").c_str(), 0600), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder + "socket.vp3";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(mkdir((folder + "folder.vp3").c_str(), 0700), 0);
    // A device node of the test's own (only root may make one, and not in
    // every container): the null device under another name.
    if (mknod((folder + "device.vp3").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        nodes.push_back("device.vp3");
    std::vector<struct stat> before(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_EQ(lstat((folder + nodes[i]).c_str(), &before[i]), 0);
        ASSERT_EQ(symlink(nodes[i].c_str(), (folder + "link to " + nodes[i]).c_str()), 0);
    }
    const int entries = EntryCount();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const std::string& name : {nodes[i], "link to " + nodes[i]}) {
            SCOPED_TRACE(name);
            const AnsiString path = FromFileSystemPath(folder + name);
            EXPECT_FALSE(MaySaveTo(path));
            SafeSaveStream file(path);
            EXPECT_FALSE(file.IsOpen());
            EXPECT_FALSE(file.Write("the drawing") || file.Commit());
            EXPECT_FALSE(file.OutOfRoom());
            struct stat now {};
            ASSERT_EQ(lstat((folder + nodes[i]).c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, before[i].st_ino);
            EXPECT_EQ(now.st_mode, before[i].st_mode);
            EXPECT_EQ(now.st_rdev, before[i].st_rdev);
        }
        EXPECT_TRUE(IsLink(FromFileSystemPath(folder + "link to " + nodes[i])));
    }
    EXPECT_EQ(EntryCount(), entries);
    close(listening);
}

// A file protected from writing is not replaced, nor through a link: the
// system's check decides, and for root, whom it never denies, a file
// without any write permission bit. The file keeps its bytes and its mode;
// the failure is not one of room. A file that may be written is replaced
// as before, its mode kept.
TEST_F(FilesTest, AFileProtectedFromWritingIsNotReplaced)
{
    const AnsiString path = Folder() + "plan.vp3";
    const AnsiString link = Folder() + "link.vp3";
    ASSERT_EQ(symlink("plan.vp3", FileSystemPath(link).c_str()), 0);
    const struct {
        unsigned mode;
        bool replaced;
    } cases[] = {
        {0444, false}, {0400, false}, {0555, false}, {0000, false},
        {0644, true},  {0600, true},  {0200, true},
    };
    for (const auto& c : cases) {
        for (const AnsiString& saved : {path, link}) {
            SCOPED_TRACE(std::to_string(c.mode) + " " + ExtractFileName(saved));
            ASSERT_TRUE(SafeSaveFile(path, "precious"));
            ASSERT_EQ(chmod(FileSystemPath(path).c_str(), c.mode), 0);
            EXPECT_EQ(MaySaveTo(saved), c.replaced);
            SafeSaveStream file(saved);
            EXPECT_EQ(file.IsOpen(), c.replaced);
            EXPECT_EQ(file.IsOpen() && file.Write("new") && file.Commit(), c.replaced);
            EXPECT_FALSE(file.OutOfRoom());
            struct stat st {};
            ASSERT_EQ(stat(FileSystemPath(path).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            ASSERT_EQ(chmod(FileSystemPath(path).c_str(), 0600), 0);
            EXPECT_EQ(Read(path), c.replaced ? "new" : "precious");
            EXPECT_TRUE(IsLink(link));
            EXPECT_EQ(EntryCount(), 2);  // the file and the link, no temporary
        }
    }
}

// Root's rights over the file modes given up, the system's check denies it
// a file of another user that it may not write, which is then not replaced;
// with them, root replaces it.
TEST_F(FilesTest, AFileTheSystemsCheckDeniesIsNotReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a user's files protected from writing are the case above";
    const AnsiString path = Folder() + "theirs.vp3";
    ASSERT_TRUE(SafeSaveFile(path, "precious"));
    ASSERT_EQ(chown(FileSystemPath(path).c_str(), 12345, 12345), 0);
    ASSERT_EQ(chmod(FileSystemPath(path).c_str(), 0644), 0);
    {
        const kuvo_test::ScopedFileModesHold hold;
        const int fd = open(FileSystemPath(path).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            GTEST_SKIP() << "this system lets the test write a file of another user";
        }
        EXPECT_FALSE(MaySaveTo(path));
        EXPECT_FALSE(SafeSaveFile(path, "new"));
    }
    EXPECT_EQ(Read(path), "precious");
    EXPECT_TRUE(SafeSaveFile(path, "new"));
    EXPECT_EQ(Read(path), "new");
}

// A name as long as the file system takes is saved as a short one is: the
// new file's name is as short for the one as for the other.
TEST_F(FilesTest, ANameAsLongAsTheFileSystemTakesIsSaved)
{
    AnsiString japanese;
    for (int i = 0; i < 83; ++i)
        japanese += Sjis(u8"図");
    const AnsiString names[] = {"a.vp3", AnsiString(251, 'a') + ".vp3", japanese + ".vp3"};
    EXPECT_EQ(FileSystemPath(names[1]).size(), 255u);
    EXPECT_EQ(FileSystemPath(names[2]).size(), 253u);
    std::vector<int> temporaryLengths;
    for (const AnsiString& name : names) {
        SCOPED_TRACE(FileSystemPath(name).size());
        const AnsiString path = Folder() + name;
        ASSERT_TRUE(SafeSaveFile(path, "first"));
        SafeSaveStream file(path);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Write("second"));
        const QStringList hidden = HiddenEntries();
        ASSERT_EQ(hidden.size(), 1);
        temporaryLengths.push_back(int(hidden.front().toUtf8().size()));
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Read(path), "second");
        EXPECT_EQ(EntryCount(), 1);
        ASSERT_TRUE(DeleteFile(path));
    }
    EXPECT_EQ(temporaryLengths[1], temporaryLengths[0]);
    EXPECT_EQ(temporaryLengths[2], temporaryLengths[0]);
}

// A scratch file does not wait for the disk, and is otherwise saved as any
// file is: the old one replaced at the commit with its mode, a link kept,
// a stream given up leaving the old file.
TEST_F(FilesTest, AScratchSaveReplacesTheOldFileAsASaveToTheDiskDoes)
{
    for (const TSaveDurability durability : {TSaveDurability::OnDisk, TSaveDurability::Scratch}) {
        SCOPED_TRACE(durability == TSaveDurability::Scratch ? "scratch" : "on disk");
        const AnsiString target = Folder() + "real";
        const AnsiString link = Folder() + "link";
        ASSERT_TRUE(SafeSaveFile(target, "old"));
        ASSERT_EQ(chmod(FileSystemPath(target).c_str(), 0640), 0);
        ASSERT_EQ(symlink(FileSystemPath(target).c_str(), FileSystemPath(link).c_str()), 0);
        for (const AnsiString& path : {target, link}) {
            {
                SafeSaveStream file(path, durability);
                ASSERT_TRUE(file.Write("given up"));
            }
            EXPECT_EQ(Read(target), "old");
            SafeSaveStream file(path, durability);
            ASSERT_TRUE(file.Write("new=??"));
            ASSERT_TRUE(file.WriteAt(4, "42"));
            EXPECT_EQ(Read(target), "old");
            ASSERT_TRUE(file.Commit());
            EXPECT_EQ(Read(target), "new=42");
            ASSERT_TRUE(SafeSaveFile(target, "old"));
        }
        EXPECT_TRUE(QFileInfo(Cp932ToQString(link)).isSymLink());
        struct stat st {};
        ASSERT_EQ(stat(FileSystemPath(target).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(EntryCount(), 2);  // the file and the link, no temporary
        DeleteFile(link);
        DeleteFile(target);
    }
}

// Streams of several megabytes, written a run at a time, land whole for
// either durability.
TEST_F(FilesTest, LargeStreamsLandWholeForEitherDurability)
{
    KUVO_IN_CHILD_PROCESS(30000);
    const std::string run(700000, 'x');
    for (const TSaveDurability durability : {TSaveDurability::OnDisk, TSaveDurability::Scratch}) {
        const AnsiString path = Folder() + "large";
        SafeSaveStream file(path, durability);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(file.Write(run));
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Read(path).size(), run.size() * 5);
        DeleteFile(path);
    }
}

TEST_F(FilesTest, FailedSavesLeaveTheOldFile)
{
    const AnsiString path = Folder() + "keep.txt";
    ASSERT_TRUE(SafeSaveFile(path, "precious"));

    // a folder that does not exist, a folder as target, no name at all
    EXPECT_FALSE(SafeSaveFile(Folder() + "missing/keep.txt", "x"));
    EXPECT_FALSE(FileExists(Folder() + "missing/keep.txt"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    EXPECT_FALSE(SafeSaveFile(Folder() + "sub", "x"));
    EXPECT_TRUE(DirectoryExists(Folder() + "sub"));
    EXPECT_FALSE(SafeSaveFile(Folder(), "x"));
    EXPECT_FALSE(SafeSaveFile("", "x"));

    // a write that fails half way (the disk is full): the file size limit
    // makes write() fail for root too
    bool saved100k = true;
    {
        const FileSizeLimit limit(4096);
        saved100k = SafeSaveFile(path, std::string(100000, 'x'));
    }
    EXPECT_FALSE(saved100k);

    // a folder without write permission (root may write anyway)
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(FileSystemPath(Folder()).c_str(), 0500), 0);
        EXPECT_FALSE(SafeSaveFile(path, "x"));
        chmod(FileSystemPath(Folder()).c_str(), 0700);
    }

    EXPECT_EQ(Read(path), "precious");
    EXPECT_EQ(EntryCount(), 2);  // keep.txt and sub, no temporary file
}

// Only regular files are read, reached through links or not: a FIFO is
// refused at once (opening it for reading would wait for a writer), a
// device is never read (a link to /dev/zero would be read until memory ran
// out), a folder is no file. In a child process: a fault here hangs.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedForReading)
{
    KUVO_IN_CHILD_PROCESS(30000);
    const std::string folder = FileSystemPath(Folder());
    ASSERT_EQ(mkfifo((folder + "pipe.vp3").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero.jwc").c_str()), 0);
    ASSERT_EQ(symlink((folder + "pipe.vp3").c_str(), (folder + "pipelink.jww").c_str()), 0);
    ASSERT_TRUE(SafeSaveFile(Folder() + "real.txt", "content"));
    ASSERT_EQ(symlink((folder + "real.txt").c_str(), (folder + "reallink.txt").c_str()), 0);
    const struct {
        const char* name;
        bool reads;
    } cases[] = {
        {"pipe.vp3", false}, {"zero.jwc", false}, {"pipelink.jww", false},
        {"", false},  // the folder itself
        {"real.txt", true},  {"reallink.txt", true},
    };
    for (const auto& c : cases) {
        const AnsiString path = Folder() + c.name;
        EXPECT_EQ(ReadOnlyFile(path).IsOpen(), c.reads) << c.name;
        std::string bytes = "old";
        EXPECT_EQ(ReadWholeFile(path, bytes), c.reads) << c.name;
        EXPECT_EQ(bytes, c.reads ? "content" : "") << c.name;
    }
}

// What is read stops at the size the file had when it was opened, however
// it grows while it is read.
TEST_F(FilesTest, AGrowingFileIsReadAtTheSizeItHadWhenOpened)
{
    KUVO_IN_CHILD_PROCESS(30000);
    const AnsiString path = Folder() + "growing.txt";
    ASSERT_TRUE(SafeSaveFile(path, std::string(1000, 'a')));
    QFile appender(Cp932ToQString(path));
    ASSERT_TRUE(appender.open(QIODevice::Append));
    {
        const ReadOnlyFile file(path);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(appender.write(std::string(1000, 'b').c_str(), 1000), 1000);
        ASSERT_TRUE(appender.flush());
        EXPECT_EQ(file.Size(), 1000u);
        char byte = 0;
        EXPECT_FALSE(file.ReadAt(1000, &byte, 1));
        std::string head(1000, '\0');
        EXPECT_TRUE(file.ReadAt(0, head.data(), head.size()));
        EXPECT_EQ(head, std::string(1000, 'a'));
    }
    // An empty file written to without pause while it is read whole.
    ASSERT_TRUE(SafeSaveFile(path, ""));
    QFile writer(Cp932ToQString(path));
    ASSERT_TRUE(writer.open(QIODevice::Append));
    std::atomic<bool> done{false};
    std::thread grow([&] {
        const std::string run(1 << 16, 'g');
        for (int i = 0; i < 1024; ++i)  // 64 MB at most
            if (writer.write(run.data(), qint64(run.size())) <= 0 || !writer.flush())
                break;
        done = true;
    });
    std::string bytes;
    const auto size = [&] { return std::uint64_t(QFileInfo(Cp932ToQString(path)).size()); };
    for (int reads = 0; reads < 3 || !done.load(); ++reads) {
        const std::uint64_t before = size();
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        EXPECT_GE(bytes.size(), before);
        EXPECT_LE(bytes.size(), size());
        EXPECT_EQ(bytes.find_first_not_of('g'), std::string::npos);
    }
    grow.join();
}

// With the file-size limit's signal ignored, as the program does at start,
// a save that reaches the limit fails like one on a full disk and the
// process lives on. In a child process: the limit and the signal stay.
TEST_F(FilesTest, ASaveOverTheFileSizeLimitFailsAndTheProgramLivesOn)
{
    KUVO_IN_CHILD_PROCESS(30000);
    const AnsiString path = Folder() + "limited.txt";
    ASSERT_TRUE(SafeSaveFile(path, "precious"));
    std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeLimitSignal();
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    errno = 0;
    EXPECT_FALSE(SafeSaveFile(path, std::string(100000, 'x')));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(SafeSaveFile(path, "small enough"));
    EXPECT_EQ(Read(path), "small enough");
    EXPECT_EQ(EntryCount(), 1);
}

// A save removes what interrupted saves of the same target left beside it:
// files of its own naming pattern for that name, of this user, that no save
// under way holds. Everything else stays.
TEST_F(FilesTest, ASaveRemovesTheStaleTemporariesOfItsTarget)
{
    const AnsiString path = Folder() + "plan.vp3";
    ASSERT_TRUE(SafeSaveFile(path, "old"));
    const auto leave = [&](const char* name) {
        QFile file(Cp932ToQString(Folder() + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.write("half a drawing");
        return Folder() + name;
    };
    // The saves' names hold the tag of the name "plan.vp3", 659b0083, and of
    // "other.vp3", 40a64024; saves named them once after the name itself.
    const std::vector<AnsiString> stale = {
        leave(".kuvo.659b0083.0123abcd.tmp"),
        leave(".kuvo.659b0083.ffffffff.tmp"),
        leave(".plan.vp3.0123abcd.tmp"),
        leave(".plan.vp3.ffffffff.tmp"),
    };
    std::vector<AnsiString> kept = {
        leave(".kuvo.40a64024.0123abcd.tmp"),  // another target's
        leave(".other.vp3.0123abcd.tmp"),
        leave(".kuvo.659b0083.0123ABCD.tmp"),  // not a name the saves make
        leave(".kuvo.659B0083.0123abcd.tmp"),
        leave(".kuvo.659b0083.0123abc.tmp"),
        leave(".kuvo.659b0083.0123abcd.tmp.bak"),
        leave("kuvo.659b0083.0123abcd.tmp"),
        leave(".plan.vp3.0123ABCD.tmp"),
        leave(".plan.vp3.0123abc.tmp"),
        leave("plan.vp3.0123abcd.tmp"),
        leave(".plan.vp3.0123abcd.tmp.bak"),
    };
    // One that belongs to another user (only root can make it so).
    if (geteuid() == 0) {
        kept.push_back(leave(".kuvo.659b0083.00000001.tmp"));
        ASSERT_EQ(chown(FileSystemPath(kept.back()).c_str(), 12345, 12345), 0);
    }
    const int before = EntryCount();
    ASSERT_TRUE(SafeSaveFile(path, "new"));
    EXPECT_EQ(Read(path), "new");
    for (const AnsiString& name : stale)
        EXPECT_FALSE(FileExists(name)) << name;
    for (const AnsiString& name : kept)
        EXPECT_TRUE(FileExists(name)) << name;
    EXPECT_EQ(EntryCount(), before - int(stale.size()));

    // One that a save under way holds stays, and that save ends as it
    // would have.
    SafeSaveStream running(path);
    ASSERT_TRUE(running.IsOpen());
    ASSERT_TRUE(running.Write("the running save"));
    const int during = EntryCount();
    ASSERT_TRUE(SafeSaveFile(path, "newer"));
    EXPECT_EQ(EntryCount(), during);
    EXPECT_TRUE(running.Commit());
    EXPECT_EQ(Read(path), "the running save");
    EXPECT_EQ(EntryCount(), during - 1);
}

// A save under way in another process of the same user (another copy of the
// program) keeps its file too.
TEST_F(FilesTest, ASaveKeepsTheTemporaryOfAnotherProcessesSave)
{
    const AnsiString path = Folder() + "shared.vp3";
    ASSERT_TRUE(SafeSaveFile(path, "old"));
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(20);
        SafeSaveStream other(path);
        const bool wrote = other.IsOpen() && other.Write("the other copy's drawing");
        char go = wrote ? 'w' : 'f';
        if (write(toParent[1], &go, 1) != 1 || read(toChild[0], &go, 1) != 1)
            _exit(3);
        _exit(wrote && other.Commit() ? 0 : 2);
    }
    char ready = 0;
    ASSERT_EQ(read(toParent[0], &ready, 1), 1);
    EXPECT_EQ(ready, 'w');
    const int during = EntryCount();
    EXPECT_TRUE(SafeSaveFile(path, "this copy's drawing"));
    EXPECT_EQ(EntryCount(), during);  // the other's file is still there
    char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(path), "the other copy's drawing");
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}
