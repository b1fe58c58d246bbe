#pragma once
// The outermost frame of a program or a worker: what escapes the work becomes a message, never
// an abort or a thread that dies silently.
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "stage/core/result.h"

namespace stage {

// What the exception in flight says; only inside a catch.
inline std::string currentFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown failure";
  }
}

// Runs a program's body. An exception is told on standard error under the program's name, to
// `report` too when given (a window's message box), and the program exits with 1.
inline int guardedMain(std::string_view program, const std::function<int()>& body,
                       const std::function<void(const std::string&)>& report = nullptr) {
  try {
    return body();
  } catch (...) {
    std::string message = currentFailure();
    std::cerr << program << ": " << message << "\n";
    if (report) report(message);
    return 1;
  }
}

// Runs a piece of work whose failure is a value: an exception becomes an error naming `what`.
inline Status attempt(const std::string& what, const std::function<Status()>& work) {
  try {
    return work();
  } catch (...) {
    return Error{what, 0, currentFailure()};
  }
}

}  // namespace stage
