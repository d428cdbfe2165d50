/*
 * Keeps the process-wide pointer to the current ads service and substitutes a HouseAds in
 * Unsupported mode when none is installed.
 */
#include "platform/ads/ads_service.h"

#include "platform/ads/house_ads.h"

namespace platform {
namespace {

AdsService* g_current = nullptr;  // non-owning; nullptr means the built-in service

AdsService& BuiltIn() {
  // Built on first use, so it does not depend on the initialisation order of other statics.
  static HouseAds builtIn(AdsMode::Unsupported);
  return builtIn;
}

}  // namespace

std::string_view AdResultName(AdResult result) {
  switch (result) {
    case AdResult::Finished:
      return "Finished";
    case AdResult::Skipped:
      return "Skipped";
    case AdResult::Failed:
      return "Failed";
  }
  return "Failed";
}

AdsService::~AdsService() {
  // The comparison lets a replaced service be destroyed without removing its successor.
  if (g_current == this) g_current = nullptr;
}

AdsService& AdsService::Current() {
  return g_current != nullptr ? *g_current : BuiltIn();
}

void AdsService::SetCurrent(AdsService* service) {
  g_current = service;
}

}  // namespace platform
