#pragma once
// The unit's files in the application's folder.
namespace unit {

inline constexpr const char* kUnitMovie = "unit.movie";

}  // namespace unit
