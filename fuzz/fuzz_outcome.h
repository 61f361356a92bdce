// What a fuzzed call may do: return, or throw one of the errors named for it, with exactly that
// type and text. Anything else is a finding: it is printed and the process aborts, so libFuzzer
// keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <typeinfo>

struct AllowedError {
    const std::type_info& type;
    std::string_view text;
};

[[noreturn]] inline void Finding(const char* what, const char* detail = "") {
    std::fprintf(stderr, "fuzz finding: %s %s\n", what, detail);
    std::abort();
}

inline void Require(bool holds, const char* what) {
    if (!holds) Finding("broken property:", what);
}

// True when call() returned, false when it threw one of `allowed`.
template <class Call>
bool ReturnsOrThrowsOnly(std::initializer_list<AllowedError> allowed, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        for (const AllowedError& a : allowed) {
            if (typeid(e) == a.type && std::string_view(e.what()) == a.text) return false;
        }
        Finding(typeid(e).name(), e.what());
    } catch (...) {
        Finding("exception of no standard type");
    }
}
