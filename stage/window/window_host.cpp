#include "stage/window/window_host.h"

#include <algorithm>
#include <cmath>

#include "stage/render/compositor.h"
#include "stage/window/cursor_shape.h"
#include "stage/window/pointer_input.h"
#include "stage/window/window_canvas.h"

namespace stage {

namespace {

struct WindowFree {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererFree {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A longer stall (a laptop waking) is not caught up frame by frame.
constexpr double kMaxStepMs = 250;
// While something runs on wall time, look again this often; vsync paces the frames drawn.
constexpr double kBusyPollMs = 1000.0 / 120;

// The stage at its own size, shrunk to fit the display when that is smaller.
SDL_Point windowedSize(const StageConfig& c) {
  // The reader bounds the stage; a size from elsewhere must still convert to int defined.
  auto side = [](double v) { return static_cast<int>(std::clamp(v, 1.0, 16384.0)); };
  SDL_Rect usable{0, 0, side(c.width), side(c.height)};
  SDL_GetDisplayUsableBounds(0, &usable);
  double fit = std::min({1.0, 0.9 * usable.w / c.width, 0.9 * usable.h / c.height});
  return {int(std::lround(c.width * fit)), int(std::lround(c.height * fit))};
}

SDL_Renderer* makeRenderer(SDL_Window* window) {
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  return r ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

struct WindowHost::Impl {
  Player& player;
  TextEngine& text;
  SdlPlatform& platform;
  std::unique_ptr<SDL_Window, WindowFree> window;
  std::unique_ptr<SDL_Renderer, RendererFree> renderer;
  std::unique_ptr<WindowCanvas> canvas;
  std::unique_ptr<Compositor> compositor;  // its cached images belong to the canvas
  CursorShape cursor;
  PointerInput pointer;
  bool exposed = true;  // the window's pixels are lost: draw even if the stage did not change
  bool quit = false;

  Impl(Player& p, TextEngine& t, SdlPlatform& pl) : player(p), text(t), platform(pl) {}

  Viewport viewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer.get(), &w, &h);
    const StageConfig& c = player.stage().config();
    return letterbox(c.width, c.height, std::max(w, 1), std::max(h, 1));
  }

  void handle(const SDL_Event& e) {
    Stage& stage = player.stage();
    if (pointer.handle(e, stage, viewport(), window.get())) return;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) player.key(SDL_GetKeyName(e.key.keysym.sym));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          exposed = true;
        }
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The textures are gone with the device: start the canvas and the cache afresh.
        startDrawing();
        exposed = true;
        break;
      default:
        break;
    }
  }

  void startDrawing() {
    compositor.reset();
    canvas = std::make_unique<WindowCanvas>(renderer.get());
    compositor = std::make_unique<Compositor>(canvas->backend(), text);
  }

  // How long the loop may sleep: until the next timeline frame, or briefly while effects run.
  int idleMs() const {
    Stage& stage = player.stage();
    double frameMs = 1000.0 / stage.config().fps;
    double untilFrame = frameMs - std::fmod(stage.now(), frameMs);
    double wait = untilFrame;
    if (stage.runningAnimations() > 0 || stage.dragged()) wait = std::min(wait, kBusyPollMs);
    return std::max(1, int(std::ceil(wait)));
  }

  void run() {
    Stage& stage = player.stage();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double wall = 0;
    while (!quit && !platform.exited()) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, idleMs())) {
        handle(e);
        while (!quit && SDL_PollEvent(&e)) handle(e);
      }
      Uint64 now = SDL_GetPerformanceCounter();
      double step = double(now - last) * 1000.0 / double(freq);
      last = now;
      wall += step;
      stage.advanceTime(std::min(step, kMaxStepMs));
      Viewport view = viewport();
      if (!exposed && !compositor->needsFrame(stage, view, wall)) continue;
      cursor.update(stage);
      compositor->compose(stage, view, wall);
      canvas->present();
      exposed = false;
    }
  }
};

Result<std::unique_ptr<WindowHost>> WindowHost::open(Player& player, TextEngine& text,
                                                     SdlPlatform& platform,
                                                     const WindowOptions& options) {
  auto impl = std::make_unique<Impl>(player, text, platform);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch comes as fingers, not doubled as mouse
  SDL_Point size = windowedSize(player.stage().config());
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (options.fullScreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    platform.requestFullScreen();  // remembered, so that Escape and the unit agree with it
  }
  impl->window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
  if (!impl->window) return Error{"", 0, std::string("cannot open a window: ") + SDL_GetError()};
  impl->renderer.reset(makeRenderer(impl->window.get()));
  if (!impl->renderer) {
    return Error{"", 0, std::string("cannot draw in the window: ") + SDL_GetError()};
  }
  platform.setWindow(impl->window.get());
  impl->startDrawing();
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() {
  if (!impl_) return;
  impl_->platform.setWindow(nullptr);
  impl_->compositor.reset();  // its textures go before their renderer
  impl_->canvas.reset();
}

void WindowHost::run() {
  impl_->run();
}

}  // namespace stage
