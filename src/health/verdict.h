#pragma once
// What a check found out about a channel's address: alive (it answers like a
// stream), dead (with the reason, in the plain words the channel list shows),
// or unknown (a kind of address that cannot be checked without playing it),
// and when that was found out.
#include <QDateTime>
#include <QString>

namespace health {

enum class State { Unknown, Alive, Dead };

// Why an address is dead.
enum class Reason {
    None,           // alive or unknown
    CannotConnect,  // refused, reset, no route, closed before answering, a failed TLS handshake
    NoSuchServer,   // the host name does not resolve
    HttpStatus,     // an HTTP error status (Verdict::status), or redirects without end
    NotAStream,     // an HTML page, bytes that are no stream, a redirect away from HTTP
    NoAnswer,       // nothing decisive within the time limit
};

struct Verdict {
    State state = State::Unknown;
    Reason reason = Reason::None;
    int status = 0;     // the HTTP status, for Reason::HttpStatus
    QDateTime checked;  // when it was found out (UTC)
};

// The words shown to the user for `reason` ("服务器返回 " and `status` for an
// HTTP status); empty for Reason::None.
QString ReasonText(Reason reason, int status = 0);

}  // namespace health
