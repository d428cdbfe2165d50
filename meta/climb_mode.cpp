#include "meta/climb_mode.h"

ClimbMode& ClimbMode::Current() {
  static ClimbMode current;
  return current;
}

std::string_view NameOf(ClimbKind kind) {
  switch (kind) {
    case ClimbKind::Ordinary:
      return "ordinary";
    case ClimbKind::Daily:
      return "daily";
    case ClimbKind::Challenge:
      return "challenge";
  }
  return "ordinary";
}
