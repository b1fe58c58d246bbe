#include "stage/window/window_host.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <utility>

#include "stage/platform/fetcher.h"
#include "stage/render/compositor.h"
#include "stage/render/next_screens.h"
#include "stage/window/cursor_shape.h"
#include "stage/window/drawing_path.h"
#include "stage/window/frame_log.h"
#include "stage/window/pointer_input.h"
#include "stage/window/surface_canvas.h"
#include "stage/window/texture_canvas.h"

namespace stage {

namespace {

struct WindowFree {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// A longer stall (a laptop waking) is not caught up frame by frame.
constexpr double kMaxStepMs = 250;
// While something runs on wall time, look again this often; vsync paces the frames drawn.
constexpr double kBusyPollMs = 1000.0 / 120;
// While idle, texts are laid out ahead in slices this long, the events looked at between them.
constexpr double kAheadSliceMs = 2;
// Memory kept for the next frames (an effect's layer between page turns) goes after this long
// without a frame.
constexpr double kSpareKeptMs = 2000;
// Leaves of the next screens made at most at a time, so that idle work stays short.
constexpr size_t kNextLeaves = 600;

// The stage at its own size, shrunk to fit the display when that is smaller.
SDL_Point windowedSize(const StageConfig& c) {
  // The reader bounds the stage; a size from elsewhere must still convert to int defined.
  auto side = [](double v) { return static_cast<int>(std::clamp(v, 1.0, 16384.0)); };
  SDL_Rect usable{0, 0, side(c.width), side(c.height)};
  SDL_GetDisplayUsableBounds(0, &usable);
  double fit = std::min({1.0, 0.9 * usable.w / c.width, 0.9 * usable.h / c.height});
  return {int(std::lround(c.width * fit)), int(std::lround(c.height * fit))};
}

using WindowPtr = std::unique_ptr<SDL_Window, WindowFree>;

Error windowError() {
  return Error{"", 0, std::string("cannot open a window: ") + SDL_GetError()};
}

// The drawable size the window will have; a wrong guess only costs composing again.
SDL_Point expectedOutput(const WindowOptions& options, const StageConfig& config) {
  SDL_DisplayMode mode{};
  if (options.fullScreen && SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h};
  return windowedSize(config);
}

// Where SDL's first renderer is GL, a window made without GL in mind is destroyed and made again
// when the renderer comes: the pupil sees the window vanish and come back, and anything holding
// it loses it.
#ifdef _WIN32
constexpr Uint32 kGpuWindowFlags = 0;  // the system's own renderer comes first there, not GL
#else
constexpr Uint32 kGpuWindowFlags = SDL_WINDOW_OPENGL;
#endif

WindowPtr makeWindow(const WindowOptions& options, const StageConfig& config, DrawingPath path) {
  SDL_Point size = windowedSize(config);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (path == DrawingPath::Gpu) flags |= kGpuWindowFlags;
  return WindowPtr(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
}

}  // namespace

struct WindowHost::Impl {
  Player& player;
  TextEngine& text;
  SdlPlatform& platform;
  WindowPtr window;
  std::unique_ptr<WindowCanvas> canvas;
  std::unique_ptr<Compositor> compositor;  // its cached images belong to the canvas
  CursorShape cursor;
  PointerInput pointer;
  bool exposed = true;  // the window's pixels are lost: draw even if the stage did not change
  bool quit = false;
  bool shown = false;      // the first frame is on the screen
  bool aheadLeft = false;  // texts still to lay out ahead, from then on
  bool waiting = false;    // for a new screen's images, the frame before it up meanwhile
  bool spareKept = false;  // the backend may hold memory for frames to come
  double lastFrameMs = 0;  // loop time of the last frame drawn
  std::optional<uint64_t> nextChecked;             // the stage's changes when last looked at
  std::vector<std::pair<uint64_t, int>> nextFrom;  // the screens the next ones were drawn from
  std::function<void()> afterFirstFrame;
  std::optional<FrameLog> frameLog = FrameLog::fromEnvironment();

  Impl(Player& p, TextEngine& t, SdlPlatform& pl) : player(p), text(t), platform(pl) {}
  std::function<void()> eachTurn;

  Viewport viewport() const {
    SDL_Point size = canvas->outputSize();
    const StageConfig& c = player.stage().config();
    return letterbox(c.width, c.height, std::max(size.x, 1), std::max(size.y, 1));
  }

  void handle(const SDL_Event& e) {
    Stage& stage = player.stage();
    if (pointer.handle(e, stage, viewport(), window.get())) return;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT)) {
          player.key("Shift+Tab");  // the one key whose meaning the shift changes
        } else {
          player.key(SDL_GetKeyName(e.key.keysym.sym));
        }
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
    canvas->restart();
    compositor = std::make_unique<Compositor>(canvas->backend(), text);
  }

