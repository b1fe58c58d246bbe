#pragma once
// A courseware-driver child process: one command a line in, its one-line answer back, with a
// deadline so that a driver that hangs is reported instead of waited on for ever.
#include <optional>
#include <string>
#include <vector>

namespace tools {

class DriverProcess {
 public:
  DriverProcess(const std::string& driverPath, const std::vector<std::string>& args);
  ~DriverProcess();
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // The answer line, or nothing when the driver is gone or gave no answer in time.
  std::optional<std::string> send(const std::string& command, int timeoutMs);
  // Resident memory of the driver in KB, from /proc; 0 when unknown.
  long residentKb() const;

 private:
  int pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string buffer_;
};

}  // namespace tools
