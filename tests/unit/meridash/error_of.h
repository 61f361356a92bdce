// The standard error that a call raises, as "type: text", or "none".
#pragma once

#include <stdexcept>
#include <string>

template <class Call>
std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const std::length_error& e) {
        return std::string("length_error: ") + e.what();
    } catch (const std::out_of_range& e) {
        return std::string("out_of_range: ") + e.what();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "none";
}
