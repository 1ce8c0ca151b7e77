#pragma once
// The bits of one object read as another type of the same size, as std::bit_cast does, for
// standard libraries that do not have it yet (the web build's).

#include <cstring>
#include <type_traits>

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To BitCast(const From& from) {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
