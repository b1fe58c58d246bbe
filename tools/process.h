#pragma once
// Child processes for the tests, the benchmarks and the soak: a fixed argument list, no shell.
// POSIX processes and pipes, so not in the Windows build.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct Command {
  Command(std::vector<std::string> argv, std::vector<std::string> env = {})
      : argv(std::move(argv)), env(std::move(env)) {}
  // The program and its arguments; a program named without a folder is looked up on PATH (a
  // launcher such as an emulator).
  std::vector<std::string> argv;
  std::vector<std::string> env;  // NAME=VALUE, set in the child only
};

// How a program ended and what it wrote (standard output and error together). `status` is the
// exit code, or 128 + the signal that ended it; -1 when it could not be started.
struct Finished {
  int status = -1;
  std::string output;
};
// Runs the program to its end with `input` on its standard input.
Finished runToEnd(const Command& command, const std::string& input = "");

// A child left running, ended by its own pid when dropped (SIGKILL unless it has ended).
class Child {
 public:
  // What its standard input and output are; with PipeAll its errors join its output.
  enum class Streams { Inherit, Discard, Pipe, PipeAll };
  explicit Child(const Command& command, Streams streams = Streams::Inherit);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running();
  // Sends the signal and waits for the end: the wait status, or nothing if it did not end.
  std::optional<int> stop(int signal, std::chrono::milliseconds patience = std::chrono::seconds(5));
  // With a pipe: closes its input and waits for it to end.
  void finish();
  int input() const { return toChild_; }
  int output() const { return fromChild_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  int toChild_ = -1, fromChild_ = -1;
};

// A child spoken to a line at a time (the driver): one line in, its one-line answer back, with a
// deadline so that a child that hangs is reported instead of waited on for ever.
class LineProcess {
 public:
  explicit LineProcess(std::vector<std::string> argv,
                       Child::Streams streams = Child::Streams::Pipe);
  ~LineProcess() { child_.finish(); }
  LineProcess(const LineProcess&) = delete;
  LineProcess& operator=(const LineProcess&) = delete;

  bool started() const { return child_.started(); }
  // The answer, or nothing when the child is gone or gave none in `timeoutMs` (-1: no deadline).
  std::optional<std::string> send(const std::string& line, int timeoutMs);
  // The next line it writes, without its end; nothing when it is gone or wrote none in time.
  std::optional<std::string> readLine(int timeoutMs);
  Child& child() { return child_; }
  // Resident memory of the child in KB, from /proc; 0 when unknown.
  long residentKb() const;

 private:
  Child child_;
  std::string buffer_;
};

}  // namespace tools
