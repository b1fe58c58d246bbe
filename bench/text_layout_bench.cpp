// Laying out Arabic text: a 60-character line seen for the first time, and asked about again; that
// line wrapped; a paragraph of five sentences wrapped, and justified.
#include <benchmark/benchmark.h>

#include "stage/display/text_block.h"
#include "stage/stage.h"
#include "stage/text/text_engine.h"

namespace {

// 60 characters with the spaces.
const std::string kLine = "تتكون القشرة الأرضية من صخور نارية ورسوبية ومتحولة عبر الزمن";
const std::string kParagraph =
    "يعد نهر النيل المصدر الرئيسى للمياه فى مصر، إذ يمدها بنحو 55.5 مليار متر مكعب كل عام. "
    "ويزيد الطلب على المياه بزيادة السكان واتساع الرقعة الزراعية. "
    "وتستهلك الزراعة نحو 85% من المياه، ثم تأتى الصناعة والاستخدام المنزلى. "
    "ولذلك تسعى الدولة إلى ترشيد استهلاك المياه وتطوير طرق الرى. "
    "كما تعمل على تحلية مياه البحر ومعالجة مياه الصرف لإعادة استخدامها.";

// The stage is given a raw pointer to the engine. Members are destroyed in reverse order of
// declaration, so keeping the engine first means it outlives the stage.
struct Bench {
  std::unique_ptr<stage::TextEngine> engine;
  std::unique_ptr<stage::Stage> stage;
  stage::TextStyle style;

  // If the engine can't be opened, the run is marked as skipped and both pointers stay null, so
  // each benchmark tests the engine before it touches the stage.
  explicit Bench(benchmark::State& state) {
    auto opened = stage::TextEngine::open(DIST_DIR);
    if (!opened) {
      state.SkipWithError(opened.error().describe().c_str());
      return;
    }
    engine = std::move(*opened);
    stage =
        std::make_unique<stage::Stage>(stage::StageConfig{}, stage::Services{.text = engine.get()});
    style.face = "Simplified Arabic";
    style.size = 20;
  }
};

void BM_LayoutNewArabicLine(benchmark::State& state) {
  Bench b(state);
  if (!b.engine) return;
  stage::TextBlock block(*b.stage, kLine, b.style, 800, 0, false);
  double width = 800;
  for (auto _ : state) {
    block.setBoxWidth(width += 1);  // a new key each time: nothing comes from the cache
    benchmark::DoNotOptimize(b.engine->lines(block).size());
  }
}
BENCHMARK(BM_LayoutNewArabicLine);

void BM_LayoutNewArabicLineWrapped(benchmark::State& state) {
  Bench b(state);
  if (!b.engine) return;
  stage::TextBlock block(*b.stage, kLine, b.style, 200, 0, true);
  double width = 200;
  for (auto _ : state) {
    // A far smaller step than in the unwrapped case: each width is still new, but after 1000
    // iterations the box has grown only from 200 to 201, so the wrapping work stays nearly the
    // same throughout the run.
    block.setBoxWidth(width += 0.001);
    benchmark::DoNotOptimize(b.engine->lines(block).size());
  }
}
BENCHMARK(BM_LayoutNewArabicLineWrapped);

// The shared body of the two paragraph benchmarks, which differ only in alignment. The alignment
// is set before the block is built, because the style is passed to its constructor.
void layOutParagraph(benchmark::State& state, stage::TextAlign align) {
  Bench b(state);
  if (!b.engine) return;
  b.style.align = align;
  stage::TextBlock block(*b.stage, kParagraph, b.style, 400, 0, true);
  double width = 400;
  for (auto _ : state) {
    block.setBoxWidth(width += 0.001);
    benchmark::DoNotOptimize(b.engine->lines(block).size());
  }
}

void BM_LayoutNewParagraphWrapped(benchmark::State& state) {
  layOutParagraph(state, stage::TextAlign::Right);
}
BENCHMARK(BM_LayoutNewParagraphWrapped);

void BM_LayoutNewParagraphJustified(benchmark::State& state) {
  layOutParagraph(state, stage::TextAlign::Justify);
}
BENCHMARK(BM_LayoutNewParagraphJustified);

void BM_LayoutCachedArabicLine(benchmark::State& state) {
  Bench b(state);
  if (!b.engine) return;
  stage::TextBlock block(*b.stage, kLine, b.style, 800, 0, false);
  // This untimed call does the layout once. The loop then asks for the same block at an unchanged
  // width, so it times the repeated request alone.
  b.engine->lines(block);
  for (auto _ : state) benchmark::DoNotOptimize(b.engine->lines(block).size());
}
BENCHMARK(BM_LayoutCachedArabicLine);

}  // namespace
