#include "platform/gdi/gdi.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/directdraw/direct_draw.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/pixels/display_palette.h"
#include "platform/pixels/pixel_format.h"
#include "platform/win32/last_error.h"
#include "support/printable_text.h"
#include "support/regular_file.h"

namespace {

// Files larger than this are refused before a byte is read: no bitmap the demo loads comes near.
constexpr long long kMaxBitmapFileBytes = 64ll * 1024 * 1024;

constexpr int kStockObjectCount = 20;

// Every object and context handed out and not yet freed, so that a stale or foreign handle is
// refused instead of being followed.
std::unordered_set<const void*>& LiveHandles() {
  static std::unordered_set<const void*> handles;
  return handles;
}

GdiObject& StockBitmap() {
  // The 1 x 1 black bitmap that a new memory context holds.
  static GdiObject bitmap = [] {
    GdiObject object;
    object.kind = GdiObject::Kind::Bitmap;
    object.stock = true;
    object.bitmap.width = 1;
    object.bitmap.height = 1;
    object.bitmap.pixels.assign(1, 0xFF000000u);
    return object;
  }();
  return bitmap;
}

GdiObject* FindObject(const void* handle) {
  if (handle == nullptr) return nullptr;
  if (handle == &StockBitmap()) return &StockBitmap();
  for (int index = 0; index < kStockObjectCount; ++index)
    if (handle == platform::StockGdiObject(index)) return platform::StockGdiObject(index);
  if (handle == platform::StockIcon()) return platform::StockIcon();
  if (handle == platform::StockCursor()) return platform::StockCursor();
  if (LiveHandles().count(handle) == 0) return nullptr;
  return static_cast<GdiObject*>(const_cast<void*>(handle));
}

DeviceContext* FindContext(HDC dc) {
  if (dc == nullptr || LiveHandles().count(dc) == 0) return nullptr;
  return dc;
}

// Writes "<file>: cannot load bitmap: <reason>" as one line and fails the load. The file is named
// by the full path that was tried, since a bare name is looked up in the working directory.
HANDLE RefuseLoad(LPCSTR name, const std::string& reason, DWORD error) {
  const std::string file = name != nullptr ? support::PrintableFullPath(name) : "(no file name)";
  std::fprintf(stderr, "%s: cannot load bitmap: %s\n", file.c_str(), support::PrintableText(reason).c_str());
  SetLastError(error);
  return nullptr;
}

// Remembers the palette index of recently seen colours, so that converting a large bitmap into
// the 8-bit format searches the palette once per distinct colour, not once per pixel.
class NearestIndexCache {
 public:
  std::uint8_t Lookup(std::uint32_t rgb) {
    const std::uint32_t slot = (rgb * 2654435761u) >> (32u - kBits);
    const std::uint32_t tagged = rgb | kValid;
    if (tags_[slot] != tagged) {
      tags_[slot] = tagged;
      indices_[slot] =
          platform::NearestPaletteIndex(static_cast<std::uint8_t>(rgb >> 16),
                                        static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    }
    return indices_[slot];
  }

 private:
  static constexpr std::uint32_t kBits = 12;
  static constexpr std::uint32_t kValid = 0x01000000u;
  std::array<std::uint32_t, 1u << kBits> tags_{};
  std::array<std::uint8_t, 1u << kBits> indices_{};
};

}  // namespace

namespace platform {

HGDIOBJ StockGdiObject(int index) {
  static std::array<GdiObject, kStockObjectCount> objects = [] {
    std::array<GdiObject, kStockObjectCount> made{};
    for (int i = 0; i < kStockObjectCount; ++i) {
      made[static_cast<std::size_t>(i)].stock = true;
      // 0 to 5 are the stock brushes (white to black, and the null brush).
      made[static_cast<std::size_t>(i)].kind = i <= 5 ? GdiObject::Kind::Brush : GdiObject::Kind::Other;
    }
    return made;
  }();
  if (index < 0 || index >= kStockObjectCount) return nullptr;
  return &objects[static_cast<std::size_t>(index)];
}

HICON StockIcon() {
  static GdiObject icon{GdiObject::Kind::Icon, true, {}, nullptr};
  return &icon;
}

HCURSOR StockCursor() {
  static GdiObject cursor{GdiObject::Kind::Cursor, true, {}, nullptr};
  return &cursor;
}

HDC CreateSurfaceDC(IDirectDrawSurface* surface) {
  auto* dc = new (std::nothrow) DeviceContext{surface, nullptr};
  if (dc != nullptr) LiveHandles().insert(dc);
  return dc;
}

void DestroySurfaceDC(HDC dc) {
  if (dc == nullptr) return;
  LiveHandles().erase(dc);
  delete dc;
}

}  // namespace platform

HICON LoadIconA(HINSTANCE, LPCSTR) { return platform::StockIcon(); }

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) { return platform::StockCursor(); }

