// A catalogue entry from its server to its name and address. The input is a
// --server value, "LETTER=HOST[:PORT]" or anything else: whatever the server
// table accepts, every entry still splits into its display name and an
// mms:// address of that server and the entry's own path, with nothing after
// them but the entry's trailing spaces; what it refuses changes nothing.
// The input is also split as a text of its own: the pieces are the text cut
// at every single space.
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/list_canvas.h"
#include "fuzz_check.h"
#include "forms/text_and_numbers.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

QString DefaultHost(QChar letter) {
    return QStringLiteral("live-%1.livetv.example.net").arg(letter.toLower());
}

QStringList Entries() {
    mMMS::LoadChannels();
    QStringList entries;
    for (int i = 1; i <= mMMS::Channels->Count(); ++i)
        entries << mMMS::Channels->Item(i);
    mMMS::ReleaseChannels();
    return entries;
}

void CheckSplit(const QString& text) {
    const QStringList pieces = forms::Split(text);
    if (text.isEmpty()) {
        FUZZ_CHECK(pieces.isEmpty());
        return;
    }
    FUZZ_CHECK(pieces.size() == text.count(QLatin1Char(' ')) + 1);
    FUZZ_CHECK(pieces.join(QLatin1Char(' ')) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QStringList defaults = Entries();
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckSplit(value);
    if (value.isEmpty())
        return 0;

    const QChar letter = value[0];
    const QString host = value.mid(2);
    const bool accepted = mMMS::SetServer(letter, host);

    mMMS::LoadChannels();
    FUZZ_CHECK(mMMS::Channels->Count() == defaults.size());
    for (int i = 1; i <= mMMS::Channels->Count(); ++i) {
        const QString& entry = mMMS::Channels->Item(i);
        const QString& before = defaults[i - 1];
        const QStringList pieces = forms::Split(entry);
        const QStringList piecesBefore = forms::Split(before);
        FUZZ_CHECK(pieces.size() == piecesBefore.size());
        for (qsizetype p = 2; p < pieces.size(); ++p)
            FUZZ_CHECK(pieces[p].isEmpty());
        FUZZ_CHECK(catalogue::Name(i) == piecesBefore[0]);

        // The address: the server given for the entry's letter, if any, and the entry's own path.
        const QUrl address(pieces[1], QUrl::StrictMode);
        const QUrl addressBefore(piecesBefore[1], QUrl::StrictMode);
        FUZZ_CHECK(address.isValid() && address.scheme() == QLatin1String("mms"));
        FUZZ_CHECK(address.userInfo().isEmpty() && !address.hasQuery() && !address.hasFragment());
        FUZZ_CHECK(address.path() == addressBefore.path());
        const bool moved = accepted && addressBefore.host() == DefaultHost(letter);
        FUZZ_CHECK(pieces[1] == (moved ? QStringLiteral("mms://") + host + addressBefore.path() : piecesBefore[1]));
        CheckSplit(entry);
    }
    mMMS::ReleaseChannels();

    if (accepted)
        FUZZ_CHECK(mMMS::SetServer(letter, DefaultHost(letter)));
    return 0;
}
