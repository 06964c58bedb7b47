#pragma once

#include <QtGlobal>

// Under AddressSanitizer every step of a numeric sweep costs several times as much, and the
// sweep adds nothing there that the plain suite has not checked: the sanitizers look for memory
// and undefined behaviour, which a sample of the cases meets as well. The heaviest sweeps run
// that sample and say so, so that no case goes missing unannounced.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif

// Tells the log what the sanitizer suite leaves out of a test (no-op in the plain suite).
inline void SayShortenedUnderSanitizers(const char* what)
{
    if (kUnderSanitizers) {
        qInfo("under the sanitizers: %s", what);
    }
}

// Skips the current row under the sanitizers and says why (QSKIP returns from the test).
#define SKIP_UNDER_SANITIZERS(why)                                                                 \
    do {                                                                                           \
        if (kUnderSanitizers) {                                                                    \
            QSKIP("under the sanitizers: " why);                                                   \
        }                                                                                          \
    } while (false)
