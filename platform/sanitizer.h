#pragma once

// NC_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, whichever compiler made it:
// g++ says so with __SANITIZE_ADDRESS__, clang before 15 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define NC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NC_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef NC_ADDRESS_SANITIZER
#define NC_ADDRESS_SANITIZER 0
#endif
