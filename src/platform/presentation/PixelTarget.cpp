#include "platform/presentation/PixelTarget.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Edge crossings are walked in fixed point: 16 bits of fraction.
constexpr int fractionBits = 16;
constexpr double fixedOne = 1 << fractionBits;
// Adding this before the shift turns a fixed x into the first pixel whose centre is at or right of it.
constexpr int64_t centreBias = (int64_t{1} << (fractionBits - 1)) - 1;
// Far-off points and flat edges are held to this many pixels (per row), where fixed point still fits.
constexpr double farthest = 1 << 24;

// The first row whose centre is at or below `y`, kept near the picture so
// far-off points cannot overflow.
int firstRowFrom(float y, int height) {
    float v = std::clamp(y - 0.5f, -1.0f, height + 1.0f);
    int row = static_cast<int>(v);  // towards zero: the ceiling unless v had a positive fraction
    return row + (static_cast<float>(row) < v ? 1 : 0);
}

// An edge's crossing on each row from `row` down, walked from its upper
// end, so two triangles sharing the edge meet it on the same pixel.
struct EdgeWalk {
    EdgeWalk(Vector2 upper, Vector2 lower, int row) {
        double slope = lower.y > upper.y ? (static_cast<double>(lower.x) - upper.x) / (static_cast<double>(lower.y) - upper.y) : 0.0;
        slope = std::clamp(slope, -farthest, farthest);
        double start = std::clamp(upper.x + (row + 0.5 - upper.y) * slope, -farthest, farthest);
        x = static_cast<int64_t>(start * fixedOne);
        step = static_cast<int64_t>(slope * fixedOne);
    }
    int64_t x, step;
};

struct Opaque {
    explicit Opaque(uint32_t argb) : colour(argb) {}
    void operator()(uint32_t* pixel, int count) const {
        for (int i = 0; i < count; ++i) pixel[i] = colour;
    }
    uint32_t colour;
};

// A blend colour split into two lanes of 16 bits (red and blue, alpha and
// green) premultiplied by its alpha, so a pixel costs two multiplications;
// each lane is divided by 255 with rounding as (t + t / 256 + 128) / 256.
struct Blended {
    explicit Blended(uint32_t argb) {
        uint32_t alpha = argb >> 24;
        inverse = 255 - alpha;
        redBlue = (argb & 0x00FF00FFu) * alpha + 0x00800080u;
        // The picture's alpha mixes too: a + d (1 - a), as if the colour's own were 255.
        alphaGreen = ((((argb >> 8) & 0xFFu) | 0x00FF0000u) * alpha) + 0x00800080u;
    }
    void operator()(uint32_t* pixel, int count) const {
        for (int i = 0; i < count; ++i) {
            uint32_t d = pixel[i];
            uint32_t rb = (d & 0x00FF00FFu) * inverse + redBlue;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + alphaGreen;
            ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
            pixel[i] = rb | ag;
        }
    }
    uint32_t inverse, redBlue, alphaGreen;
};

// Which way a polygon turns: 1 clockwise on the picture (y down), -1 the
// other way, 0 when it is not convex or has no area. Convex means every
// corner turns the same way and the outline goes down and up once.
int convexTurn(const Vector2* corners, int count) {
    int turn = 0, firstUpDown = 0, lastUpDown = 0, changes = 0;
    for (int i = 0; i < count; ++i) {
        Vector2 a = corners[i], b = corners[(i + 1) % count], c = corners[(i + 2) % count];
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (side != 0 && turn != 0 && side != turn) return 0;
        if (side != 0) turn = side;
        int upDown = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
        if (upDown == 0) continue;
        if (lastUpDown == 0) firstUpDown = upDown;
        else if (upDown != lastUpDown) ++changes;
        lastUpDown = upDown;
    }
    if (lastUpDown != firstUpDown) ++changes;
    return changes == 2 ? turn : 0;
}

