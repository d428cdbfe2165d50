// libFuzzer target for the SVG size reader, which reads the root element of every art
// file before anything is rasterised. Built by `make fuzz`; see tests/fuzz/README.md.
//
// Besides not crashing, whatever text it is given: a size it accepts is whole pixels from
// 1 to kMaxSvgSide a side, a refusal says why in a bounded, printable problem, and reading
// the same bytes again gives the same answer.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/render/svg_size.h"

namespace {

bool WholeSide(float v) {
  return v >= 1 && v <= platform::kMaxSvgSide && v == std::floor(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  const platform::SvgSize read = platform::ReadSvgSize(svg);
  if (read.size) {
    if (!read.problem.empty() || !WholeSide(read.size->x) || !WholeSide(read.size->y)) std::abort();
  } else {
    if (read.problem.empty() || read.problem.size() > 400) std::abort();
    for (const unsigned char c : read.problem)
      if (c < 0x20 || c >= 0x7f) std::abort();
  }
  const platform::SvgSize again = platform::ReadSvgSize(svg);
  if (again.size != read.size || again.problem != read.problem) std::abort();
  return 0;
}
