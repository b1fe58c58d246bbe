// The floor a start-up cannot go below: SDL starts, opens a full-screen window and shows one
// frame cleared to the given colour, on either drawing path, then waits to be closed. Given a
// file, it first draws and shows the whole window kFrames times more and writes each frame's
// cost there as the application's frame log does: the floor of a frame at the screen's size.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;  // sdl-floor software|gpu RRGGBB [FRAME_LOG]
  bool gpu = std::strcmp(argv[1], "gpu") == 0;
  unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
  Uint8 r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("sdl-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        640, 400, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window) return 1;
  SDL_Renderer* renderer = nullptr;
  if (gpu) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    SDL_UpdateWindowSurface(window);
  }
  if (argc == 4) {
    constexpr int kFrames = 120;
    std::ofstream log(argv[3]);
    log.precision(12);
    using Ms = std::chrono::duration<double, std::milli>;
    for (int i = 0; i < kFrames; ++i) {
      auto start = std::chrono::steady_clock::now();
      std::clock_t cpu = std::clock();
      Uint8 shade = (i % 2) ? 255 : 0;  // every pixel changes
      if (renderer) {
        SDL_SetRenderDrawColor(renderer, shade, g, b, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
      } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, shade, g, b));
        SDL_UpdateWindowSurface(window);
      }
      auto end = std::chrono::steady_clock::now();
      log << Ms(end - start).count() << ' ' << double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC
          << ' ' << Ms(start.time_since_epoch()).count() << '\n';
    }
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
