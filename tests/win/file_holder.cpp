// The other program that keeps a plug-in's file open, as an editor does: opens the file named by
// its first argument for reading and writing with the sharing flags of its second (a number),
// prints "held" and keeps it open until its standard input closes. Prints "error N" with the
// platform's error code and exits with 1 when the file does not open.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) {
        std::puts("usage: file_holder FILE SHARE");
        return 2;
    }
    const DWORD share = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 0));
    const HANDLE file =
        CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("error %lu\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(file);
    return 0;
}
