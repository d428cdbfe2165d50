/*
 * Passes the question on to the platform's camera code.
 */
#include "core/helpers.h"

#include "platform/render/camera.h"

float Helpers::GetScreenBorderX(bool leftSide) {
  return platform::ScreenBorderX(leftSide);
}
