// The vector iteration, written once over a lane type S and instantiated in one translation
// unit per instruction set. Include it inside an unnamed namespace, after <immintrin.h>, so
// that no instantiation is shared between units built for different processors.
//
// S provides: V (kLanes doubles), Mask, Set1, Load, Store, Add, Sub, Mul, GreaterEqual,
// Or, Bits (a lane bit set of a mask).
//
// Several vectors are kept in flight to hide the latency of one pass; a lane whose point has
// finished stores its outcome and takes the next point. Idle lanes iterate c = 0 with
// n = -inf, which never finishes. Each lane performs exactly the operations of Iterate() in
// the same order, so the outcome is bit for bit the same.

template <class S, int kVectors>
void IterateLanes(const double* re, const double* im, std::size_t count, int16_t quality,
                  Escape* out)
{
    if (quality <= 0) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = Escape{};
        }
        return;
    }
    constexpr int kLanes = S::kLanes;
    constexpr int kSlots = kLanes * kVectors;
    constexpr double kIdle = -__builtin_inf();

    alignas(64) double cr[kSlots];
    alignas(64) double ci[kSlots];
    alignas(64) double x[kSlots];
    alignas(64) double y[kSlots];
    alignas(64) double xx[kSlots];
    alignas(64) double yy[kSlots];
    alignas(64) double n[kSlots];
    std::size_t point[kSlots];
    std::size_t next = 0;
    std::size_t active = 0;

    auto take = [&](int s) {
        if (next < count) {
            point[s] = next;
            cr[s] = re[next];
            ci[s] = im[next];
            n[s] = 0.0;
            ++next;
            ++active;
        } else {
            cr[s] = 0.0;
            ci[s] = 0.0;
            n[s] = kIdle;
        }
        x[s] = 0.0;
        y[s] = 0.0;
        xx[s] = 0.0;
        yy[s] = 0.0;
    };
    for (int s = 0; s < kSlots; ++s) {
        take(s);
    }

    typename S::V vcr[kVectors], vci[kVectors], vx[kVectors], vy[kVectors], vxx[kVectors],
        vyy[kVectors], vn[kVectors];
    auto load = [&](int v) {
        const int at = v * kLanes;
        vcr[v] = S::Load(cr + at);
        vci[v] = S::Load(ci + at);
        vx[v] = S::Load(x + at);
        vy[v] = S::Load(y + at);
        vxx[v] = S::Load(xx + at);
        vyy[v] = S::Load(yy + at);
        vn[v] = S::Load(n + at);
    };
    auto store = [&](int v) {
        const int at = v * kLanes;
        S::Store(x + at, vx[v]);
        S::Store(y + at, vy[v]);
        S::Store(xx + at, vxx[v]);
        S::Store(yy + at, vyy[v]);
        S::Store(n + at, vn[v]);
    };
    for (int v = 0; v < kVectors; ++v) {
        load(v);
    }

    const typename S::V two = S::Set1(2.0);
    const typename S::V one = S::Set1(1.0);
    const typename S::V bailout = S::Set1(kBailout);
    const typename S::V limit = S::Set1(static_cast<double>(quality));

    while (active > 0) {
        typename S::Mask done[kVectors];
        unsigned any = 0;
        for (int v = 0; v < kVectors; ++v) {
            const typename S::V newY = S::Add(S::Mul(S::Mul(two, vx[v]), vy[v]), vci[v]);
            const typename S::V newX = S::Add(S::Sub(vxx[v], vyy[v]), vcr[v]);
            vn[v] = S::Add(vn[v], one);
            vx[v] = newX;
            vy[v] = newY;
            vxx[v] = S::Mul(newX, newX);
            vyy[v] = S::Mul(newY, newY);
            // Finished: the last pass was made, or the next pass would stop at its head.
            done[v] = S::Or(S::GreaterEqual(vn[v], limit),
                            S::GreaterEqual(S::Add(vxx[v], vyy[v]), bailout));
            any |= S::Bits(done[v]);
        }
        if (any == 0) {
            continue;
        }
        for (int v = 0; v < kVectors; ++v) {
            unsigned bits = S::Bits(done[v]);
            if (bits == 0) {
                continue;
            }
            store(v);
            for (int lane = 0; lane < kLanes; ++lane) {
                if ((bits >> lane) & 1u) {
                    const int s = v * kLanes + lane;
                    out[point[s]] = Escape{n[s], xx[s] + yy[s]};
                    --active;
                    take(s);
                }
            }
            load(v);
        }
    }
}