  // The window and what draws in it, by what the machine has.
  Status openCanvas(const WindowOptions& options) {
    const StageConfig& config = player.stage().config();
    DrawingChoice choice =
        options.drawing ? DrawingChoice{*options.drawing, true} : chooseDrawingPath();
    if (choice.path == DrawingPath::Gpu) {
      window = makeWindow(options, config, DrawingPath::Gpu);
      if (!window) return windowError();
      canvas = TextureCanvas::open(window.get(), choice.forced);
      if (canvas) {
        compositor = std::make_unique<Compositor>(canvas->backend(), text);
        return ok();
      }
      window.reset();  // SDL may have made it over for GL
    }
    auto surface = std::make_unique<SurfaceCanvas>();
    compositor = std::make_unique<Compositor>(surface->backend(), text);
    // The first frame's leaves are rasterized, at the size the window is expected to have, while
    // the window opens; it is then composed straight into the window's surface. Nothing else
    // touches the stage or the text engine until both are done.
    SDL_Point size = expectedOutput(options, config);
    Viewport view = letterbox(config.width, config.height, size.x, size.y);
    auto first = std::async(std::launch::async, [&] {
      if (options.stageReady.valid()) options.stageReady.wait();
      compositor->rasterizeAhead(player.stage(), view);
    });
    window = makeWindow(options, config, DrawingPath::Software);
    Status shown = window ? surface->attach(window.get()) : windowError();
    first.get();
    if (!shown) {
      compositor.reset();  // before the images' backend goes
      return shown;
    }
    canvas = std::move(surface);
    return ok();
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

  // The images of the screens likely to come next, once for each screen shown, a batch at a
  // time on idle turns.
  void drawNextAhead() {
    Stage& stage = player.stage();
    if (nextChecked != stage.changes()) {
      nextChecked = stage.changes();
      std::vector<std::pair<uint64_t, int>> frames = shownFrames(stage);
      if (frames != nextFrom) {
        nextFrom = std::move(frames);
        std::vector<NextLeaf> next = nextScreenLeaves(stage, player.movie(), kNextLeaves);
        std::vector<Compositor::AheadLeaf> leaves;
        leaves.reserve(next.size());
        for (const NextLeaf& l : next) leaves.push_back({l.leaf.get(), l.toStage});
        compositor->rasterizeNext(leaves, viewport());
        return;
      }
    }
    compositor->continueAhead();
  }

  void run() {
    Stage& stage = player.stage();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double wall = 0;
    while (!quit && !platform.exited()) {
      SDL_Event e;
      // Edits and posted work wait while images are made on the helpers, as the frame does.
      bool busy = compositor->busy();
      bool idle = !exposed && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
                  stage.runningAnimations() == 0 && !stage.dragged();
      if (idle && spareKept && wall - lastFrameMs > kSpareKeptMs) {
        compositor->letGoOfSpareMemory();
        spareKept = false;
      }
      if (idle && shown && !busy) {
        drawNextAhead();
        if (aheadLeft) aheadLeft = player.layOutAhead(kAheadSliceMs);
      }
      // Pixels to restore (the first frame too) are drawn without waiting for a timeline frame,
      // and work posted (a load) runs without waiting for one.
      bool woken = exposed || (stage.hasPendingWork() && !busy) ? SDL_PollEvent(&e)
                   : aheadLeft || busy || waiting               ? SDL_WaitEventTimeout(&e, 1)
                                                  : SDL_WaitEventTimeout(&e, idleMs());
      if (frameLog) frameLog->start();
      if (woken) {
        handle(e);
        while (!quit && SDL_PollEvent(&e)) handle(e);
      }
      busy = compositor->busy();
      if (eachTurn && !busy) eachTurn();
      if (!busy) stage.runPendingWork();
      Uint64 now = SDL_GetPerformanceCounter();
      double step = double(now - last) * 1000.0 / double(freq);
      last = now;
      wall += step;
      stage.advanceTime(std::min(step, kMaxStepMs));
      Viewport view = viewport();
      if (!exposed && !compositor->needsFrame(stage, view, wall)) continue;
      // A new screen's images are made beside the loop; the screen shows once all are there.
      if (!exposed && compositor->awaitsImages(stage, view)) {
        if (frameLog) frameLog->wait();
        waiting = true;
        continue;
      }
      waiting = false;
      cursor.update(stage);
      const Damage& drawn = compositor->compose(stage, view, wall);
      canvas->present(drawn, exposed);
      if (frameLog) frameLog->finish();
      compositor->freeDropped();  // once the frame is up
      spareKept = true;
      lastFrameMs = wall;
      exposed = false;
      if (!shown) {
        shown = true;
        aheadLeft = true;
        if (afterFirstFrame) std::exchange(afterFirstFrame, nullptr)();
      }
    }
  }
};

Result<std::unique_ptr<WindowHost>> WindowHost::open(Player& player, TextEngine& text,
                                                     SdlPlatform& platform,
                                                     const WindowOptions& options) {
  auto impl = std::make_unique<Impl>(player, text, platform);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch comes as fingers, not doubled as mouse
  Status opened = impl->openCanvas(options);
  if (options.stageReady.valid()) options.stageReady.wait();  // on every path, even a failed one
  if (!opened) return opened.error();
  // Remembered, so that Escape and the unit agree with the window.
  if (options.fullScreen) platform.requestFullScreen();
  platform.setWindow(impl->window.get());
  impl->afterFirstFrame = options.afterFirstFrame;
  impl->eachTurn = options.eachTurn;
  // A finished download wakes the loop, which delivers it at once rather than at the next frame.
  Uint32 wake = SDL_RegisterEvents(1);
  if (Fetcher* fetcher = player.stage().fetcher(); fetcher && wake != Uint32(-1)) {
    fetcher->setWake([wake] {
      SDL_Event e{};
      e.type = wake;
      SDL_PushEvent(&e);
    });
  }
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() {
  if (!impl_) return;
  if (Fetcher* fetcher = impl_->player.stage().fetcher()) fetcher->setWake(nullptr);
  impl_->platform.setWindow(nullptr);
  impl_->compositor.reset();  // its textures go before their renderer
  impl_->canvas.reset();
}

void WindowHost::run() {
  impl_->run();
}

}  // namespace stage
