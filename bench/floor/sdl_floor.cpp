// The floor a start-up cannot go below: SDL starts, opens a full-screen window and shows one
// frame cleared to the given colour, on either drawing path, then waits to be closed.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;  // sdl-floor software|gpu RRGGBB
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
  SDL_Event e;
  while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
