/*
 * Answers HTTP requests on a loopback socket from one background thread, which accepts a
 * connection, reads the request, looks up its path and sends the stored answer before it takes the
 * next. Tests set answers and read request counts from their own thread, so both maps are reached
 * under the mutex. Connections left open go into a list that the destructor closes once the thread
 * has ended.
 */
#include "tests/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace testing_support {

HttpTestServer::HttpTestServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;  // the system picks a free one
  socklen_t len = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;
  // The port is stored before the thread starts; if a step above fails, it stays 0 and no thread
  // runs.
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
  // The flag ends the serving loop and any sending in progress. The join must come before the
  // closing, since the thread uses the listener and adds to the held connections.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (int fd : held_) close(fd);
  if (listener_ >= 0) close(listener_);
}

void HttpTestServer::answer(const std::string& path, Answer a) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(a);
}

std::string HttpTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpTestServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(path);
  return it == requests_.end() ? 0 : it->second;
}

void HttpTestServer::serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 20 ms limit brings the loop back to the stop flag when nobody connects.
    if (poll(&p, 1, 20) <= 0) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client >= 0) handle(client);
  }
}

void HttpTestServer::handle(int client) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) break;
    ssize_t n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  // For "GET /a HTTP/1.1" start is 4 and end is 6, which gives "/a". With no space at all, npos +
  // 1 wraps to 0 and the path stays empty.
  size_t start = request.find(' ') + 1, end = request.find(' ', start);
  std::string path =
      start > 0 && end != std::string::npos ? request.substr(start, end - start) : "";
  Answer a{404, "not here", "", false};
  {
    std::lock_guard lock(mutex_);
    ++requests_[path];
    if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
    if (a.hang) {
      held_.push_back(client);
      return;
    }
  }
  std::string head = "HTTP/1.1 " + std::to_string(a.status) + " Answer\r\nConnection: close\r\n";
  if (!a.unsized) head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
  if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
  // The Content-Length above counts the whole body: with 100 bytes and a stallAfter of 40, the
  // client is promised 100 and gets 40.
  bool stalls = a.stallAfter > 0 && a.stallAfter < a.body.size();
  std::string body = stalls ? a.body.substr(0, a.stallAfter) : a.body;
  if (sendAll(client, head + "\r\n", 0) && sendAll(client, body, a.bytesPerSecond) && stalls) {
    std::lock_guard lock(mutex_);
    held_.push_back(client);
    return;
  }
  close(client);
}

// A throttled body goes out in tenths of a second's worth, each on its own schedule.
bool HttpTestServer::sendAll(int client, const std::string& bytes, size_t bytesPerSecond) {
  size_t slice = bytesPerSecond ? std::max<size_t>(bytesPerSecond / 10, 1) : bytes.size();
  auto due = std::chrono::steady_clock::now();
  for (size_t sent = 0; sent < bytes.size() && !stop_;) {
    if (bytesPerSecond) {
      std::this_thread::sleep_until(due);
      // Counting on from the last due time, not from now, keeps slow sends from adding up. At 1000
      // bytes a second, 250 bytes go as 100, 100 and 50, due at 0, 100 and 200 ms.
      due += std::chrono::milliseconds(100);
    }
    size_t end = std::min(bytes.size(), sent + slice);
    while (sent < end) {
      ssize_t n = send(client, bytes.data() + sent, end - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
  }
  return !stop_;
}

}  // namespace testing_support
