/*
 * Draws the window through an accelerated, vsynced SDL renderer that the canvas owns, with an
 * SdlBackend built on it. open() makes the renderer and turns down a software GL unless told to
 * accept it; restart() replaces the backend and keeps the renderer.
 */
#include "stage/window/texture_canvas.h"

#include <string_view>

#include "stage/window/drawing_path.h"

namespace stage {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

// The renderer's GL names its rasterizer; its context is current once the renderer is made.
bool onSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  // Matches "opengl" and "opengles2" alike; a renderer that is not GL has no string to ask for and
  // counts as not software.
  if (!std::string_view(info.name).starts_with("opengl")) return false;
  auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name && namesSoftwareRasterizer(reinterpret_cast<const char*>(name));
}

}  // namespace

std::unique_ptr<TextureCanvas> TextureCanvas::open(SDL_Window* window, bool acceptSoftwareGl) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return nullptr;
  if (!acceptSoftwareGl && onSoftwareGl(renderer)) {
    // No TextureCanvas owns the renderer yet, so it is destroyed by hand.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::unique_ptr<TextureCanvas>(new TextureCanvas(renderer));
}

TextureCanvas::TextureCanvas(SDL_Renderer* renderer)
    : renderer_(renderer), backend_(std::make_unique<SdlBackend>(renderer)) {}

TextureCanvas::~TextureCanvas() {
  backend_.reset();
}

SDL_Point TextureCanvas::outputSize() {
  SDL_Point size{0, 0};
  SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
  return size;
}

// Both arguments go unused, because SDL_RenderPresent shows the whole frame.
void TextureCanvas::present(const Damage&, bool) {
  SDL_RenderPresent(renderer_.get());
}

void TextureCanvas::restart() {
  // The new backend is built before the old one is freed, so for a moment both exist on the same
  // renderer.
  backend_ = std::make_unique<SdlBackend>(renderer_.get());
}

}  // namespace stage
