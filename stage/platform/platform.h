#pragma once
// What the unit asks of the operating system.
#include <string>
#include <vector>

namespace stage {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::string osName() const = 0;
  virtual void requestFullScreen() = 0;
  virtual void leaveFullScreen() = 0;
  virtual bool fullScreen() const = 0;
  virtual void sendHostCommand(const std::string& command) = 0;  // "quit" closes the window
  virtual void exitApplication() = 0;
  virtual bool exited() const = 0;
  virtual void debugLine(const std::string& line) = 0;  // never shown to the pupil
};

// A uniform real in [0, 1); seedable so that tests repeat.
class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;
};

}  // namespace stage
