#pragma once
// The memo of the per-point process, one design for both variants.
//
// Every call of a process brings the handle's derived state up to date
// (response coefficients, base gray, the transmittance of the configured
// distance) before it converts its point. For an unchanged camera state that
// update gives the same values call after call, so its outcome is memoised:
// - the path that made it (the floating-point variant has two, which compute
//   different base grays), the state epoch and the calibration pointer;
// - an exact copy of the handle bytes the update reads, and a digest of the
//   bytes it writes, taken right after the update.
// A later call whose handle still matches skips the update. Every key, every
// calibration install and every additional-lines decoding bumps stateEpoch,
// as must every direct write to a handle field; a direct write that does not
// still shows in the copy or the digest.
// Beside it the memo keeps the transmittance of the last point distance.
//
// Where the bytes live, which ranges are copied and which digested, is the
// variant's: a Layout type gives
//   using Handle;                          the handle type
//   static MemoHead* head(Handle*);        storage of the head (may be null: no memo)
//   static uint8_t* copy(Handle*);         storage of the copied bytes
//   static const ByteRange kCopied[], kDigested[]; static const bool kDigests;
//   static bool extraMatches(const Handle*, const uint8_t* copyEnd), extraStore(...)
//                                          state outside the handle bytes

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace mt_common {

struct ByteRange {
    size_t begin;
    size_t end;
};

// Only 4-byte fields: the fixed-point handle keeps the head at an offset that
// is a multiple of 4 only; the 64-bit values are held as two halves.
struct MemoHead {
    uint8_t path;           // 0: nothing memoised
    uint8_t pointValid;
    uint16_t reserved;
    uint32_t epoch;
    uint32_t calib[2];      // the calibration pointer
    uint32_t derivedDigest[2];
    uint32_t pointKey;      // the point distance the transmittance belongs to
    uint32_t pointTrsmit;   // the transmittance, as its bits
};
static_assert(sizeof(MemoHead) == 32 && alignof(MemoHead) == 4, "the head fits the fixed-point handle's memo bytes");

inline bool equals64(const uint32_t (&halves)[2], uint64_t v)
{
    return halves[0] == static_cast<uint32_t>(v) && halves[1] == static_cast<uint32_t>(v >> 32);
}

inline void set64(uint32_t (&halves)[2], uint64_t v)
{
    halves[0] = static_cast<uint32_t>(v);
    halves[1] = static_cast<uint32_t>(v >> 32);
}

template <size_t N>
constexpr size_t byteCount(const ByteRange (&ranges)[N])
{
    size_t n = 0;
    for (const ByteRange& r : ranges) n += r.end - r.begin;
    return n;
}

// A 64-bit digest of the given byte ranges. Each word is mixed on its own
// (a bijection of the word and its position) and the results combined by
// XOR, so a change of any one word always changes the digest, and the words
// are mixed in parallel rather than one after the other.
inline uint64_t mixWord(uint64_t w, uint64_t position)
{
    w = (w + position * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    return w ^ (w >> 32);
}

// The ranges are gathered into one buffer first (each copy of a constant
// size), so that the words are mixed by a loop of a fixed count.
template <class Layout, size_t... I>
void gatherDigested(uint8_t* out, const uint8_t* p, std::index_sequence<I...>)
{
    size_t o = 0;
    ((std::memcpy(out + o, p + Layout::kDigested[I].begin, Layout::kDigested[I].end - Layout::kDigested[I].begin),
      o += Layout::kDigested[I].end - Layout::kDigested[I].begin),
     ...);
}

template <class Layout>
uint64_t digestOf(const uint8_t* p)
{
    constexpr size_t words = (byteCount(Layout::kDigested) + 7) / 8;
    uint8_t gathered[words * 8] = {};
    gatherDigested<Layout>(gathered, p, std::make_index_sequence<std::size(Layout::kDigested)>{});
    uint64_t d = 0;
    for (size_t i = 0; i < words; ++i) {
        uint64_t w;
        std::memcpy(&w, gathered + 8 * i, 8);
        d ^= mixWord(w, i + 1);
    }
    return d;
}

template <class Layout>
class ProcessMemo {
public:
    using Handle = typename Layout::Handle;

    // Whether the memoised derived state still holds for `path`.
    static bool holds(Handle* h, uint32_t path)
    {
        const MemoHead* m = Layout::head(h);
        if (m == nullptr || m->path != path || m->epoch != h->stateEpoch || !equals64(m->calib, calibTag(h))) {
            return false;
        }
        const auto* now = reinterpret_cast<const uint8_t*>(h);
        const uint8_t* kept = Layout::copy(h);
        if (!copiedMatch(kept, now, kIndexes{})) return false;
        if (!Layout::extraMatches(h, kept + byteCount(Layout::kCopied))) return false;
        if constexpr (Layout::kDigests) {
            return equals64(m->derivedDigest, digestOf<Layout>(now));
        }
        return true;
    }

    // Drops the memo, before an update or when something it rests on changed.
    static void invalidate(Handle* h)
    {
        if (MemoHead* m = Layout::head(h)) {
            m->path = 0;
            m->pointValid = 0;
        }
    }

    // Takes the memo right after an update of `path`.
    static void store(Handle* h, uint32_t path)
    {
        MemoHead* m = Layout::head(h);
        if (m == nullptr) return;
        const auto* now = reinterpret_cast<const uint8_t*>(h);
        uint8_t* kept = Layout::copy(h);
        storeCopied(kept, now, kIndexes{});
        Layout::extraStore(h, kept + byteCount(Layout::kCopied));
        m->path = static_cast<uint8_t>(path);
        m->pointValid = 0;
        m->epoch = h->stateEpoch;
        set64(m->calib, calibTag(h));
        if constexpr (Layout::kDigests) {
            set64(m->derivedDigest, digestOf<Layout>(now));
        }
    }

    // The point part: usable while the derived state of `path` is memoised.
    static bool pointUsable(Handle* h, uint32_t path)
    {
        const MemoHead* m = Layout::head(h);
        return m != nullptr && m->path == path;
    }

    static bool pointLookup(Handle* h, uint32_t key, uint32_t* trsmitBits)
    {
        const MemoHead* m = Layout::head(h);
        if (m == nullptr || m->pointValid == 0 || m->pointKey != key) return false;
        *trsmitBits = m->pointTrsmit;
        return true;
    }

    static void pointStore(Handle* h, uint32_t key, uint32_t trsmitBits)
    {
        if (MemoHead* m = Layout::head(h)) {
            m->pointKey = key;
            m->pointTrsmit = trsmitBits;
            m->pointValid = 1;
        }
    }

private:
    static uint64_t calibTag(const Handle* h) { return reinterpret_cast<uintptr_t>(h->calibParam); }

    // Range by range, each of a constant size, so short ones compare inline.
    using kIndexes = std::make_index_sequence<std::size(Layout::kCopied)>;

    static constexpr size_t copiedBefore(size_t i)
    {
        size_t n = 0;
        for (size_t k = 0; k < i; ++k) n += Layout::kCopied[k].end - Layout::kCopied[k].begin;
        return n;
    }

    template <size_t... I>
    static bool copiedMatch(const uint8_t* kept, const uint8_t* now, std::index_sequence<I...>)
    {
        return ((std::memcmp(kept + copiedBefore(I), now + Layout::kCopied[I].begin,
                             Layout::kCopied[I].end - Layout::kCopied[I].begin) == 0) &&
                ...);
    }

    template <size_t... I>
    static void storeCopied(uint8_t* kept, const uint8_t* now, std::index_sequence<I...>)
    {
        (std::memcpy(kept + copiedBefore(I), now + Layout::kCopied[I].begin,
                     Layout::kCopied[I].end - Layout::kCopied[I].begin),
         ...);
    }
};

// The update through the memo. memoAllowed is false at the print levels at
// which the update prints its traces: then every call recomputes. recompute(h)
// runs the update, onHit(h) what a call does when the memo holds (0 or a code
// each).
template <class Memo, class Recompute, class OnHit>
int32_t updateDerivedState(typename Memo::Handle* h, uint32_t path, bool memoAllowed, Recompute recompute,
                           OnHit onHit)
{
    if (memoAllowed && Memo::holds(h, path)) {
        return onHit(h);
    }
    Memo::invalidate(h);
    const int32_t rc = recompute(h);
    if (rc == 0 && memoAllowed) {
        Memo::store(h, path);
    }
    return rc;
}

}  // namespace mt_common
