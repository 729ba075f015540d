// The two pictures that open the project's page in a browser, with stand-in
// browsers that record how they were started.
#include "forms/errors.h"
#include "forms/event_boundary.h"
#include "system/process.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

namespace {

const QString Address = QStringLiteral("https://wiki.debian.org/Multimedia");

// Writes an executable script that appends one line per invocation to
// `record`: the program's path and each argument in brackets. The line goes
// out in one write, so browsers started together never mix their lines.
void WriteRecorder(const QString& path, const QString& record, const QByteArray& interpreter = "/bin/sh") {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!" + interpreter +
                 "\nline=\"$0\"; for a in \"$@\"; do line=\"$line [$a]\"; done; printf '%s\\n' \"$line\" >> '" +
                 QFile::encodeName(record) + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QStringList Lines(const QString& record) {
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The left click of a user on a picture.
void Click(forms::Image& picture) {
    QWidget* w = picture.widget();
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

}  // namespace

class LinksTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        savedPath = qgetenv("PATH");
        hadProgramFiles = qEnvironmentVariableIsSet("programfiles");
        savedProgramFiles = qgetenv("programfiles");
        savedCurrent = QDir::currentPath();
        QDir::setCurrent(temp.path());  // where a command slipped in through a name would leave its file
        // The desktop's browser opener, on a PATH of its own.
        WriteRecorder(temp.filePath("bin/xdg-open"), defaultRecord);
        qputenv("PATH", QFile::encodeName(temp.filePath("bin")));
        qunsetenv("programfiles");
    }

    void TearDown() override {
        qputenv("PATH", savedPath);
        if (hadProgramFiles)
            qputenv("programfiles", savedProgramFiles);
        else
            qunsetenv("programfiles");
        QDir::setCurrent(savedCurrent);
        WindowTest::TearDown();
    }

    // A browser under `folder` as the programs folder, recording into `record`.
    QString InstallBrowser(const QString& folder, const QByteArray& interpreter = "/bin/sh") {
        const QString browser = folder + QStringLiteral("/Internet Explorer/IEXPLORE.EXE");
        WriteRecorder(browser, browserRecord, interpreter);
        return browser;
    }

    // Waits for the started programs to write `count` lines.
    static QStringList WaitForLines(const QString& record, int count) {
        QElapsedTimer clock;
        clock.start();
        while (Lines(record).size() < count && clock.elapsed() < 10000)
            pump(10);
        return Lines(record);
    }

    QTemporaryDir temp;
    const QString browserRecord = temp.filePath("browser.txt");
    const QString defaultRecord = temp.filePath("default.txt");

private:
    QByteArray savedPath, savedProgramFiles;
    bool hadProgramFiles = false;
    QString savedCurrent;
};

TEST_F(LinksTest, BothPicturesStartTheBrowserInTheProgramsFolderOnThePage) {
    const QString folder = temp.filePath("Program Files");
    const QString browser = InstallBrowser(folder);
    qputenv("programfiles", QFile::encodeName(folder));

    Click(form->img_AD);
    Click(form->img_More);
    form->img_More_Click();

    const QString started = browser + " [" + Address + "]";
    EXPECT_EQ(WaitForLines(browserRecord, 3), QStringList({started, started, started}));
    EXPECT_EQ(Lines(defaultRecord), QStringList());
}

TEST_F(LinksTest, WithoutTheProgramTheDefaultBrowserOpensThePage) {
    form->img_AD_Click();  // no programs folder at all
    qputenv("programfiles", QFile::encodeName(temp.filePath("Program Files")));
    form->img_More_Click();  // a programs folder without that browser

    const QString started = temp.filePath("bin/xdg-open") + " [" + Address + "]";
    EXPECT_EQ(WaitForLines(defaultRecord, 2), QStringList({started, started}));
}

TEST_F(LinksTest, NoNameInTheProgramsFolderBecomesACommandOrAnArgument) {
    const QString names[] = {
        QStringLiteral("Program Files"),  QStringLiteral("it's \"quoted\""), QStringLiteral("x; touch pwned; "),
        QStringLiteral("$(touch pwned)"), QStringLiteral("`touch pwned`"),   QStringLiteral("x & touch pwned | cat"),
    };
    int browserStarts = 0, defaultStarts = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The browser is there: it runs with the address as its one argument.
        const QString browser = InstallBrowser(temp.filePath(name));
        qputenv("programfiles", QFile::encodeName(temp.filePath(name)));
        form->img_AD_Click();
        EXPECT_EQ(WaitForLines(browserRecord, ++browserStarts).value(browserStarts - 1),
                  browser + " [" + Address + "]");

        // No such folder: the default browser, again with the address alone.
        qputenv("programfiles", QFile::encodeName(temp.filePath("missing/" + name)));
        form->img_More_Click();
        EXPECT_EQ(WaitForLines(defaultRecord, ++defaultStarts).value(defaultStarts - 1),
                  temp.filePath("bin/xdg-open") + " [" + Address + "]");
    }
    EXPECT_FALSE(QFile::exists(temp.filePath("pwned")));
}

