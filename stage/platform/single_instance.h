#pragma once
// One running copy of the application in a user's session: a later start brings the running one's
// window to the front and ends. Windows only; elsewhere every start runs.
#include <memory>
#include <string>

namespace stage {

class SingleInstance {
 public:
  // Claims `name` for this process before any window opens; it also becomes the window class the
  // later start looks for. Null when another process holds it (its window has been brought up).
  static std::unique_ptr<SingleInstance> claim(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  explicit SingleInstance(void* handle) : handle_(handle) {}
  [[maybe_unused]] void* handle_;  // only Windows holds one
};

}  // namespace stage
