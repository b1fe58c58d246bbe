#pragma once
// The operating system as the headless driver and tests see it: nothing happens, all is kept.
#include <string>
#include <vector>

#include "stage/platform/platform.h"

namespace stage {

class RecordingPlatform : public Platform {
 public:
  explicit RecordingPlatform(std::string osName);

  std::string osName() const override { return osName_; }
  void requestFullScreen() override { fullScreen_ = true; }
  void leaveFullScreen() override { fullScreen_ = false; }
  bool fullScreen() const override { return fullScreen_; }
  // Every command is kept; none, not even "quit", counts as exitApplication().
  void sendHostCommand(const std::string& command) override { hostCommands_.push_back(command); }
  void exitApplication() override { exited_ = true; }
  bool exited() const override { return exited_; }
  void debugLine(const std::string& line) override { debugLines_.push_back(line); }

  const std::vector<std::string>& hostCommands() const { return hostCommands_; }
  const std::vector<std::string>& debugLines() const { return debugLines_; }

 private:
  std::string osName_;
  bool fullScreen_ = false, exited_ = false;
  std::vector<std::string> hostCommands_, debugLines_;
};

}  // namespace stage
