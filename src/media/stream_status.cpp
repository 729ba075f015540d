/*
 * Builds the status line's words: a reason's text, and the text for each phase with its figure,
 * with the bit rate spelled as number, space and unit.
 */
#include "media/stream_status.h"

#include "media/stream_timing.h"

namespace media {

// Every text fits the toolbar's caption at 1024 pixels wide (about 150 pixels,
// ten Chinese characters at its font), so the words are short: a reason is at
// most four characters.

QString BitRatePhrase(int kilobitsPerSecond) {
    // For 64 this gives the digits 64, a space, then BitRateUnit.
    return QString::number(kilobitsPerSecond) + QLatin1Char(' ') + BitRateUnit.toString();
}

QString ReasonText(StatusReason reason) {
    switch (reason) {
        case StatusReason::None: return QString();
        case StatusReason::ConnectTimeout: return QStringLiteral("连接超时");
        case StatusReason::NoData: return QStringLiteral("接收超时");
        case StatusReason::Finished: return QStringLiteral("流已结束");
        case StatusReason::NetworkBroken: return QStringLiteral("网络中断");
        case StatusReason::CannotConnect: return QStringLiteral("连接失败");
        case StatusReason::UnknownFormat: return QStringLiteral("未知格式");
        case StatusReason::NothingToPlay: return QStringLiteral("没有内容");
        case StatusReason::CannotPlay: return QStringLiteral("无法播放");
    }
    // Reached only for a value outside the enum, and gives no text.
    return QString();
}

QString StatusText(StatusPhase phase, StatusReason reason, int figure) {
    switch (phase) {
        case StatusPhase::None: return QString();
        case StatusPhase::Connecting: return QStringLiteral("正在连接…");
        // The figure is the reconnection under way over Reconnections, for example 2 of 3.
        case StatusPhase::Reconnecting: return QStringLiteral("正在重连（%1/%2）…").arg(figure).arg(Reconnections);
        case StatusPhase::Buffering:
            // A figure of -1, the unknown fill, shows no percent.
            return figure >= 0 ? QStringLiteral("正在缓冲 %1%").arg(figure) : QStringLiteral("正在缓冲…");
        case StatusPhase::Ready: return QStringLiteral("准备就绪");
        case StatusPhase::Playing:
            // A bit rate of -1 shows the phase's words without a figure.
            return figure >= 0 ? QStringLiteral("正在播放 ") + BitRatePhrase(figure) : QStringLiteral("正在播放");
        case StatusPhase::Stopped: return QStringLiteral("已停止");
        case StatusPhase::Failed: return ReasonText(reason);
        // This is the same reason text as Failed, after a prefix for a failed reconnection.
        case StatusPhase::ReconnectFailed: return QStringLiteral("重连失败：") + ReasonText(reason);
    }
    return QString();
}

}  // namespace media
