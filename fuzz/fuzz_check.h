#pragma once
// The one way a fuzz target reports a broken promise: a message naming it, then abort(), which
// libFuzzer records as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>

#define PAXLY_FUZZ_CHECK(condition)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)
