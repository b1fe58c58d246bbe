#pragma once
// The programs the tests start are built for the target machine: in a cross build they run
// through the same emulator as the tests themselves (PROGRAM_LAUNCHER, empty in a native build).
#include <string>
#include <vector>

namespace testing_support {

// The argument list that runs `program` with `args`, for exec.
inline std::vector<std::string> programCommand(const std::string& program,
                                               std::vector<std::string> args = {}) {
  std::vector<std::string> argv{PROGRAM_LAUNCHER};
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace testing_support