TEST_F(LinksTest, ABrowserThatCannotStartIsReportedAndNoOtherIsTried) {
    const QString folder = temp.filePath("Program Files");
    InstallBrowser(folder, "/nonexistent/interpreter");
    qputenv("programfiles", QFile::encodeName(folder));
    try {
        form->img_AD_Click();
        FAIL() << "no error raised";
    } catch (const forms::RuntimeError& error) {
        const QString message = QString::fromStdString(error.what());
        EXPECT_TRUE(message.contains(QStringLiteral("无法打开浏览器"))) << error.what();
        EXPECT_TRUE(message.contains(QStringLiteral("cannot start a web browser"))) << error.what();
    }

    // A real click ends with the error reported, and the program goes on.
    const int errors = forms::ReportedErrors();
    Click(form->img_More);
    EXPECT_EQ(forms::ReportedErrors(), errors + 1);

    // Had the clicks started the default browser, its lines would come before this one.
    os::StartProcess(temp.filePath("bin/xdg-open"), {QStringLiteral("after the clicks")});
    EXPECT_EQ(WaitForLines(defaultRecord, 1), QStringList({temp.filePath("bin/xdg-open") + " [after the clicks]"}));
}

TEST_F(LinksTest, NoBrowserAtAllIsReported) {
    qputenv("PATH", QFile::encodeName(temp.filePath("empty")));
    EXPECT_THROW(form->img_AD_Click(), forms::RuntimeError);
    const int errors = forms::ReportedErrors();
    Click(form->img_AD);
    EXPECT_EQ(forms::ReportedErrors(), errors + 1);
}

// Each picture takes the presses, double clicks and drags that begin on it:
// none of them reaches the panel that holds it (the toolbar under the banner,
// the stop panel under the stop picture), and its release opens the page.
TEST_F(LinksTest, EachPictureKeepsThePointerFromThePanelBeneath) {
    form->VideoListBox.setVisible(false);
    form->VideoStopBox.setVisible(true);
    const struct {
        const char* name;
        forms::Image& picture;
        forms::PictureBox& panel;
    } pictures[] = {{"img_More", form->img_More, form->ToolBar}, {"img_AD", form->img_AD, form->VideoStopBox}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        QStringList reached;
        p.panel.MouseDown = [&](int16_t, int16_t, float, float) { reached << "MouseDown"; };
        p.panel.MouseMove = [&](int16_t Button, int16_t, float, float) {
            if (Button != 0)
                reached << "MouseMove";
        };
        int clicks = 0;
        p.picture.Click = [&] { ++clicks; };
        const QWidget* w = p.picture.widget();
        const QPoint at = w->mapTo(form->widget(), QPoint(w->width() / 2, w->height() / 2));

        doubleClickAt(at);
        pointer(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        pointer(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        pointer(QEvent::MouseMove, at + QPoint(5, 2), Qt::NoButton, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, at + QPoint(5, 2), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(reached, QStringList());
        EXPECT_EQ(clicks, 3);  // the drag ended on the picture
    }
    // Beside the banner the toolbar still has the pointer (the stop picture covers its whole panel).
    bool reached = false;
    form->ToolBar.MouseDown = [&](int16_t, int16_t, float, float) { reached = true; };
    clickAt(QPoint(100, 5));
    EXPECT_TRUE(reached);
}
