// The two pictures that open the project's web page in a browser.
#include "app/frm_Play.h"
#include "forms/errors.h"
#include "forms/clock_and_events.h"
#include "forms/text_and_numbers.h"
#include "system/process.h"

namespace {

// https://wiki.debian.org/Multimedia, kept as its character codes and spelled
// out anew on every click.
constexpr char16_t PageAddressCodes[] = {104, 116, 116, 112, 115, 58,  47,  47,  119, 105, 107, 105,
                                         46,  100, 101, 98,  105, 97,  110, 46,  111, 114, 103, 47,
                                         77,  117, 108, 116, 105, 109, 101, 100, 105, 97};

QString PageAddress() {
    QString address;
    for (const char16_t code : PageAddressCodes)
        address += QChar(code);
    return address;
}

// Opens the page without waiting for the browser; every call starts another
// one. The browser is Internet Explorer\IEXPLORE.EXE in the programs folder
// where that program exists, the desktop's default browser otherwise. The
// program and the address go to the new process as separate arguments, with
// no shell between, so nothing in the folder's name becomes an argument or a
// command of its own.
void OpenProjectPage() {
    const QString browser =
        forms::Environ(QStringLiteral("programfiles")) + QStringLiteral("/Internet Explorer/IEXPLORE.EXE");
    const QString address = PageAddress();
    const QString program = os::IsExecutableFile(browser) ? browser : QStringLiteral("xdg-open");
    try {
        os::StartProcess(program, {address});
    } catch (const std::runtime_error&) {
        throw forms::RuntimeError(
            ("无法打开浏览器 / cannot start a web browser (" + program + ") for " + address).toStdString());
    }
}

}  // namespace

void frm_Play::img_AD_Click() {
    OpenProjectPage();
}

void frm_Play::img_More_Click() {
    OpenProjectPage();
}
