// Windows DLLs only: the guards of function-local statics (the C++ ABI's __cxa_guard_*), on a
// slim lock and a condition variable of the platform, which hold no kernel object. libstdc++'s
// own guards create a mutex and a condition variable of the threads library on first use and
// never close them, so every load of a plug-in DLL left two handles and a kilobyte behind.
#include <windows.h>

#include <cstdint>

namespace {

SRWLOCK guardLock = SRWLOCK_INIT;
CONDITION_VARIABLE guardDone = CONDITION_VARIABLE_INIT;

// Byte 0 of a guard is set once its object is built (the compiler tests it before calling in);
// byte 1 marks a construction in progress.
unsigned char* GuardBytes(std::uint64_t* guard) { return reinterpret_cast<unsigned char*>(guard); }

}  // namespace

// 1: the caller builds the object now; 0: it is built already. Waits while another thread builds.
extern "C" int __cxa_guard_acquire(std::uint64_t* guard) {
    unsigned char* bytes = GuardBytes(guard);
    AcquireSRWLockExclusive(&guardLock);
    for (;;) {
        if (__atomic_load_n(&bytes[0], __ATOMIC_ACQUIRE) != 0) {
            ReleaseSRWLockExclusive(&guardLock);
            return 0;
        }
        if (bytes[1] == 0) {
            bytes[1] = 1;
            ReleaseSRWLockExclusive(&guardLock);
            return 1;
        }
        SleepConditionVariableSRW(&guardDone, &guardLock, INFINITE, 0);
    }
}

extern "C" void __cxa_guard_release(std::uint64_t* guard) {
    unsigned char* bytes = GuardBytes(guard);
    AcquireSRWLockExclusive(&guardLock);
    bytes[1] = 0;
    __atomic_store_n(&bytes[0], 1, __ATOMIC_RELEASE);
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardDone);
}

// The construction threw: the next caller tries again.
extern "C" void __cxa_guard_abort(std::uint64_t* guard) {
    AcquireSRWLockExclusive(&guardLock);
    GuardBytes(guard)[1] = 0;
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardDone);
}
