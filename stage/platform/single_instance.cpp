#include "stage/platform/single_instance.h"

#if defined(_WIN32)
#include <SDL.h>
#include <windows.h>
#endif

namespace stage {

#if defined(_WIN32)

namespace {

std::wstring wide(const std::string& utf8) {
  std::wstring out(static_cast<size_t>(utf8.size()), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                              static_cast<int>(out.size()));
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}

// The first start may still be opening its window: a few seconds of looking for it.
void bringUp(const std::wstring& windowClass) {
  for (int tries = 0; tries < 50; ++tries) {
    if (HWND window = FindWindowW(windowClass.c_str(), nullptr)) {
      if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
      SetForegroundWindow(window);
      return;
    }
    Sleep(100);
  }
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::string& name) {
  std::wstring id = wide(name);
  // Local: one copy per signed-in user, so pupils sharing a terminal server each get theirs.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + id + L"-running").c_str());
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    bringUp(id);
    return nullptr;
  }
  SDL_RegisterApp(name.c_str(), 0, nullptr);  // SDL's windows take this class
  return std::unique_ptr<SingleInstance>(new SingleInstance(mutex));
}

SingleInstance::~SingleInstance() {
  SDL_UnregisterApp();
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

#else

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::string&) {
  return std::unique_ptr<SingleInstance>(new SingleInstance(nullptr));
}

SingleInstance::~SingleInstance() = default;

#endif

}  // namespace stage
