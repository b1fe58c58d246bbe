/*
 * Runs a child program with its standard input and output tied to two pipes, and trades lines with
 * it. The constructor forks and keeps one end of each pipe, send() writes a command and collects
 * the answer, and the destructor closes the pipes and reaps the child. If a pipe or the fork
 * fails, pid_ stays below 1 and started() is false.
 */
#include "tools/driver_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace tools {

DriverProcess::DriverProcess(const std::string& driverPath, const std::vector<std::string>& args) {
  int in[2], out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // Holding its own copy of the write end would keep the child from ever seeing its input end.
    close(in[1]);
    close(out[0]);
    std::vector<std::string> owned = args;
    std::string path = driverPath;
    std::vector<char*> argv{path.data()};
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(path.c_str(), argv.data());  // a launcher (an emulator) may be named without a path
    // Happens in the child, so started() is still true; the failure shows when send() gets no
    // answer.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  signal(SIGPIPE, SIG_IGN);  // a driver that died is reported by send(), not by a signal
}

DriverProcess::~DriverProcess() {
  // Closing its input ends the driver's read loop, which lets the wait below return.
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

std::optional<std::string> DriverProcess::send(const std::string& command, int timeoutMs) {
  std::string line = command + "\n";
  if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return std::nullopt;
  while (true) {
    if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string answer = buffer_.substr(0, nl);
      // Bytes after the newline stay for the next call.
      buffer_.erase(0, nl + 1);
      return answer;
    }
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    char chunk[65536];
    ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

long DriverProcess::residentKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

}  // namespace tools
