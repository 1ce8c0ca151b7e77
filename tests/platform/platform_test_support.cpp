#include "platform_test_support.h"

#include "platform/com.h"
#include "platform/fault_injection.h"
#include "platform/window_services.h"

namespace platform_test {

std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}

void ClearReceived() { ReceivedMessages().clear(); }

std::vector<UINT> ReceivedNumbers() {
  std::vector<UINT> numbers;
  for (const Received& received : ReceivedMessages()) numbers.push_back(received.message);
  return numbers;
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReceivedMessages().push_back(Received{message, wParam, lParam});
  if (message == WM_CLOSE || message == WM_KEYDOWN || message == WM_KEYUP) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

void PlatformTest::SetUp() {
  platform::ResetWindowServices();
  platform::InjectedFaults() = {};
  ClearReceived();
  UseBackend({});
}

void PlatformTest::TearDown() {
  ReleaseDrawing();
  platform::InstallBackend(nullptr);
  platform::InjectedFaults() = {};
  platform::ResetWindowServices();
}

void PlatformTest::UseBackend(const platform::HeadlessBackend::Settings& settings) {
  auto backend = std::make_unique<platform::HeadlessBackend>(settings);
  platform::InstallBackend(backend.get());
  backend_ = std::move(backend);
}

HWND PlatformTest::OpenWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  HWND window =
      CreateWindowExA(WS_EX_LEFT, kClassName, "Quorvane 3", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ClearReceived();
  return window;
}

void PlatformTest::ReleaseDrawing() {
  for (IDirectDrawSurface* surface : surfaces_) surface->Release();
  surfaces_.clear();
  if (drawing_ != nullptr) drawing_->Release();
  drawing_ = nullptr;
  if (factory_ != nullptr) factory_->Release();
  factory_ = nullptr;
}

void PlatformTest::StartDrawing(HWND window) {
  ReleaseDrawing();
  void* factory = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDrawFactory,
                             &factory),
            S_OK);
  factory_ = static_cast<IDirectDrawFactory*>(factory);
  IDirectDraw* first = nullptr;
  ASSERT_EQ(factory_->CreateDirectDraw(nullptr, window, DDSCL_NORMAL, 0, nullptr, &first), DD_OK);
  void* drawing = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IDirectDraw3, &drawing), S_OK);
  first->Release();
  drawing_ = static_cast<IDirectDraw3*>(drawing);
  ASSERT_EQ(drawing_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
}

IDirectDrawSurface* PlatformTest::MakeOffscreen(std::uint32_t width, std::uint32_t height) {
  DDSURFACEDESC description{};
  description.dwSize = kSurfaceDescVersion;
  description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  description.dwWidth = width;
  description.dwHeight = height;
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(drawing_->CreateSurface(&description, &surface, nullptr), DD_OK);
  if (surface == nullptr) return nullptr;
  DDCOLORKEY key{0, 0};
  EXPECT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  surfaces_.push_back(surface);
  return surface;
}

IDirectDrawSurface* PlatformTest::MakePrimary() {
  DDSURFACEDESC description{};
  description.dwSize = kSurfaceDescVersion;
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(drawing_->CreateSurface(&description, &surface, nullptr), DD_OK);
  if (surface != nullptr) surfaces_.push_back(surface);
  return surface;
}

}  // namespace platform_test
