#include "startup_log.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// One formatted write, as printf formats it (the "#" flag gives the "0x" or "0X" prefix). Seven
// 16-bit numbers or one 32-bit number always fit the buffer.
template <class... Args>
std::string Format(const char* format, Args... args) {
    std::array<char, 256> buffer;
    const int length = std::snprintf(buffer.data(), buffer.size(), format, args...);
    if (length <= 0) return {};
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(length), buffer.size() - 1));
}

std::string Dated(const char* format, const LocalTime& t) {
    return Format(format, int{t.year}, int{t.month}, int{t.day}, int{t.hour}, int{t.minute}, int{t.second},
                  int{t.milliseconds});
}

}  // namespace

std::string StartupLogOpening(const LocalTime& time) {
    return Dated("%d年%d月%d日%d時%d分%d秒%d\r\nXAudio2初期化開始\r\n", time);
}

std::string StartupLogEngineFailure(std::uint32_t result) {
    return Format("XAudio2作成失敗\r\nエラー:%#x\r\n", static_cast<unsigned>(result));
}

std::string StartupLogVoiceFailure(std::uint32_t result) {
    return Format("マスターボイスの作成失敗\r\nエラー:%#X\r\n", static_cast<unsigned>(result));
}

std::string StartupLogCompletion(const LocalTime& time) {
    return Dated("%d年%d月%d日%d時%d分%d秒%d\r\nXAudio2初期化完了\r\n", time);
}
