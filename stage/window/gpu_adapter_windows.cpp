// Windows: a machine without a GPU driver shows only Microsoft's Basic Render Driver adapter.
// Listing the adapters through DXGI makes no device, so it costs next to nothing.
#ifdef _WIN32
#include <dxgi.h>

#include "stage/window/drawing_path.h"

namespace stage {

namespace {

constexpr UINT kMicrosoftVendor = 0x1414;
constexpr UINT kBasicRenderDevice = 0x8c;

}  // namespace

bool machineHasGpu() {
  IDXGIFactory1* factory = nullptr;
  if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)))) {
    return true;  // cannot tell: let the renderer decide
  }
  bool found = false;
  IDXGIAdapter1* adapter = nullptr;
  for (UINT i = 0; !found && factory->EnumAdapters1(i, &adapter) != DXGI_ERROR_NOT_FOUND; ++i) {
    DXGI_ADAPTER_DESC1 desc{};
    if (SUCCEEDED(adapter->GetDesc1(&desc))) {
      bool software = (desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) ||
                      (desc.VendorId == kMicrosoftVendor && desc.DeviceId == kBasicRenderDevice);
      found = !software;
    }
    adapter->Release();
  }
  factory->Release();
  return found;
}

}  // namespace stage
#endif