HGDIOBJ GetStockObject(int object) { return platform::StockGdiObject(object); }

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (name == nullptr) return RefuseLoad(name, "no file name given", ERROR_INVALID_PARAMETER);
  if (type != IMAGE_BITMAP) return RefuseLoad(name, "only bitmaps can be loaded", ERROR_INVALID_PARAMETER);
  if ((flags & LR_LOADFROMFILE) == 0)
    return RefuseLoad(name, "only loading from a file is supported", ERROR_INVALID_PARAMETER);
  if (width != 0 || height != 0)
    return RefuseLoad(name, "scaling to another size is not supported", ERROR_INVALID_PARAMETER);

  // A FIFO or a device under the name is refused without waiting on it or reading from it.
  const support::RegularFile file = support::OpenRegularFile(name, O_RDONLY, 0);
  if (file.notRegular) return RefuseLoad(name, "not a regular file", ERROR_INVALID_DATA);
  if (file.descriptor < 0)
    return RefuseLoad(name, std::strerror(file.error),
                      file.error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  if (file.size > kMaxBitmapFileBytes) {
    close(file.descriptor);
    return RefuseLoad(name, "file is larger than 64 MiB", ERROR_INVALID_DATA);
  }

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(file.size));
  } catch (const std::bad_alloc&) {
    close(file.descriptor);
    return RefuseLoad(name, "out of memory", ERROR_NOT_ENOUGH_MEMORY);
  }
  const long long read = support::ReadUpTo(file.descriptor, bytes.data(), bytes.size());
  const int readError = errno;
  close(file.descriptor);
  if (read < 0)
    return RefuseLoad(name, std::string("read error: ") + std::strerror(readError), ERROR_INVALID_DATA);
  // A file that shrank while it was read is decoded from what was there.
  bytes.resize(static_cast<std::size_t>(read));

  auto* object = new (std::nothrow) GdiObject;
  if (object == nullptr) return RefuseLoad(name, "out of memory", ERROR_NOT_ENOUGH_MEMORY);
  object->kind = GdiObject::Kind::Bitmap;
  std::string reason;
  bool decoded = false;
  try {
    decoded = platform::DecodeBmp(bytes, &object->bitmap, &reason);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  }
  if (!decoded) {
    delete object;
    return RefuseLoad(name, reason.empty() ? "not a readable bitmap" : reason, ERROR_INVALID_DATA);
  }
  LiveHandles().insert(object);
  return object;
}

