#include "module_file.h"

std::wstring ModuleFileName(HMODULE module) {
    // A full buffer means the name was cut: grow it up to the longest path Windows allows.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size() || buffer.size() >= 32768) {
            buffer.resize(length < buffer.size() ? length : buffer.size());
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}
