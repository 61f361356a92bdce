// The audio start-up log "XAudio2初期化ログ.txt": its lines as the exact bytes written to the file,
// UTF-8 without a byte-order mark and with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8, so the name converts the same on every platform whatever the locale.
inline constexpr char8_t StartupLogName[] = u8"XAudio2初期化ログ.txt";

// The local time as the platform's clock gives it.
struct LocalTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// The dated opening line and "XAudio2初期化開始".
std::string StartupLogOpening(const LocalTime& time);
// "XAudio2作成失敗" and the result code in lower-case hexadecimal after "0x".
std::string StartupLogEngineFailure(std::uint32_t result);
inline constexpr std::string_view StartupLogEngineCreated = "XAudio2作成成功\r\n";
// "マスターボイスの作成失敗" and the result code in upper-case hexadecimal after "0X".
std::string StartupLogVoiceFailure(std::uint32_t result);
inline constexpr std::string_view StartupLogVoiceCreated = "マスターボイスの作成成功\r\n";
// The dated closing line and "XAudio2初期化完了".
std::string StartupLogCompletion(const LocalTime& time);