HDC CreateCompatibleDC(HDC) {
  auto* dc = new (std::nothrow) DeviceContext{nullptr, &StockBitmap()};
  if (dc == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  LiveHandles().insert(dc);
  return dc;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = FindContext(dc);
  GdiObject* selected = FindObject(object);
  // Only bitmaps, and only into memory contexts; a bitmap sits in one context at a time.
  if (context == nullptr || context->surface != nullptr || selected == nullptr ||
      selected->kind != GdiObject::Kind::Bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!selected->stock && selected->selectedInto != nullptr && selected->selectedInto != dc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HGDIOBJ previous = context->bitmap;
  if (GdiObject* old = FindObject(previous); old != nullptr && !old->stock) old->selectedInto = nullptr;
  context->bitmap = selected;
  if (!selected->stock) selected->selectedInto = dc;
  return previous;
}

int GetObjectA(HANDLE object, int size, void* buffer) {
  const GdiObject* found = FindObject(object);
  if (found == nullptr || found->kind != GdiObject::Kind::Bitmap) return 0;
  if (buffer == nullptr) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP record{};
  record.bmType = 0;
  record.bmWidth = static_cast<LONG>(found->bitmap.width);
  record.bmHeight = static_cast<LONG>(found->bitmap.height);
  record.bmWidthBytes = static_cast<LONG>(found->bitmap.width * 4);
  record.bmPlanes = 1;
  record.bmBitsPixel = 32;
  record.bmBits = const_cast<std::uint32_t*>(found->bitmap.pixels.data());
  std::memcpy(buffer, &record, sizeof(record));
  return static_cast<int>(sizeof(BITMAP));
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rasterOperation) {
  DeviceContext* target = FindContext(destination);
  DeviceContext* from = FindContext(source);
  const GdiObject* bitmap = from != nullptr ? FindObject(from->bitmap) : nullptr;
  // The loading path only: a bitmap in a memory context copied into a surface's context.
  if (rasterOperation != SRCCOPY || target == nullptr || target->surface == nullptr || bitmap == nullptr ||
      bitmap->kind != GdiObject::Kind::Bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  IDirectDrawSurface& surface = *target->surface;
  const platform::DecodedBitmap& image = bitmap->bitmap;

  // Clip the copy to both the bitmap and the surface; a cut on one side moves the other with it.
  long long left = x, top = y, sourceLeft = sourceX, sourceTop = sourceY;
  long long columns = width, rows = height;
  // Moves both starts forward together until neither lies before its edge.
  auto clipStart = [](long long& start, long long& sourceStart, long long& count) {
    const long long cut = std::max({0ll, -start, -sourceStart});
    start += cut;
    sourceStart += cut;
    count -= cut;
  };
  clipStart(left, sourceLeft, columns);
  clipStart(top, sourceTop, rows);
  columns = std::min({columns, static_cast<long long>(surface.Width()) - left,
                      static_cast<long long>(image.width) - sourceLeft});
  rows = std::min({rows, static_cast<long long>(surface.Height()) - top,
                   static_cast<long long>(image.height) - sourceTop});
  if (columns <= 0 || rows <= 0) return TRUE;

  const std::uint32_t bitsPerPixel = surface.BitsPerPixel();
  const std::uint32_t bytesPerPixel = platform::BytesPerPixel(bitsPerPixel);
  NearestIndexCache cache;
  for (long long row = 0; row < rows; ++row) {
    const std::uint32_t* from_row =
        image.pixels.data() + static_cast<std::size_t>(sourceTop + row) * image.width + sourceLeft;
    std::uint8_t* to =
        surface.Pixels() + static_cast<std::size_t>(top + row) * surface.Pitch() + left * bytesPerPixel;
    if (bitsPerPixel == 8) {
      for (long long column = 0; column < columns; ++column)
        to[column] = cache.Lookup(from_row[column] & 0xFFFFFFu);
    } else {
      for (long long column = 0; column < columns; ++column, to += bytesPerPixel)
        platform::StorePixel(to, bitsPerPixel, from_row[column] & 0xFFFFFFu);
    }
  }
  return TRUE;
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = FindContext(dc);
  // A surface's context goes back through the surface's ReleaseDC.
  if (context == nullptr || context->surface != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (GdiObject* held = FindObject(context->bitmap); held != nullptr && !held->stock)
    held->selectedInto = nullptr;
  LiveHandles().erase(context);
  delete context;
  return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* found = FindObject(object);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (found->stock) return TRUE;
  // An object still selected into a context stays, as GDI has it.
  if (found->selectedInto != nullptr) return FALSE;
  LiveHandles().erase(found);
  delete found;
  return TRUE;
}
