// Installed like a desktop program: the executable, its menu entry and icon
// in the standard places, and a Debian package that Debian's own checks
// accept: its dependencies, lintian, the menu entry, the software-centre
// data, the manual page and the packaged program's --version and --help.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString Build = QFileInfo(QStringLiteral(LIVETV_EXECUTABLE)).absolutePath();

QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr,
            const QString& directory = Build) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(300000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}
}  // namespace

TEST(Install, PutsTheProgramItsMenuEntryAndItsIconInPlace) {
    QTemporaryDir prefix;
    int status = 0;
    const QString log = run("cmake", {"--install", Build, "--prefix", prefix.path()}, &status);
    ASSERT_EQ(status, 0) << log.toStdString();
    EXPECT_TRUE(QFileInfo(prefix.filePath("bin/livetv")).isExecutable());
    QFile entry(prefix.filePath("share/applications/livetv.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("Name=直播电视"));
    EXPECT_TRUE(text.contains("Exec=livetv"));
    EXPECT_TRUE(text.contains("Categories=AudioVideo;Video;TV;"));
    EXPECT_TRUE(QFile::exists(prefix.filePath("share/icons/hicolor/scalable/apps/livetv.svg")));
}

namespace {

// The Debian package, made once for the tests of one run and unpacked beside
// it, so its files are checked as installed without touching the system.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = std::make_unique<QTemporaryDir>();
        int status = 0;
        log_ = run("cpack", {"-G", "DEB", "-B", out_->path()}, &status);
        const QStringList packages = QDir(out_->path()).entryList({"livetv_*.deb"});
        if (status != 0 || packages.size() != 1)
            return;
        package_ = out_->filePath(packages[0]);
        log_ += run("dpkg-deb", {"--extract", package_, out_->filePath("root")}, &status);
        if (status != 0)
            package_.clear();
    }
    static void TearDownTestSuite() { out_.reset(); }
    void SetUp() override { ASSERT_FALSE(package_.isEmpty()) << log_.toStdString(); }

    static QString installed(const QString& path) { return out_->filePath("root" + path); }
    static QString field(const char* name) { return run("dpkg-deb", {"--field", package_, name}).trimmed(); }

    static inline std::unique_ptr<QTemporaryDir> out_;
    static inline QString package_;
    static inline QString log_;
};

// The long options a text names at the start of a line indented by `indent`,
// in alphabetical order.
std::string optionsAt(const QString& text, int indent) {
    QStringList options;
    const QRegularExpression line(QStringLiteral("^ {%1}(--[a-z][a-z-]*)").arg(indent),
                                  QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(text); match.hasNext();)
        options << match.next().captured(1);
    options.sort();
    return options.join(' ').toStdString();
}

}  // namespace

TEST_F(DebianPackage, DependsOnTheLibrariesItLinks) {
    const QString depends = field("Depends");
    for (const char* dependency : {"libmpv2", "libqt6widgets6", "libqt6dbus6", "libxss1", "fonts-wqy-zenhei"})
        EXPECT_TRUE(depends.contains(dependency)) << dependency << " in " << depends.toStdString();
    // The web links fall back to xdg-open.
    EXPECT_EQ(field("Recommends"), "xdg-utils, fonts-noto-color-emoji");
    for (const char* path : {"/usr/bin/livetv", "/usr/share/applications/livetv.desktop",
                             "/usr/share/icons/hicolor/scalable/apps/livetv.svg", "/usr/share/man/man1/livetv.1.gz",
                             "/usr/share/doc/livetv/copyright", "/usr/share/doc/livetv/changelog.gz"})
        EXPECT_TRUE(QFile::exists(installed(path))) << path;
    // apt resolves its dependencies from Debian's archive (a dry run changes nothing).
    int status = 0;
    const QString plan = run("apt-get", {"install", "--simulate", "--no-install-recommends", package_}, &status);
    EXPECT_EQ(status, 0) << plan.toStdString();
}

TEST_F(DebianPackage, PassesDebiansOwnChecker) {
    int status = 0;
    const QString report = run("lintian", {"--fail-on", "error,warning", package_}, &status);
    EXPECT_EQ(status, 0) << report.toStdString();
}