// One side of a convex polygon, from its top corner down to its bottom one.
class Chain {
public:
    Chain(const Vector2* corners, int count, int top, int bottom, int direction, int row, int height)
        : corners_(corners), count_(count), at_(top), bottom_(bottom), direction_(direction), height_(height),
          edge_(corners[top], corners[top], row) {
        reach(row);
    }
    // Moves on to the edge that crosses `row`; called for every row in turn.
    void reach(int row) {
        while (row >= endRow_ && at_ != bottom_) {
            Vector2 upper = corners_[at_];
            at_ = (at_ + direction_ + count_) % count_;
            Vector2 lower = corners_[at_];
            endRow_ = firstRowFrom(lower.y, height_);
            edge_ = EdgeWalk(upper, lower, row);
        }
    }
    EdgeWalk& edge() { return edge_; }

private:
    const Vector2* corners_;
    int count_, at_, bottom_, direction_, height_;
    int endRow_ = -2;
    EdgeWalk edge_;
};

// One picture pixel over one target pixel by the picture pixel's own alpha,
// with the flat blend's rounding.
inline uint32_t blendPixel(uint32_t s, uint32_t d) {
    uint32_t alpha = s >> 24;
    uint32_t inverse = 255 - alpha;
    uint32_t rb = (d & 0x00FF00FFu) * inverse + (s & 0x00FF00FFu) * alpha + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + ((((s >> 8) & 0xFFu) | 0x00FF0000u) * alpha) + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// A span of a small stamp's pixels blended over the target from their
// shares: per channel, (d * (255 - a) + s * a + 128) divided by 255 with
// rounding, exactly as blendPixel. A clear pixel leaves the target as it
// was, so a span may take in a stamp's clear pixels for the sake of whole
// groups of four.
struct SpanShares {
    const uint32_t* redBlue;
    const uint32_t* alphaGreen;
    const uint32_t* inverse;
};

inline void blendSpanTail(uint32_t* to, const SpanShares& from, int i, int count) {
    for (; i < count; ++i) {
        uint32_t d = to[i], keep = from.inverse[i] & 0xFFFFu;
        uint32_t rb = (d & 0x00FF00FFu) * keep + from.redBlue[i];
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t ag = ((d >> 8) & 0x00FF00FFu) * keep + from.alphaGreen[i];
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        to[i] = rb | ag;
    }
}

#if defined(__SSE2__)
void blendSpanFour(uint32_t* to, const SpanShares& from, int count) {
    const __m128i lanes = _mm_set1_epi32(0x00FF00FF);
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i keep = load(from.inverse + i), d = load(to + i);
        __m128i rb = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, lanes), keep), load(from.redBlue + i));
        __m128i ag = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 8), lanes), keep), load(from.alphaGreen + i));
        rb = _mm_srli_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), 8);
        ag = _mm_and_si128(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(rb, ag));
    }
    blendSpanTail(to, from, i, count);
}
#endif

void blendSpan(uint32_t* to, const PixelTarget::Stamp& stamp, size_t at, int count) {
    const SpanShares from{stamp.redBlue.data() + at, stamp.alphaGreen.data() + at, stamp.inverse.data() + at};
#if defined(__SSE2__)
    blendSpanFour(to, from, count);
#else
    blendSpanTail(to, from, 0, count);
#endif
}

int columnOf(int64_t x, int width) {
    return static_cast<int>(std::clamp<int64_t>((x + centreBias) >> fractionBits, 0, width));
}
}  // namespace

