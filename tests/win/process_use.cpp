/*
 * Takes a reading of the calling process: its threads, counted from a snapshot of the whole
 * system, its open handles and its committed memory. CurrentProcessUse makes the queries one after
 * another, so the figures are close in time rather than simultaneous. A failed snapshot or memory
 * query is thrown with its GetLastError code, while a handle count that fails or comes back 0 is
 * taken from the system's handle list instead.
 */
#include "process_use.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

[[noreturn]] void ThrowLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// A thread snapshot covers the whole system whatever process id is passed, so threads are filtered
// by owner.
int ThreadCount() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) ThrowLastError("CreateToolhelp32Snapshot");
    int threads = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        threads += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    CloseHandle(snapshot);
    return threads;
}

// The entries of the system's handle list (system information class 16).
struct SystemHandleEntry {
    ULONG ownerProcessId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};

// Wine 8's GetProcessHandleCount answers 0; the system's handle list counts them there.
DWORD HandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
    using QueryProc = LONG(WINAPI*)(ULONG infoClass, void* buffer, ULONG size, ULONG* needed);
    const auto query = reinterpret_cast<QueryProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<std::uint8_t> buffer(1 << 20);
    ULONG needed = 0;
    while (query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) != 0) buffer.resize(buffer.size() * 2);
    ULONG entries = 0;
    std::memcpy(&entries, buffer.data(), sizeof entries);
    // The 4-byte count is padded to pointer alignment: on 64-bit Windows the first entry lies 8
    // bytes in.
    const auto* entry = reinterpret_cast<const SystemHandleEntry*>(buffer.data() + sizeof(void*));
    for (ULONG k = 0; k < entries; ++k) count += entry[k].ownerProcessId == GetCurrentProcessId() ? 1 : 0;
    return count;
}

}  // namespace

ProcessUse CurrentProcessUse() {
    ProcessUse use;
    use.threads = ThreadCount();
    // ThreadCount has closed its snapshot by now, so that handle is not counted.
    use.handles = HandleCount();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) ThrowLastError("GetProcessMemoryInfo");
    use.committedBytes = counters.PagefileUsage;
    return use;
}