TEST_F(DebianPackage, MenuEntryAndSoftwareCentreDataAreValid) {
    int status = 0;
    const QString entry = run("desktop-file-validate", {installed("/usr/share/applications/livetv.desktop")}, &status);
    EXPECT_EQ(status, 0) << entry.toStdString();
    EXPECT_EQ(entry, "");

    const QStringList metainfo = QDir(installed("/usr/share/metainfo")).entryList({"*.metainfo.xml"});
    ASSERT_EQ(metainfo.size(), 1);
    const QString path = installed("/usr/share/metainfo/" + metainfo[0]);
    const QString verdict = run("appstreamcli", {"validate", "--no-net", path}, &status);
    EXPECT_EQ(status, 0) << verdict.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">livetv.desktop</launchable>"));
    EXPECT_TRUE(text.contains("<release version=\"" + field("Version") + "\""));
}

// The manual page renders without a single warning and documents exactly the
// options --help lists, the trace variable, the controls and the exit statuses.
TEST_F(DebianPackage, ManualPageDocumentsWhatTheProgramDoes) {
    int status = 0;
    const QString page =
        run("env", {"MANWIDTH=80", "man", "--warnings", "-l", installed("/usr/share/man/man1/livetv.1.gz")}, &status);
    ASSERT_EQ(status, 0) << page.toStdString();
    EXPECT_FALSE(page.contains("warning", Qt::CaseInsensitive)) << page.toStdString();
    for (const char* heading : {"NAME", "SYNOPSIS", "OPTIONS", "ENVIRONMENT", "CONTROLS", "FILES", "EXIT STATUS"})
        EXPECT_TRUE(
            page.contains(QRegularExpression(QStringLiteral("^%1$").arg(heading), QRegularExpression::MultilineOption)))
            << heading;
    EXPECT_TRUE(page.contains("LIVETV_TRACE"));
    EXPECT_TRUE(page.contains("上一页 / 下一页"));
    EXPECT_TRUE(page.contains("livetv " + field("Version")));

    const QString help = run(installed("/usr/bin/livetv"), {"--help"}, &status);
    ASSERT_EQ(status, 0) << help.toStdString();
    const QString options =
        page.section(QRegularExpression("\nOPTIONS\n"), 1).section(QRegularExpression("\n\\S"), 0, 0);
    EXPECT_EQ(optionsAt(options, 7), optionsAt(help, 2)) << options.toStdString() << help.toStdString();
}

TEST_F(DebianPackage, ProgramTellsItsVersionAndOptions) {
    int status = -1;
    EXPECT_EQ(run(installed("/usr/bin/livetv"), {"--version"}, &status), "livetv " + field("Version") + "\n");
    EXPECT_EQ(status, 0);
    const QString help = run(installed("/usr/bin/livetv"), {"--help"}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(help.startsWith("usage: livetv ")) << help.toStdString();
    EXPECT_EQ(optionsAt(help, 2),
              "--all-sources --builtin --channels --epg --forget-playlist --help --no-check "
              "--playlist --server --version")
        << help.toStdString();
}

// The package carries the executable stripped; the build folder's keeps its
// symbols for the debugger and the sanitizers' reports.
TEST_F(DebianPackage, StripsTheExecutableButNotTheBuildFoldersOne) {
    const QString built = run("readelf", {"--section-headers", "--wide", LIVETV_EXECUTABLE});
    EXPECT_TRUE(built.contains(".symtab")) << built.toStdString();
    const QString packaged = run("readelf", {"--section-headers", "--wide", installed("/usr/bin/livetv")});
    EXPECT_TRUE(packaged.contains(".text")) << packaged.toStdString();
    EXPECT_FALSE(packaged.contains(".symtab") || packaged.contains(".debug_info")) << packaged.toStdString();
    // (How much smaller depends on the build: about 30 times plain, 3.6 times with the sanitizers.)
    EXPECT_LT(QFileInfo(installed("/usr/bin/livetv")).size() * 2, QFileInfo(LIVETV_EXECUTABLE).size());
}