template <class Span>
void PixelTarget::fillConvex(const Vector2* corners, int count, bool clockwise, const Span& span) {
    int top = 0, bottom = 0;
    for (int i = 1; i < count; ++i) {
        if (corners[i].y < corners[top].y) top = i;
        if (corners[i].y > corners[bottom].y) bottom = i;
    }
    const int firstRow = std::max(0, firstRowFrom(corners[top].y, height_));
    const int endRow = std::min(height_, firstRowFrom(corners[bottom].y, height_));
    if (firstRow >= endRow) return;
    // Clockwise, the corners after the top one run down the right side.
    Chain forward(corners, count, top, bottom, 1, firstRow, height_);
    Chain backward(corners, count, top, bottom, -1, firstRow, height_);
    Chain& left = clockwise ? backward : forward;
    Chain& right = clockwise ? forward : backward;
    uint32_t* row = pixels_ + static_cast<size_t>(firstRow) * stride_;
    for (int y = firstRow; y < endRow; ++y, row += stride_) {
        left.reach(y);
        right.reach(y);
        EdgeWalk& l = left.edge();
        EdgeWalk& r = right.edge();
        int from = columnOf(l.x, width_), to = columnOf(r.x, width_);
        if (from < to) span(row + from, to - from);
        l.x += l.step;
        r.x += r.step;
    }
}

void PixelTarget::fillPolygon(const Vector2* corners, int count, uint32_t argb, bool blend) {
    if (!*this || count < 3) return;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return;
    }
    uint32_t alpha = argb >> 24;
    if (blend && alpha == 0) return;
    if (alpha == 255) blend = false;
    auto fill = [&](const Vector2* shape, int corners, int turn) {
        if (blend) fillConvex(shape, corners, turn > 0, Blended(argb));
        else fillConvex(shape, corners, turn > 0, Opaque(argb));
    };
    if (int turn = convexTurn(corners, count)) {
        fill(corners, count, turn);
        return;
    }
    for (int i = 1; i + 1 < count; ++i) {
        const Vector2 triangle[3] = {corners[0], corners[i], corners[i + 1]};
        if (int turn = convexTurn(triangle, 3)) fill(triangle, 3, turn);
    }
}

void PixelTarget::prepareStamp(Stamp& stamp) {
    stamp.runs.clear();
    stamp.rows.clear();
    stamp.redBlue.clear();
    stamp.alphaGreen.clear();
    stamp.inverse.clear();
    for (int y = 0; y < stamp.height; ++y) {
        const uint32_t* row = stamp.pixels.data() + static_cast<size_t>(y) * stamp.width;
        Stamp::Row span{0, 0};
        for (int x = 0; x < stamp.width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            if (span.first == span.end) span.first = x;
            span.end = x + 1;
        }
        stamp.rows.push_back(span);
        if (static_cast<int64_t>(stamp.width) * stamp.height <= largestMixedStamp) {
            for (int x = 0; x < stamp.width; ++x) {
                uint32_t s = row[x], alpha = s >> 24;
                stamp.redBlue.push_back((s & 0x00FF00FFu) * alpha + 0x00800080u);
                // The picture's alpha mixes as if it were a colour of 255: a + d (1 - a).
                stamp.alphaGreen.push_back((((s >> 8) & 0xFFu) | 0x00FF0000u) * alpha + 0x00800080u);
                stamp.inverse.push_back((255 - alpha) * 0x00010001u);
            }
        }
        for (int x = 0; x < stamp.width;) {
            uint32_t alpha = row[x] >> 24;
            int end = x + 1;
            if (alpha == 0) {
                while (end < stamp.width && (row[end] >> 24) == 0) ++end;
            } else if (alpha == 255) {
                while (end < stamp.width && (row[end] >> 24) == 255) ++end;
                stamp.runs.push_back({y, x, end - x, true});
            } else {
                while (end < stamp.width && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) ++end;
                stamp.runs.push_back({y, x, end - x, false});
            }
            x = end;
        }
    }
}

void PixelTarget::blendStamp(const Stamp& stamp, int x, int y) { blendStampBy(stamp, x, y, blendPixel); }

