#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 and a free port, serving fixed answers by path, for the
// download tests. One connection at a time; a "hang" answer holds its connection open unanswered,
// a throttled one sends at a school line's pace, and a stalling one stops partway.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpTestServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string location;  // sent as Location: for a redirect
    bool hang = false;
    bool unsized = false;       // no Content-Length: the body ends when the connection closes
    size_t bytesPerSecond = 0;  // 0: as fast as the socket takes it
    size_t stallAfter = 0;      // not 0: this much of the body, then the connection held silent
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void answer(const std::string& path, Answer a);
  std::string url(const std::string& path) const;
  int requests(const std::string& path) const;

 private:
  void serve();
  void handle(int client);
  bool sendAll(int client, const std::string& bytes, size_t bytesPerSecond);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> requests_;
  std::vector<int> held_;  // hung connections, closed at the end
  std::thread thread_;
};

}  // namespace testing_support
