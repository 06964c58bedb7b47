// The vector iteration, written once over a lane type S and instantiated in one translation
// unit per instruction set. Include it inside an unnamed namespace, after <immintrin.h>, so
// that no instantiation is shared between units built for different processors.
//
// S provides: V (kLanes doubles), Mask, Set1, Load, Store, Add, Sub, Mul, GreaterEqual,
// Bits (a lane bit set of a mask).
//
// kVectors vectors are kept in flight, in registers, to hide the latency of one pass. All
// lanes share one pass counter: a lane remembers the pass at which its point started, and the
// earliest pass at which some point reaches Quality is known, so a pass only tests the
// bailout. A lane whose point has finished stores its outcome and takes the next point; idle
// lanes iterate c = 0, which never escapes. Each lane performs exactly the operations of
// Iterate() in the same order, so the outcome is bit for bit the same.
//
// With kResume, a point starts where passes[i], orbitX[i] and orbitY[i] say (as Resume()
// does), runs until it has made `quality` passes in all, and leaves its last z there.

// Counts the finished points of each block and reports the blocks in order.
class BlockCounter {
public:
    BlockCounter(FinishedBlocks& blocks, std::size_t count)
        : m_blocks(blocks), m_left(blocks.BlockCount(count))
    {
        for (std::size_t b = 0; b < m_left.size(); ++b) {
            m_left[b] = blocks.BlockEnd(b, count) - b * blocks.BlockPoints();
        }
    }

    void Done(std::size_t point)
    {
        if (--m_left[point / m_blocks.BlockPoints()] == 0) {
            while (m_reported < m_left.size() && m_left[m_reported] == 0) {
                m_blocks.Finished(m_reported++);
            }
        }
    }

private:
    FinishedBlocks& m_blocks;
    std::vector<std::size_t> m_left;
    std::size_t m_reported = 0;
};

template <class S, int kVectors, bool kResume = false>
void IterateLanes(const double* re, const double* im, std::size_t count, int32_t quality,
                  double* passes, double* magnitude, FinishedBlocks& blocks,
                  double* orbitX = nullptr, double* orbitY = nullptr)
{
    if (quality <= 0) {
        NoPasses(count, passes, magnitude, blocks);
        return;
    }
    constexpr int kLanes = S::kLanes;
    constexpr int kSlots = kLanes * kVectors;
    constexpr uint64_t kNever = ~uint64_t{0};

    BlockCounter counter(blocks, count);
    alignas(64) double cr[kSlots];
    alignas(64) double ci[kSlots];
    alignas(64) double x[kSlots];
    alignas(64) double y[kSlots];
    alignas(64) double xx[kSlots];
    alignas(64) double yy[kSlots];
    std::size_t point[kSlots];
    uint64_t start[kSlots]; // the pass before the point's first, or kNever for an idle lane
    uint64_t made[kSlots];  // the passes the point had made before (kResume)
    const auto passesWanted = static_cast<uint64_t>(quality);
    uint64_t pass = 0;
    uint64_t nextDeadline = kNever;
    std::size_t next = 0;
    std::size_t active = 0;

    // Slot s takes the next point, or goes idle (c = 0, never escapes) when there is none. A
    // point taken now reaches Quality at pass + Quality (less the passes it had made), which
    // may bring the deadline on.
    auto refill = [&](int s) {
        x[s] = y[s] = xx[s] = yy[s] = 0.0;
        made[s] = 0;
        if (next < count) {
            point[s] = next;
            cr[s] = re[next];
            ci[s] = im[next];
            start[s] = pass;
            if constexpr (kResume) {
                made[s] = static_cast<uint64_t>(passes[next]);
                x[s] = orbitX[next];
                y[s] = orbitY[next];
                xx[s] = x[s] * x[s];
                yy[s] = y[s] * y[s];
            }
            nextDeadline = std::min(nextDeadline, pass + (passesWanted - made[s]));
            ++next;
            ++active;
        } else {
            cr[s] = ci[s] = 0.0;
            start[s] = kNever;
        }
    };
    for (int s = 0; s < kSlots; ++s) {
        refill(s);
    }

    const typename S::V two = S::Set1(2.0);
    const typename S::V bailout = S::Set1(kBailout);

    while (active > 0) {
        typename S::V vcr[kVectors], vci[kVectors], vx[kVectors], vy[kVectors], vxx[kVectors],
            vyy[kVectors];
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            const int at = v * kLanes;
            vcr[v] = S::Load(cr + at);
            vci[v] = S::Load(ci + at);
            vx[v] = S::Load(x + at);
            vy[v] = S::Load(y + at);
            vxx[v] = S::Load(xx + at);
            vyy[v] = S::Load(yy + at);
        }
        // The passes, until some lane escapes or the deadline comes: the first pass at which a
        // point reaches Quality.
        for (;;) {
            ++pass;
            unsigned escaped = 0;
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) {
                const typename S::V newY = S::Add(S::Mul(S::Mul(two, vx[v]), vy[v]), vci[v]);
                const typename S::V newX = S::Add(S::Sub(vxx[v], vyy[v]), vcr[v]);
                vx[v] = newX;
                vy[v] = newY;
                vxx[v] = S::Mul(newX, newX);
                vyy[v] = S::Mul(newY, newY);
                // The next pass would stop at its head.
                escaped |= S::Bits(S::GreaterEqual(S::Add(vxx[v], vyy[v]), bailout));
            }
            if (escaped != 0 || pass == nextDeadline) {
                break;
            }
        }
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            const int at = v * kLanes;
            S::Store(x + at, vx[v]);
            S::Store(y + at, vy[v]);
            S::Store(xx + at, vxx[v]);
            S::Store(yy + at, vyy[v]);
        }
        // The harvest: every finished slot stores its outcome and takes the next point; after
        // the deadline, the next one is found from the slots' starts.
        const bool deadlineReached = pass == nextDeadline;
        if (deadlineReached) {
            nextDeadline = kNever;
        }
        for (int s = 0; s < kSlots; ++s) {
            if (start[s] == kNever) {
                continue; // idle
            }
            const double m = xx[s] + yy[s];
            // The pass that makes Quality.
            const uint64_t deadline = start[s] + (passesWanted - made[s]);
            if (m >= kBailout || deadline == pass) {
                passes[point[s]] = static_cast<double>(made[s] + (pass - start[s]));
                magnitude[point[s]] = m;
                if constexpr (kResume) {
                    orbitX[point[s]] = x[s];
                    orbitY[point[s]] = y[s];
                }
                --active;
                counter.Done(point[s]);
                refill(s);
            } else if (deadlineReached) {
                nextDeadline = std::min(nextDeadline, deadline);
            }
        }
    }
}
