// Installed like a desktop program: the executable, its menu entry and icon
// in the standard places, and a Debian package whose dependencies are right.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(Install, DebianPackageDependsOnTheLibrariesItLinks) {
    QTemporaryDir out;
    int status = 0;
    const QString log = run("cpack", {"-G", "DEB", "-B", out.path()}, &status);
    ASSERT_EQ(status, 0) << log.toStdString();
    const QStringList packages = QDir(out.path()).entryList({"livetv_*.deb"});
    ASSERT_EQ(packages.size(), 1) << log.toStdString();
    const QString package = out.filePath(packages[0]);

    const QString depends = run("dpkg-deb", {"--field", package, "Depends"});
    for (const char* dependency : {"libmpv2", "libqt6widgets6", "libqt6dbus6", "libxss1", "fonts-wqy-zenhei"})
        EXPECT_TRUE(depends.contains(dependency)) << dependency << " in " << depends.toStdString();
    const QString contents = run("dpkg-deb", {"--contents", package});
    for (const char* path : {"./usr/bin/livetv", "./usr/share/applications/livetv.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/livetv.svg"})
        EXPECT_TRUE(contents.contains(path)) << path;
    // apt resolves its dependencies from Debian's archive (a dry run changes nothing).
    const QString plan = run("apt-get", {"install", "--simulate", "--no-install-recommends", package}, &status);
    EXPECT_EQ(status, 0) << plan.toStdString();
}
