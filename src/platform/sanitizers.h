#pragma once

// QUORNELL_SANITIZED is set in a build with AddressSanitizer or ThreadSanitizer. gcc says so
// with __SANITIZE_*__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORNELL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORNELL_SANITIZED 1
#endif
#endif
