// The real executable given hostile --server values, with no shell in between:
// each is refused with exit status 2 and a short, clear message before any
// window opens, and nothing in it is ever run as a command.
#include "support/virtual_display.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(HostileServerOption, IsRefusedWithAClearMessageAndNeverRun) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const QString touch = QStringLiteral("touch ") + marker;

    const QString values[] = {
        "A=$(" + touch + ")",
        "A=`" + touch + "`",
        "A=127.0.0.1;" + touch,
        "A=127.0.0.1 ; " + touch,
        "A=127.0.0.1|" + touch,
        "A=127.0.0.1 && " + touch,
        "A=127.0.0.1 || " + touch,
        "A=127.0.0.1&" + touch + "&",
        "A=127.0.0.1\n" + touch,
        "A=127.0.0.1\n",
        "A=127.0.0.1\r\n",
        "A=127.0.0.1 >" + marker,
        "A=127.0.0.1<" + marker,
        "A=${IFS}" + touch,
        "A='127.0.0.1'\"" + touch + "\"",
        "A=127.0.0.1:80/zb11 " + touch,
        "A=x@127.0.0.1",
        "A=" + QString(10000, 'a'),
        "A=" + QString(10000, ';'),
        QString(10000, 'A'),
        "A=127.0.0.1:" + QString(10000, '9'),
        "A=" + QString(2000, 'a') + "." + QString(2000, 'b') + ":80",
        QStringLiteral("A=电视台.example.net"),
        QStringLiteral("A=127.0.0.1:８０"),
        QStringLiteral("Ａ=127.0.0.1"),
        QStringLiteral("A=127.0.0.1\u200b"),
        "A=127.0.0.1\t" + touch,
        "A=%24%28" + touch + "%29",
        "A=-" + touch,
        "--channels;" + touch,
    };
    for (const QString& value : values) {
        for (const QStringList& arguments : {QStringList{"--server", value}, QStringList{"--server=" + value}}) {
            const QString shown = arguments.join(' ').left(60);
            const LivetvRun run = RunLivetv(arguments, {}, folder.path());
            EXPECT_EQ(run.status, 2) << shown.toStdString();
            EXPECT_TRUE(run.errors.startsWith(QStringLiteral("livetv: --server")))
                << run.errors.left(200).toStdString();
            EXPECT_TRUE(run.errors.contains(QStringLiteral("LETTER=HOST[:PORT]"))) << shown.toStdString();
            // The value is quoted at most in part: a long one does not flood the terminal.
            EXPECT_LT(run.errors.size(), 800) << shown.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}
