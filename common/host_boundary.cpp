/*
 * Carries a C++ error across to the host in two steps that share static storage: RecordForHost
 * copies the class name and text while the exception still exists, and RaiseForHost then raises a
 * structured exception pointing at those copies.
 */
#include "host_boundary.h"

#include <windows.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

namespace {

const char* errorClass = "exception";
char errorText[4096];

// Derived classes are tested before their bases: filesystem_error is a system_error, which is a
// runtime_error, so testing runtime_error first would hide both.
const char* ClassName(const std::exception& error) {
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error)) return "filesystem_error";
    if (dynamic_cast<const std::system_error*>(&error)) return "system_error";
    if (dynamic_cast<const std::length_error*>(&error)) return "length_error";
    if (dynamic_cast<const std::out_of_range*>(&error)) return "out_of_range";
    if (dynamic_cast<const std::invalid_argument*>(&error)) return "invalid_argument";
    if (dynamic_cast<const std::runtime_error*>(&error)) return "runtime_error";
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "bad_alloc";
    return "exception";
}

}  // namespace

void RecordForHost(const std::exception& error) {
    errorClass = ClassName(error);
    const char* text = error.what();
    std::size_t n = 0;
    // Stops one short of the array to leave room for the NUL, so a longer text is cut to 4095
    // characters.
    while (text[n] != '\0' && n + 1 < sizeof errorText) {
        errorText[n] = text[n];
        ++n;
    }
    errorText[n] = '\0';
}

void RaiseForHost() {
    const ULONG_PTR arguments[2] = {reinterpret_cast<ULONG_PTR>(errorClass), reinterpret_cast<ULONG_PTR>(errorText)};
    RaiseException(HostExceptionCode, EXCEPTION_NONCONTINUABLE, 2, arguments);
    __builtin_unreachable();
}
