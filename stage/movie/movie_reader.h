#pragma once
// Reads a movie file into its symbol library; a broken file is refused whole.
#include <memory>
#include <string>

#include "stage/core/app_folder.h"
#include "stage/core/result.h"
#include "stage/movie/behaviours.h"
#include "stage/movie/limits.h"
#include "stage/movie/movie.h"

namespace stage {

// `relativeName` is read through `files`; includes and pictures are resolved the same way.
// Every error names the file and line it is about.
Result<std::shared_ptr<const Movie>> readMovie(const Files& files, const std::string& relativeName,
                                               const BehaviourRegistry& behaviours,
                                               const limits::MovieLimits& limits = {});

}  // namespace stage
