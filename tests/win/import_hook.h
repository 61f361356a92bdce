// Windows only: one function a loaded module imports, redirected through the module's import
// address table, so a test sees every call the module makes to it.
#pragma once

#include <windows.h>

class ImportHook {
public:
    // Redirects `module`'s import of `function` from `dll` (matched without case) to `replacement`.
    ImportHook(HMODULE module, const char* dll, const char* function, void* replacement);
    // Puts the original back; the module must still be loaded.
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // False when the module imports no such function.
    explicit operator bool() const { return slot_ != nullptr; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};