void PixelTarget::blendStampsHere(const PlacedStamp* placed, size_t count, int rowShift) {
    for (size_t i = 0; i < count; ++i) {
        const Stamp& stamp = *placed[i].stamp;
        const int x = placed[i].x, y = placed[i].y - rowShift;
        if (x >= width_ || y >= height_ || x + stamp.width <= 0 || y + stamp.height <= 0) continue;
        if (stamp.inverse.size() != stamp.pixels.size()) {
            blendStamp(stamp, x, y);
            continue;
        }
        // Columns of the stamp that lie on the target.
        const int leftmost = std::max(0, -x), rightmost = std::min(stamp.width, width_ - x);
        const int firstRow = std::max(0, -y), endRow = std::min(stamp.height, height_ - y);
        for (int r = firstRow; r < endRow; ++r) {
            const Stamp::Row& row = stamp.rows[static_cast<size_t>(r)];
            int first = std::max(row.first, leftmost), end = std::min(row.end, rightmost);
            if (first >= end) continue;
            // Whole groups where the stamp and the target allow: the added pixels are clear.
            int wanted = (end - first + 3) & ~3;
            end = std::min(first + wanted, rightmost);
            first = std::max(leftmost, end - wanted);
            blendSpan(pixels_ + static_cast<size_t>(y + r) * stride_ + x + first, stamp,
                      static_cast<size_t>(r) * stamp.width + first, end - first);
        }
    }
}


namespace {
// Threads that blend stripes of rows of a long batch of stamps alongside
// the thread that draws. Each prefers the same stripes of the picture from
// batch to batch, so the rows it blends stay in its own cache; the drawing
// thread takes over the stripes of a helper that has not started yet, so a
// helper the system keeps waiting does not hold up the frame. Between
// batches they spin a little, for a rope's batch comes right after the last
// one's, then sleep.
class StripeWorkers {
public:
    // Blends one stripe of a job, counted from its first.
    using Job = void (*)(const void* context, int stripe);
    static constexpr int maximumStripes = 64;

    // Made on first use and never taken down: the helpers sleep when the
    // process ends. In a child process they are not there, so it draws alone.
    static StripeWorkers& shared() {
        static StripeWorkers* workers = new StripeWorkers;
        return *workers;
    }
    int helpers() const { return forked ? 0 : static_cast<int>(threads_.size()); }

    // job(context, stripe) for every stripe from 0 to stripes - 1 (at most
    // maximumStripes); returns once all are done. Stripe i is the picture's
    // stripe first + i, which falls to the same worker every time.
    void run(Job job, const void* context, int first, int stripes) {
        const uint64_t generation = ++generation_;
        for (int i = 0; i < stripes; ++i) claims_[i].store(generation << 1, std::memory_order_relaxed);
        stripes_.store(stripes, std::memory_order_relaxed);
        first_.store(first, std::memory_order_relaxed);
        job_.store(job, std::memory_order_relaxed);
        context_.store(context, std::memory_order_relaxed);
        finished_.store(0, std::memory_order_relaxed);
        published_.store(generation);
        if (sleepers_.load() > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            wake_.notify_all();
        }
        const int workers = helpers() + 1;
        int mine = 0;
        for (int stripe = ownStripe(first, 0, workers); stripe < stripes; stripe += workers)
            mine += claim(generation, stripe) ? 1 : 0;
        for (int stripe = 0; stripe < stripes; ++stripe) mine += claim(generation, stripe) ? 1 : 0;
        while (finished_.load(std::memory_order_acquire) != stripes - mine) pause();
    }

private:
    StripeWorkers() {
        unsigned cores = std::thread::hardware_concurrency();
        int count = std::clamp(static_cast<int>(cores) - 1, 0, maximumHelpers);
        pthread_atfork(nullptr, nullptr, [] { forked = true; });
        for (int i = 1; i <= count; ++i) threads_.emplace_back([this, i] { work(i); });
    }

    // The first stripe of a job, counted from its first, that falls to `worker`.
    static int ownStripe(int first, int worker, int workers) { return ((worker - first) % workers + workers) % workers; }

    static void pause() {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }

    // Blends `stripe` of job `generation` if nobody has taken it. The job is
    // read before the claim but used only once it succeeds: a claim on a
    // job that is over fails, as its stripes carry the old generation.
    bool claim(uint64_t generation, int stripe) {
        Job job = job_.load(std::memory_order_acquire);
        const void* context = context_.load(std::memory_order_acquire);
        uint64_t open = generation << 1;
        if (!claims_[stripe].compare_exchange_strong(open, open | 1, std::memory_order_acq_rel)) return false;
        job(context, stripe);
        return true;
    }

