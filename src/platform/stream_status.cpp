/*
 * Turns a stream's phase, its failure reason and one number into Chinese status text. StatusText
 * picks the wording by phase, uses ReasonText for the failed phases, and uses BitRatePhrase while
 * playing.
 */
#include "platform/stream_status.h"

namespace platform {

QString BitRatePhrase(int kilobitsPerSecond) {
    // For 512 the phrase is the number, one space, then the text of BitRateUnit.
    return QString::number(kilobitsPerSecond) + QLatin1Char(' ') + BitRateUnit.toString();
}

QString ReasonText(StatusReason reason) {
    switch (reason) {
        case StatusReason::None: return QString();
        case StatusReason::ConnectTimeout: return QStringLiteral("连接超时");
        case StatusReason::NoData: return QStringLiteral("接收数据超时");
        case StatusReason::Finished: return QStringLiteral("流已结束");
        case StatusReason::NetworkBroken: return QStringLiteral("网络错误，流已中断");
        case StatusReason::CannotConnect: return QStringLiteral("无法连接到服务器");
        case StatusReason::UnknownFormat: return QStringLiteral("无法识别的流格式");
        case StatusReason::NothingToPlay: return QStringLiteral("流中没有可播放的内容");
        case StatusReason::CannotPlay: return QStringLiteral("无法播放此流");
    }
    // Reached only for a value outside the named reasons, which then gives empty text.
    return QString();
}

QString StatusText(StatusPhase phase, StatusReason reason, int figure) {
    switch (phase) {
        case StatusPhase::None: return QString();
        case StatusPhase::Connecting: return QStringLiteral("正在连接…");
        // Here the figure counts the reconnection, so 2 gives the wording of the second attempt.
        case StatusPhase::Reconnecting: return QStringLiteral("流已中断，正在重新连接（第 %1 次）…").arg(figure);
        case StatusPhase::Buffering:
            // A negative figure means the buffered share is unknown, so the text carries no
            // percentage.
            return figure >= 0 ? QStringLiteral("正在缓冲 %1%").arg(figure) : QStringLiteral("正在缓冲…");
        case StatusPhase::Ready: return QStringLiteral("准备就绪");
        case StatusPhase::Playing:
            return figure >= 0 ? QStringLiteral("正在播放 ") + BitRatePhrase(figure) : QStringLiteral("正在播放");
        case StatusPhase::Stopped: return QStringLiteral("已停止");
        case StatusPhase::Failed: return ReasonText(reason);
        case StatusPhase::ReconnectFailed: return QStringLiteral("重新连接失败：") + ReasonText(reason);
    }
    return QString();
}

}  // namespace platform
