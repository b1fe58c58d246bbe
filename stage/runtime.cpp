/*
 * Builds a player together with the services it works with, and owns them except for the audio and
 * platform, which the caller passes in. open() makes the runtime first, then the text engine,
 * whose failure ends the opening, and the player last. watchEdits() hands that same player and its
 * parts to the live editing.
 */
#include "stage/runtime.h"

#include "stage/platform/curl_fetcher.h"
#include "stage/reload/live_edits.h"

namespace stage {

Runtime::Runtime(Options options)
    : options_(std::move(options)),
      folder_(options_.appDir),
      log_(folder_),
      random_(options_.seed ? SeededRandom(*options_.seed) : SeededRandom()),
      libraries_(options_.cacheFolder) {
  if (options_.behaviours) options_.behaviours(registry_);
}

Runtime::~Runtime() = default;

Result<std::unique_ptr<Runtime>> Runtime::open(Options options, Audio& audio, Platform& platform) {
  std::unique_ptr<Runtime> runtime(new Runtime(std::move(options)));
  // `options` has been moved from, so the runtime's own copy is read from here on.
  auto text = TextEngine::open(runtime->options_.appDir);
  if (!text) return text.error();
  runtime->text_ = std::move(text.value());
  if (runtime->options_.downloads) runtime->fetcher_ = std::make_unique<CurlFetcher>();
  Services services;
  services.audio = &audio;
  services.platform = &platform;
  services.random = &runtime->random_;
  // One text engine serves as both the text and the faces service.
  services.text = runtime->text_.get();
  services.faces = runtime->text_.get();
  services.fetcher = runtime->fetcher_.get();
  services.libraries = &runtime->libraries_;
  services.settings = &runtime->options_.settings;
  const Files& files =
      runtime->options_.noteReads ? static_cast<const Files&>(runtime->log_) : runtime->folder_;
  runtime->player_ = std::make_unique<Player>(files, runtime->registry_, services);
  return runtime;
}

Result<std::unique_ptr<LiveEdits>> Runtime::watchEdits() {
  return LiveEdits::watch(options_.appDir, *player_, log_, registry_, *text_);
}

}  // namespace stage
