#include "stage/runtime.h"

#include "stage/platform/curl_fetcher.h"

namespace stage {

Runtime::Runtime(Options options)
    : options_(std::move(options)),
      files_(options_.appDir),
      random_(options_.seed ? SeededRandom(*options_.seed) : SeededRandom()) {
  if (options_.behaviours) options_.behaviours(registry_);
}

Runtime::~Runtime() = default;

Result<std::unique_ptr<Runtime>> Runtime::open(Options options, Audio& audio, Platform& platform) {
  std::unique_ptr<Runtime> runtime(new Runtime(std::move(options)));
  auto text = TextEngine::open(runtime->options_.appDir);
  if (!text) return text.error();
  runtime->text_ = std::move(text.value());
  if (runtime->options_.downloads) runtime->fetcher_ = std::make_unique<CurlFetcher>();
  Services services;
  services.audio = &audio;
  services.platform = &platform;
  services.random = &runtime->random_;
  services.text = runtime->text_.get();
  services.faces = runtime->text_.get();
  services.fetcher = runtime->fetcher_.get();
  services.libraries = &runtime->libraries_;
  services.settings = &runtime->options_.settings;
  runtime->player_ = std::make_unique<Player>(runtime->files_, runtime->registry_, services);
  return runtime;
}

}  // namespace stage
