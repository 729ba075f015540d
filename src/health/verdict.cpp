// The one place where a reason becomes the words the user reads.
#include "health/verdict.h"

namespace health {

QString ReasonText(Reason reason, int status) {
    switch (reason) {
        case Reason::None: return {};
        case Reason::CannotConnect: return QStringLiteral("无法连接");
        case Reason::NoSuchServer: return QStringLiteral("找不到服务器");
        case Reason::HttpStatus: return QStringLiteral("服务器返回 %1").arg(status);
        case Reason::NotAStream: return QStringLiteral("不是视频流");
        case Reason::NoAnswer: return QStringLiteral("没有响应");
    }
    return {};
}

}  // namespace health
