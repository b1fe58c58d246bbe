// The runtime's own costs: reading a large movie file, and one frame of a large tree of clips.
#include <benchmark/benchmark.h>

#include <string>

#include "stage/display/clip.h"
#include "stage/movie/movie_reader.h"
#include "stage/player.h"
#include "stage/movie/memory_files.h"

namespace {

// 500 symbols: clips with a labelled timeline and placements, buttons, texts and shapes.
std::string movieOf500Symbols() {
  // Each of the 125 rounds adds a text, a shape, a button and a clip, which makes the 500; Root
  // comes on top. Within a round a symbol is written before the one that places it.
  std::string m = "<movie width=\"1280\" height=\"800\" fps=\"24\" root=\"Root\">\n";
  for (int i = 0; i < 125; ++i) {
    std::string n = std::to_string(i);
    m += "<text name=\"T" + n +
         "\" width=\"300\" font=\"Simplified Arabic\" size=\"25\" bold=\"true\" "
         "color=\"#000099\" align=\"center\">.نص تجريبى رقم " +
         n + "</text>\n";
    m += "<shape name=\"S" + n +
         "\"><rect x=\"0\" y=\"0\" w=\"200\" h=\"50\" r=\"8\" fill=\"#e8eef5\" "
         "stroke=\"#003366\" stroke-width=\"2\"/><path d=\"M 0 0 L 10 10 C 20 20 30 20 40 10 "
         "Z\"/></shape>\n";
    m += "<button name=\"B" + n + "\"><up><place symbol=\"S" + n + "\"/><place symbol=\"T" + n +
         "\"/></up><over><place symbol=\"S" + n + "\"/></over></button>\n";
    // The ten frames are split between two placements: the button stands on frames 1 to 5, with x
    // keyed from 0 to 100, and the text on frames 6 to 10.
    m += "<clip name=\"C" + n +
         "\" frames=\"10\"><label name=\"a\" frame=\"1\"/><place symbol=\"B" + n +
         "\" name=\"b\" frames=\"1-5\"><key frame=\"1\" x=\"0\"/><key frame=\"5\" "
         "x=\"100\"/></place>"
         "<place symbol=\"T" +
         n + "\" frames=\"6-10\" x=\"10\" y=\"20\"/></clip>\n";
  }
  // Root places C0 alone, so the other 124 clips are there only to be read.
  m += "<clip name=\"Root\"><place symbol=\"C0\"/></clip>\n</movie>\n";
  return m;
}

// The movie text is built once and served from memory, so neither building it nor the disk is
// timed. Each pass reads it afresh, and the result is destroyed at the end of the pass, inside the
// timing.
void BM_ReadMovieOf500Symbols(benchmark::State& state) {
  stage::MemoryFiles files;
  files.put("m.movie", movieOf500Symbols());
  stage::BehaviourRegistry registry;
  for (auto _ : state) {
    auto movie = stage::readMovie(files, "m.movie", registry);
    if (!movie) state.SkipWithError(movie.error().describe().c_str());
    benchmark::DoNotOptimize(movie);
  }
}
BENCHMARK(BM_ReadMovieOf500Symbols)->Unit(benchmark::kMillisecond);

// A root placing 1,000 playing clips of 10 frames, each with a tweened child.
void BM_AdvanceThousandClipsOneFrame(benchmark::State& state) {
  // From 0 to 324 degrees in the nine steps between frames 1 and 10 is 36 degrees a step, and
  // going from 324 back to 0 is 36 more, so the turn stays even when the clip loops.
  std::string m =
      "<movie width=\"1280\" height=\"800\" fps=\"24\" root=\"Root\">\n"
      "<shape name=\"Dot\"><circle cx=\"0\" cy=\"0\" r=\"4\"/></shape>\n"
      "<clip name=\"Spinner\" frames=\"10\"><place symbol=\"Dot\"><key frame=\"1\" rotation=\"0\"/>"
      "<key frame=\"10\" rotation=\"324\"/></place></clip>\n<clip name=\"Root\">\n";
  for (int i = 0; i < 1000; ++i)
    m += "<place symbol=\"Spinner\" x=\"" + std::to_string(i) + "\"/>\n";
  m += "</clip>\n</movie>\n";
  stage::MemoryFiles files;
  files.put("m.movie", m);
  stage::BehaviourRegistry registry;
  // The movie has only shapes and clips, no text, so the player is given no text engine.
  stage::Player player(files, registry, stage::Services{});
  if (auto s = player.open("m.movie"); !s) {
    state.SkipWithError(s.error().describe().c_str());
    return;
  }
  // Opening the movie stays outside the timing. The same stage is ticked on and on, so over many
  // iterations the average takes in every frame of the ten-frame loop, the return to frame 1
  // included.
  for (auto _ : state) player.stage().tickFrame();
}
BENCHMARK(BM_AdvanceThousandClipsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
