#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "escapevalue.h"

// Iterates `count` points c = re[i] + im[i]*i and writes each outcome to out[i]. Every kernel
// gives, for every point, the very bits that Iterate() gives.
using EscapeKernel = void (*)(const double* re, const double* im, std::size_t count,
                              int16_t quality, Escape* out);

struct NamedKernel {
    const char* name;
    EscapeKernel kernel;
};

// The kernels this processor can run, the scalar reference first and the fastest last.
std::vector<NamedKernel> SupportedKernels();

// The plain loop over Iterate(): the reference the others are held to.
EscapeKernel ScalarKernel();

// The fastest kernel this processor can run; chosen once.
EscapeKernel BestKernel();

// The vector kernels, one per instruction set. Call only those the processor supports.
void IterateSse2(const double* re, const double* im, std::size_t count, int16_t quality,
                 Escape* out);
void IterateAvx2(const double* re, const double* im, std::size_t count, int16_t quality,
                 Escape* out);
void IterateAvx512(const double* re, const double* im, std::size_t count, int16_t quality,
                   Escape* out);
