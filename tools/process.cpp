/*
 * Starts programs with fork and exec and talks to them through pipes. One path feeds a program its
 * whole input, collects what it writes and reaps it; the other keeps a child alive behind a
 * process id and two descriptors. The line protocol sits on that second path and holds bytes read
 * beyond the current line for the next call. A child is reaped once, after which its id is
 * dropped, so signals and waits go to a process that is still ours.
 */
#include "tools/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace tools {

namespace {

// In the child, after fork: nothing but system calls until exec.
[[noreturn]] void become(const Command& command, std::vector<char*>& argv) {
  for (const std::string& e : command.env) putenv(const_cast<char*>(e.c_str()));
  execvp(argv[0], argv.data());
  // Reached when execvp fails, so the parent sees exit code 127. _exit skips the exit handlers and
  // stdio buffers copied from the parent, which exit would run and flush a second time.
  _exit(127);
}

// The pointers lead into command's own strings, so command must outlive the result. The closing
// null is how execvp finds the end of the list.
std::vector<char*> argvOf(const Command& command) {
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

void closeBoth(int fds[2]) {
  close(fds[0]);
  close(fds[1]);
}

int exitCode(int status) {
  // A program ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Finished runToEnd(const Command& command, const std::string& input) {
  if (command.argv.empty()) return {};
  std::vector<char*> argv = argvOf(command);
  int in[2], out[2];
  if (pipe(in) != 0) return {};
  if (pipe(out) != 0) {
    closeBoth(in);
    return {};
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    // The child must drop its spare copies: holding the write end of its own input, it would never
    // see that input end.
    closeBoth(in);
    closeBoth(out);
    become(command, argv);
  }
  // If the parent kept out[1] open, the read loop below would wait for an end of file that cannot
  // come.
  close(in[0]);
  close(out[1]);
  Finished done;
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return done;
  }
  // Written from a thread of its own: a child that writes much before it reads cannot block us.
  std::thread writer([fd = in[1], &input] {
    for (size_t at = 0; at < input.size();) {
      ssize_t n = write(fd, input.data() + at, input.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    // Closing the pipe is what tells the child its input is complete.
    close(fd);
  });
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) done.output.append(buf, size_t(n));
  close(out[0]);
  writer.join();
  int status = 0;
  waitpid(pid, &status, 0);
  done.status = exitCode(status);
  return done;
}

Child::Child(const Command& command, Streams streams) {
  if (command.argv.empty()) return;
  std::vector<char*> argv = argvOf(command);
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  bool piped = streams == Streams::Pipe || streams == Streams::PipeAll;
  if (piped) {
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      closeBoth(in);
      return;
    }
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (piped) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      if (streams == Streams::PipeAll) dup2(out[1], 2);
      closeBoth(in);
      closeBoth(out);
    } else if (streams == Streams::Discard) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
    }
    become(command, argv);
  }
  if (piped) {
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    signal(SIGPIPE, SIG_IGN);  // a child that died is seen by whoever writes, not by a signal
  }
}

Child::~Child() {
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
  stop(SIGKILL);
}

bool Child::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  // Once reaped, the number may be given to another process, so it is forgotten before stop could
  // signal it.
  pid_ = -1;
  status_ = status;
  return false;
}

// Looks every 20 ms until patience runs out. On a timeout pid_ is kept, so a caller can try again
// with a stronger signal.
std::optional<int> Child::stop(int sig, std::chrono::milliseconds patience) {
  if (!running()) return status_;
  kill(pid_, sig);
  for (auto until = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    if (!running()) return status_;
  }
  return std::nullopt;
}

void Child::finish() {
  // A child that reads to the end of its input ends on this close; the wait below has no deadline.
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  if (pid_ <= 0) return;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  status_ = status;
}

LineProcess::LineProcess(std::vector<std::string> argv, Child::Streams streams)
    : child_(Command{std::move(argv), {}}, streams) {}

std::optional<std::string> LineProcess::send(const std::string& line, int timeoutMs) {
  std::string out = line + "\n";
  if (write(child_.input(), out.data(), out.size()) != static_cast<ssize_t>(out.size()))
    return std::nullopt;
  return readLine(timeoutMs);
}

std::optional<std::string> LineProcess::readLine(int timeoutMs) {
  while (true) {
    // One read may bring several lines or part of one. With "a\nb\nc" buffered, two calls return a
    // and b without touching the pipe, and a third waits for the rest of c.
    if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string answer = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return answer;
    }
    pollfd p{child_.output(), POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    char chunk[65536];
    ssize_t n = read(child_.output(), chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

long LineProcess::residentKb() const {
  std::ifstream status("/proc/" + std::to_string(child_.pid()) + "/status");
  std::string key;
  // Takes the first word of a line and skips the rest until the key matches. A process that is
  // gone has no file to open, and the result is 0.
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
