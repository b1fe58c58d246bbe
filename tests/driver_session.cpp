#include "tests/driver_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/program_command.h"

namespace testing_support {

namespace fs = std::filesystem;

DriverSession::DriverSession(std::vector<std::string> args)
    : process_(programCommand(DRIVER_PATH, std::move(args))) {}

json DriverSession::send(const std::string& command) {
  std::optional<std::string> answer = process_.send(command, -1);
  if (!answer) return json{{"ok", false}, {"error", "the driver is gone"}};
  auto parsed = json::parse(*answer, nullptr, false);
  if (parsed.is_discarded()) return json{{"ok", false}, {"error", "not JSON: " + *answer}};
  return parsed;
}

namespace {

json checked(DriverSession& d, const std::string& command) {
  json j = d.send(command);
  EXPECT_TRUE(j.value("ok", false)) << command << " -> " << j.dump();
  return j;
}

}  // namespace

json DriverSession::click(const std::string& path) {
  return checked(*this, "click " + path);
}
json DriverSession::find(const std::string& path) {
  return checked(*this, "find " + path);
}
void DriverSession::advance(int frames) {
  checked(*this, "advance " + std::to_string(frames));
}
void DriverSession::wait(double ms) {
  checked(*this, "wait " + std::to_string(ms));
}
int DriverSession::frame(const std::string& path) {
  return find(path).value("frame", -1);
}
std::string DriverSession::text(const std::string& path) {
  json j = find(path);
  return j.contains("text") && j["text"].is_string() ? j["text"].get<std::string>() : "";
}
bool DriverSession::exists(const std::string& path) {
  return send("find " + path).value("ok", false);
}
json DriverSession::sounds() {
  return checked(*this, "sounds");
}
json DriverSession::state() {
  return checked(*this, "state");
}

namespace {

// Hard-links the files of `src` into `dst` (copies across file systems), leaving out the ones
// replaced or omitted. Not symbolic links: the application refuses links out of its folder.
void mirror(const fs::path& src, const fs::path& dst, const std::string& prefix,
            const std::vector<std::pair<std::string, std::string>>& files,
            const std::vector<std::string>& omit) {
  for (auto& entry : fs::directory_iterator(src)) {
    std::string rel = prefix + entry.path().filename().string();
    bool skip = false;
    for (auto& o : omit) skip |= (o == rel);
    for (auto& [f, _] : files) skip |= (f == rel);
    if (skip) continue;
    if (entry.is_directory()) {
      fs::create_directories(dst / entry.path().filename());
      mirror(entry.path(), dst / entry.path().filename(), rel + "/", files, omit);
    } else {
      std::error_code ec;
      fs::create_hard_link(entry.path(), dst / entry.path().filename(), ec);
      if (ec) fs::copy_file(entry.path(), dst / entry.path().filename());
    }
  }
}

}  // namespace

AppDirCopy::AppDirCopy(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::vector<std::string>& omit) {
  // Beside the built folder, on its file system, so that its files can be hard-linked.
  std::string tmpl = fs::path(DIST_DIR).parent_path().string() + "/courseware-app-XXXXXX";
  dir_ = mkdtemp(tmpl.data());
  mirror(DIST_DIR, dir_, "", files, omit);
  for (auto& [name, contents] : files) {
    fs::path p = fs::path(dir_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
  }
}

AppDirCopy::~AppDirCopy() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

}  // namespace testing_support