    void work(int worker) {
        // From the first job on, whenever this thread got going.
        uint64_t seen = 0;
        for (;;) {
            int spins = 0;
            while (published_.load() == seen) {
                if (++spins < spinsBeforeSleep) {
                    pause();
                    continue;
                }
                // Sleepers are counted before the last look, so run never skips a needed wake-up.
                std::unique_lock<std::mutex> lock(mutex_);
                ++sleepers_;
                wake_.wait(lock, [&] { return published_.load() != seen; });
                --sleepers_;
            }
            seen = published_.load();
            const int stripes = std::min(stripes_.load(std::memory_order_relaxed), maximumStripes);
            const int workers = helpers() + 1;
            for (int stripe = ownStripe(first_.load(std::memory_order_relaxed), worker, workers); stripe < stripes;
                 stripe += workers) {
                if (claim(seen, stripe)) finished_.fetch_add(1, std::memory_order_release);
            }
        }
    }

    static constexpr int maximumHelpers = 3;
    static constexpr int spinsBeforeSleep = 4000;
    static inline bool forked = false;
    std::vector<std::thread> threads_;
    uint64_t generation_ = 0;  // the drawing thread's count of jobs
    // Apart from each other: the waiting helpers read one while the others change.
    alignas(64) std::atomic<uint64_t> published_{0};
    alignas(64) std::atomic<int> finished_{0};
    alignas(64) std::atomic<int> sleepers_{0};
    alignas(64) std::atomic<uint64_t> claims_[maximumStripes] = {};  // a job's generation, twice, plus 1 once taken
    std::atomic<int> stripes_{0};
    std::atomic<int> first_{0};
    std::atomic<Job> job_{nullptr};
    std::atomic<const void*> context_{nullptr};
    std::mutex mutex_;
    std::condition_variable wake_;
};

// Batches shorter than this, or over fewer rows, stay on one thread.
constexpr size_t parallelStamps = 24;
constexpr int parallelRows = 128;
// Rows of a stripe: a stamp crosses few.
constexpr int stripeRows = 64;
}  // namespace

void PixelTarget::blendStamps(const PlacedStamp* placed, size_t count) {
    if (!*this || count == 0) return;
    int top = height_, bottom = 0;
    for (size_t i = 0; i < count; ++i) {
        top = std::min(top, placed[i].y);
        bottom = std::max(bottom, placed[i].y + placed[i].stamp->height);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, height_);
    // Stripes are fixed rows of the picture, so each worker keeps its own.
    const int firstStripe = top / stripeRows, stripes = (bottom + stripeRows - 1) / stripeRows - firstStripe;
    if (count < parallelStamps || bottom - top < parallelRows || stripes > StripeWorkers::maximumStripes ||
        StripeWorkers::shared().helpers() == 0) {
        blendStampsHere(placed, count, 0);
        return;
    }
    // Each stripe a picture of its own rows: every pixel is blended by one
    // thread, stamp after stamp in order, so the result is the same.
    struct Batch {
        const PixelTarget* whole;
        const PlacedStamp* placed;
        size_t count;
        int top, bottom, firstStripe;
    } batch{this, placed, count, top, bottom, firstStripe};
    StripeWorkers::shared().run(
        [](const void* context, int stripe) {
            const Batch& batch = *static_cast<const Batch*>(context);
            const PixelTarget& whole = *batch.whole;
            const int from = (batch.firstStripe + stripe) * stripeRows;
            const int first = std::max(from, batch.top), end = std::min(from + stripeRows, batch.bottom);
            if (first >= end) return;
            PixelTarget rows(whole.pixels_ + static_cast<size_t>(first) * whole.stride_, whole.width_, end - first,
                             whole.stride_);
            rows.blendStampsHere(batch.placed, batch.count, first);
        },
        &batch, firstStripe, stripes);
}
