// The fast repulsion tile, written once over a set of vector lanes. Each instruction-set file
// includes it under its own target and instantiates it with its own lanes; nothing here may
// pull in library code, which would then be compiled for that target and shared.
//
// Exactness: every lane belongs to one cell and adds that cell's terms in ascending partner
// order. A pair term e / w is computed once: the row cell adds it, the column cell subtracts it,
// which is the term of the reversed pair bit for bit: subtracting is adding the negation; a zero
// component adds nothing either way, because a sum that starts at +0 never becomes -0; and the
// infinite and NaN terms of (nearly) coincident cells come out the same (x - NaN keeps the NaN,
// which is the processor's one default NaN in both orders).
// The square root is taken in single precision: rounding the double-precision root of a float
// to float gives the same float, since double carries more than twice float's precision.
// w = d d2 kk is rounded once from the exact product whichever pair is multiplied first, as the
// product of two floats is exact in double; d2 kk is formed first, so that only one
// multiplication waits for d.
// A term's three components share one division: y = 1 / w, then per component q0 = e y,
// r = q0 w - e and q = q0 - r y, the last two each one fused multiply-add. Because y is the
// correctly rounded reciprocal and q0 lies within one unit in the last place of e / w, the
// residual r is exact and q is the correctly rounded quotient, as the division gives it
// (shared_reciprocal_quotient_test checks every float significand of w at the ends of the range
// below and in its middle, against several dividends each). The signs come out the same too:
// e = +0 or -0 gives q = e. The identity needs all of q0, r and r y clear of overflow and
// underflow, which holds for w in [2^-100, 2^100] and the cells' float positions. A cell group
// shares the reciprocal only when its counted pairs are all at least s.reciprocalFrom apart, a
// distance from which every w within the radius lies in that range; the others divide (w zero,
// subnormal, infinite or NaN included). One compare of the group's smallest counted distance,
// which minDist needs anyway, instead of two of every w.
// The pair chain from distance to term is long (rounding, square root, rounding, reciprocal), and
// a core keeps only a few chains in flight at once. The tile therefore works in stages over a
// chunk of up to 64 partners of L row cells: all squared distances with their square roots, then
// all w, masks and reciprocals, then all terms and sums. Each stage's pairs are independent of
// each other, so the core overlaps them; the stages meet in a small buffer in the first-level
// cache. The divider's two jobs sit in different stages, each beside arithmetic that does not
// need it: the roots beside the distances, the reciprocals beside w and the masks. The row
// pieces work in the same stages over up to 64 partners of a row vector.
#pragma once

#include "growth/RepulsionTileData.h"

// The lane numbers 0 .. n-1 as a parameter pack, without the standard library.
template <int... c>
struct LaneList {
};
template <int n, int... c>
struct CountedLanes {
    using type = typename CountedLanes<n - 1, n - 1, c...>::type;
};
template <int... c>
struct CountedLanes<0, c...> {
    using type = LaneList<c...>;
};

template <class Lanes>
class RepulsionTiles {
public:
    static void tile(const RepulsionTileData& s, int rowBlock, int columnBlock, double& minDist)
    {
        const int rowBegin = rowBlock * s.blockSize;
        const int columnBegin = columnBlock * s.blockSize;
        const int rowEnd = smaller(rowBegin + s.blockSize, s.cellCount);
        const int columnEnd = smaller(columnBegin + s.blockSize, s.cellCount);
        vd lanesMinDist = splat(minDist);
        // The column sums were last written on the core of the row before; fetch them early.
        for (int j = columnBegin; j < columnEnd; j += 8) {
            __builtin_prefetch(s.sumX + sumPosition(j), 1);
            __builtin_prefetch(s.sumY + sumPosition(j), 1);
            __builtin_prefetch(s.sumZ + sumPosition(j), 1);
        }
        Chunk c;
        for (int i0 = rowBegin; i0 < rowEnd; i0 += L) {
            const int rowUnit = i0 / maskUnit;
            const bool rowPlain = s.unitPlain[rowUnit];
            // The column units related to this row unit, ascending; passed over as j0 advances.
            const int* related = s.relatedUnits + s.relatedStart[rowUnit];
            const int* const relatedEnd = s.relatedUnits + s.relatedStart[rowUnit + 1];
            const auto masked = [&](int j0) {
                const int columnUnit = j0 / maskUnit;
                while (related != relatedEnd && *related < columnUnit)
                    ++related;
                return !rowPlain || !s.unitPlain[columnUnit] || (related != relatedEnd && *related == columnUnit);
            };
            Row row = loadSums(s, i0);
            // On the diagonal tile the row's partners start with its own cells, the chunk's first
            // group.
            const bool diagonalTile = rowBlock == columnBlock;
            for (int first = diagonalTile ? i0 : columnBegin; first < columnEnd; first += chunkGroups * L) {
                const int groups = nearGroups(s, i0, first, smaller(chunkGroups, (columnEnd - first + L - 1) / L), c);
                const bool diagonal = diagonalTile && first == i0;
                for (int g = 0; g < groups; ++g)
                    distances(s, i0, c.partner[g], c, g);
                for (int g = 0; g < groups; ++g) {
                    const int j0 = c.partner[g];
                    c.masked[g] = masked(j0);
                    if (diagonal && j0 == i0) {
                        if (c.masked[g])
                            weights<true, true>(s, i0, j0, c, g, lanesMinDist);
                        else
                            weights<true, false>(s, i0, j0, c, g, lanesMinDist);
                    } else if (c.masked[g]) {
                        weights<false, true>(s, i0, j0, c, g, lanesMinDist);
                    } else {
                        weights<false, false>(s, i0, j0, c, g, lanesMinDist);
                    }
                }
                for (int g = 0; g < groups; ++g) {
                    const int j0 = c.partner[g];
                    if (!c.anyPair[g])
                        continue;
                    if (diagonal && j0 == i0)
                        terms<true>(s, j0, c, g, row);
                    else
                        terms<false>(s, j0, c, g, row);
                }
            }
            storeSums(s, i0, row);
        }
        lowerMinDist(lanesMinDist, minDist);
    }

    // The row cells rowBegin .. rowEnd-1, one per lane, each adding its own terms with the
    // partners columnBegin .. columnEnd-1 in ascending order; the partners' sums are left alone.
    // Every pair is computed here for its row cell only, the reference's loop with cells across
    // lanes.
    static void rowTile(const RepulsionTileData& s, int rowBegin, int rowEnd, int columnBegin, int columnEnd,
                        double& minDist)
    {
        rowEnd = smaller(rowEnd, s.cellCount);
        vd lanesMinDist = splat(minDist);
        Chunk c;
        for (int i0 = rowBegin; i0 < rowEnd; i0 += L) {
            const vm takesPart = loadMask(s.takesPart + i0);
            if (!Lanes::any(takesPart))
                continue;
            const bool allTakePart = !Lanes::any(~takesPart);
            const RowCells cells{load(s.x + i0), load(s.y + i0), load(s.z + i0), laneIndex() + static_cast<double>(i0),
                                 takesPart};
            Row row = loadSums(s, i0);
            // The same stages as the tile's, over the units near the row cells among up to 64
            // partners at a time; pair vector k holds the partner k % maskUnit of unit k / maskUnit.
            for (int first = columnBegin; first < columnEnd; first += chunkGroups * L) {
                const int units = nearUnits(s, i0, first, smaller(chunkGroups * L, columnEnd - first) / maskUnit, c);
                const auto squared = [&](int k) {
                    const int j = c.partner[k / maskUnit] + k % maskUnit;
                    const vd ex = cells.x - splat(s.x[j]);
                    const vd ey = cells.y - splat(s.y[j]);
                    const vd ez = cells.z - splat(s.z[j]);
                    return squaredDistance(ex, ey, ez, c.separation + 3 * k);
                };
                // Two partners per square root, on a float vector twice as wide.
                for (int k = 0; k < units * maskUnit; k += 2) {
                    const vf low = squared(k);
                    storeWithRoots(c, k, low, squared(k + 1));
                }
                for (int u = 0; u < units; ++u) {
                    const int j0 = c.partner[u];
                    if (allTakePart && !unitDependsOnRow(s, i0, j0))
                        rowWeights<false>(s, j0, u, cells, c, lanesMinDist);
                    else
                        rowWeights<true>(s, j0, u, cells, c, lanesMinDist);
                }
                for (int u = 0; u < units; ++u) {
                    if constexpr (Lanes::fused) {
                        if (c.reciprocal[u]) {
                            rowTerms<true>(u, c, row);
                            continue;
                        }
                    }
                    rowTerms<false>(u, c, row);
                }
            }
            storeSums(s, i0, row);
        }
        lowerMinDist(lanesMinDist, minDist);
    }

private:
    static constexpr int L = Lanes::count;
    using vd = typename Lanes::vd;
    using vf = typename Lanes::vf;
    using vm = typename Lanes::vm;

    struct Row {
        vd x, y, z;
    };

    // The row cells of rowTile: positions, indices and who takes part.
    struct RowCells {
        vd x, y, z, index;
        vm takesPart;
    };

    // Whether the row cells i0 .. i0+L-1 are among the partners j0 .. j0+maskUnit-1, or one of
    // them is a partner's parent: only then do the row's terms with that unit need the parent
    // masks. A few compares per unit of partners against some ten operations per partner.
    [[gnu::always_inline]] static bool unitDependsOnRow(const RepulsionTileData& s, int i0, int j0)
    {
        if (i0 >= j0 && i0 < j0 + maskUnit)
            return true;
        const vd first = splat(static_cast<double>(i0));
        const vd end = splat(static_cast<double>(i0 + L));
        vm found{};
#pragma GCC unroll 8
        for (int c = 0; c < maskUnit; c += L) {
            const vd p1 = load(s.parent1 + j0 + c);
            const vd p2 = load(s.parent2 + j0 + c);
            found |= ((p1 >= first) & (p1 < end)) | ((p2 >= first) & (p2 < end));
        }
        return Lanes::any(found);
    }

    [[gnu::always_inline]] static void lowerMinDist(vd lanesMinDist, double& minDist)
    {
#pragma GCC unroll 8
        for (int c = 0; c < L; ++c) {
            if (lanesMinDist[c] < minDist)
                minDist = lanesMinDist[c];
        }
    }
    [[gnu::always_inline]] static int smaller(int a, int b)
    {
        return a < b ? a : b;
    }
    // a - 0 is a for every a, -0.0 included (0 + a would turn -0.0 into +0.0).
    [[gnu::always_inline]] static vd splat(double a)
    {
        return a - vd{};
    }
    [[gnu::always_inline]] static vm splatMask(long long a)
    {
        return vm{} + a;
    }
    [[gnu::always_inline]] static vd load(const double* p)
    {
        vd v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static vm loadMask(const long long* p)
    {
        vm v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void store(double* p, vd v)
    {
        __builtin_memcpy(p, &v, sizeof v);
    }
    // The running sums of the cells from `cell` on, one per lane.
    [[gnu::always_inline]] static Row loadSums(const RepulsionTileData& s, int cell)
    {
        const int at = sumPosition(cell);
        return Row{load(s.sumX + at), load(s.sumY + at), load(s.sumZ + at)};
    }
    [[gnu::always_inline]] static void storeSums(const RepulsionTileData& s, int cell, const Row& sums)
    {
        const int at = sumPosition(cell);
        store(s.sumX + at, sums.x);
        store(s.sumY + at, sums.y);
        store(s.sumZ + at, sums.z);
    }
    [[gnu::always_inline]] static vd laneIndex()
    {
        vd v{};
#pragma GCC unroll 8
        for (int c = 0; c < L; ++c)
            v[c] = c;
        return v;
    }

    // Transposition of an L x L block of rows by swapping off-diagonal blocks of width h: where
    // bit h of lane c is set, the lower row takes lane c ^ h of the higher row; where it is
    // clear, the higher row takes lane c ^ h of the lower row. The picks are constants.
    template <int h, int... c>
    [[gnu::always_inline]] static void swapBlocks(vd& low, vd& high, LaneList<c...>)
    {
        const vd lo = low;
        const vd hi = high;
        low = __builtin_shufflevector(lo, hi, ((c & h) ? L + (c ^ h) : c)...);
        high = __builtin_shufflevector(lo, hi, ((c & h) ? L + c : (c ^ h))...);
    }
    template <int h>
    [[gnu::always_inline]] static void transpose(vd* a)
    {
#pragma GCC unroll 8
        for (int r = 0; r < L; ++r) {
            if (r & h)
                continue;
            swapBlocks<h>(a[r], a[r | h], typename CountedLanes<L>::type{});
        }
        if constexpr (2 * h < L)
            transpose<2 * h>(a);
    }

    // The stages' buffer for the pairs of L row cells with up to chunkGroups groups of L
    // partners; in a tile pair vector k = g L + r holds row cell r with the partners of group g,
    // in a row piece pair vector k holds the row cells with partner k.
    static constexpr int chunkGroups = 64 / L;
    struct Chunk {
        // The first partner of each group of a tile, of each unit of a row piece, ascending.
        int partner[chunkGroups];
        alignas(64) float d2[chunkGroups * L * L];
        alignas(64) float d[chunkGroups * L * L];
        vd w[chunkGroups * L];
        // The row cells' positions minus the partners', x, y and z of pair vector k at 3 k,
        // 3 k + 1 and 3 k + 2: worked out with the distances, read back by the terms.
        vd separation[3 * chunkGroups * L];
        // 1 / w, correctly rounded, on lanes with fused multiply-adds.
        vd reciprocalW[chunkGroups * L];
        // All bits set where the pair counts for the row cell, for the partner.
        vm rowCounts[chunkGroups * L];
        vm columnCounts[chunkGroups * L];
        bool masked[chunkGroups];
        bool anyPair[chunkGroups];
        // Lanes with fused multiply-adds, and every counted w of the group in the range where
        // the shared reciprocal gives exact quotients.
        // Per group of the tile, per unit of partners of a row piece.
        bool reciprocal[chunkGroups];
    };

    // Bit l set where group column + l (a group of L cells) is too far from group row for any
    // of their pairs to be within the radius: where the squared gap between their boxes, worked
    // out as a pair's squared distance from its separation ((gx gx + gy gy) + gz gz), is not
    // below the radius's square. Each of a pair's separations rounds to at least the gap on its
    // axis, as both cells lie in their boxes and rounding never reverses an order; its squares
    // and their sums round to at least those of the gaps for the same reason. Its squared
    // distance, rounded to float, is then not below radiusSquared, a float, and the pair does not
    // count. A box holds only finite positions, so no gap is NaN, and an empty one is infinitely
    // far from every box.
    [[gnu::always_inline]] static int apartGroups(const RepulsionTileData& s, int row, int column)
    {
        vd g[3];
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a)
            g[a] = gap(load(s.groupLow[a] + column), load(s.groupHigh[a] + column), s.groupLow[a][row],
                       s.groupHigh[a][row]);
        return Lanes::bits((g[0] * g[0] + g[1] * g[1]) + g[2] * g[2] >= s.radiusSquared);
    }
    // Lists in c.partner the first cells of the groups of partners first, first + L, .. (`groups`
    // of them) that may hold a pair within the radius with the row cells i0 .. i0+L-1, and
    // returns how many there are; the others are passed over without a distance worked out.
    [[gnu::always_inline]] static int nearGroups(const RepulsionTileData& s, int i0, int first, int groups, Chunk& c)
    {
        int near = 0;
        for (int v = 0; v < groups; v += L) {
            const int nearBits = ~apartGroups(s, i0 / L, first / L + v) & ((1 << smaller(L, groups - v)) - 1);
            // Every group is written down; only the near ones are kept.
#pragma GCC unroll 8
            for (int l = 0; l < L; ++l) {
                c.partner[near] = first + (v + l) * L;
                near += nearBits >> l & 1;
            }
        }
        return near;
    }
    // The same for the units of partners (maskUnit cells each) of a row piece: lists in
    // c.partner the first cells of those of the `units` units from `first` on that hold a group
    // near the row cells.
    [[gnu::always_inline]] static int nearUnits(const RepulsionTileData& s, int i0, int first, int units, Chunk& c)
    {
        constexpr int unitGroups = maskUnit / L;
        const int groups = units * unitGroups;
        unsigned long long nearBits = 0;
        for (int v = 0; v < groups; v += L) {
            const int bits = ~apartGroups(s, i0 / L, first / L + v) & ((1 << smaller(L, groups - v)) - 1);
            nearBits |= static_cast<unsigned long long>(bits) << v;
        }
        int near = 0;
#pragma GCC unroll 8
        for (int u = 0; u < units; ++u) {
            c.partner[near] = first + u * maskUnit;
            near += (nearBits >> (u * unitGroups) & ((1u << unitGroups) - 1)) != 0 ? 1 : 0;
        }
        return near;
    }
    // The gap on one axis between the boxes low .. high (a group per lane) and otherLow ..
    // otherHigh: how far apart they are, 0 where they overlap.
    [[gnu::always_inline]] static vd gap(vd low, vd high, double otherLow, double otherHigh)
    {
        const vd past = low - otherHigh;
        const vd before = otherLow - high;
        const vd larger = past > before ? past : before;
        return larger > 0.0 ? larger : vd{};
    }

    // The separations of the row cells i0 .. i0+L-1 from the partners j0 .. j0+L-1 (group g),
    // their squared distances, rounded to float, and the square roots of those.
    [[gnu::always_inline]] static void distances(const RepulsionTileData& s, int i0, int j0, Chunk& c, int g)
    {
        const vd xj = load(s.x + j0);
        const vd yj = load(s.y + j0);
        const vd zj = load(s.z + j0);
        const auto squared = [&](int r) {
            const int i = i0 + r;
            const vd ex = splat(s.x[i]) - xj;
            const vd ey = splat(s.y[i]) - yj;
            const vd ez = splat(s.z[i]) - zj;
            return squaredDistance(ex, ey, ez, c.separation + 3 * (g * L + r));
        };
        // Two row cells per square root, on a float vector twice as wide.
#pragma GCC unroll 8
        for (int r = 0; r < L; r += 2) {
            const vf low = squared(r);
            storeWithRoots(c, g * L + r, low, squared(r + 1));
        }
    }
    // Keeps a pair vector's separation (x, y, z) at `separation` and returns its squared
    // distance, rounded to float.
    [[gnu::always_inline]] static vf squaredDistance(vd ex, vd ey, vd ez, vd* separation)
    {
        separation[0] = ex;
        separation[1] = ey;
        separation[2] = ez;
        return __builtin_convertvector(ex * ex + ey * ey + ez * ez, vf);
    }
    // Stores the squared distances of pair vectors k and k + 1 and their square roots, both
    // vectors on one float vector twice as wide.
    [[gnu::always_inline]] static void storeWithRoots(Chunk& c, int k, vf low, vf high)
    {
        const typename Lanes::vf2 both = join(low, high, typename CountedLanes<2 * L>::type{});
        const typename Lanes::vf2 root = Lanes::sqrt(both);
        __builtin_memcpy(c.d2 + k * L, &both, sizeof both);
        __builtin_memcpy(c.d + k * L, &root, sizeof root);
    }
    // w = d d2 kk of a pair vector, rounded to float.
    [[gnu::always_inline]] static vd weight(vd d, vd d2, double kk)
    {
        return Lanes::widen(__builtin_convertvector(d * (d2 * kk), vf));
    }
    // The float vector twice as wide holding low, then high.
    template <int... c>
    [[gnu::always_inline]] static typename Lanes::vf2 join(vf low, vf high, LaneList<c...>)
    {
        return __builtin_shufflevector(low, high, c...);
    }

    // w, the masks and the reciprocals of group g (partners j0 .. j0+L-1), from its squared
    // distances and their roots; lowers minDist. On the diagonal only pairs with the partner
    // after the row cell count. Without `masked` every pair within the radius counts both ways:
    // no cell of either group is a parent of a cell of the other, and all of them take part.
    template <bool diagonal, bool masked>
    [[gnu::always_inline]] static void weights(const RepulsionTileData& s, int i0, int j0, Chunk& c, int g,
                                               vd& minDist)
    {
        const vd j = laneIndex() + static_cast<double>(j0);
        // The smallest distance of a counted pair, per lane; +inf where none counts.
        vd groupMin = splat(__builtin_inf());
#pragma GCC unroll 8
        for (int r = 0; r < L; ++r) {
            const int i = i0 + r;
            const int k = g * L + r;
            vf d2f, df;
            __builtin_memcpy(&d2f, c.d2 + k * L, sizeof d2f);
            __builtin_memcpy(&df, c.d + k * L, sizeof df);
            const vd d2 = Lanes::widen(d2f);
            vm inRadius = d2 < s.radiusSquared;
            if (diagonal)
                inRadius &= j > static_cast<double>(i);
            const vd d = Lanes::widen(df);
            const vd w = weight(d, d2, s.kk);
            vm rowCounts = inRadius;
            vm columnCounts = inRadius;
            if constexpr (masked) {
                // A cell is not pushed by the dependent cells sitting on its own edges.
                rowCounts &= splatMask(s.takesPart[i]) & ~(load(s.parent1 + j0) == static_cast<double>(i)) &
                             ~(load(s.parent2 + j0) == static_cast<double>(i));
                columnCounts &= loadMask(s.takesPart + j0) & ~(splat(s.parent1[i]) == j) & ~(splat(s.parent2[i]) == j);
            }
            const vm counts = rowCounts | columnCounts;
            const vd counted = counts ? d : splat(__builtin_inf());
            groupMin = counted < groupMin ? counted : groupMin;
            c.w[k] = w;
            if constexpr (Lanes::fused)
                c.reciprocalW[k] = splat(1.0) / w;
            c.rowCounts[k] = rowCounts;
            c.columnCounts[k] = columnCounts;
        }
        minDist = groupMin < minDist ? groupMin : minDist;
        c.anyPair[g] = Lanes::any(groupMin < __builtin_inf());
        c.reciprocal[g] = Lanes::fused && !Lanes::any(groupMin < s.reciprocalFrom);
    }

    // The terms of group g, added to the row cells' sums in `row` and subtracted from the
    // partners' sums in memory. On the diagonal the partners are the row cells themselves and
    // their sums are `row`.
    template <bool diagonal>
    [[gnu::always_inline]] static void terms(const RepulsionTileData& s, int j0, const Chunk& c, int g,
                                             Row& row)
    {
        if constexpr (Lanes::fused) {
            if (!c.reciprocal[g])
                groupTerms<diagonal, true, false>(s, j0, c, g, row);
            else if (c.masked[g])
                groupTerms<diagonal, true, true>(s, j0, c, g, row);
            else
                groupTerms<diagonal, false, true>(s, j0, c, g, row);
        } else if (c.masked[g]) {
            groupTerms<diagonal, true, false>(s, j0, c, g, row);
        } else {
            groupTerms<diagonal, false, false>(s, j0, c, g, row);
        }
    }

    // w and the masks of the row cells with the partners j0 .. j0+maskUnit-1, unit u of the
    // chunk; lowers minDist. Without `masked` every row cell takes part and no partner is a row
    // cell or depends on one, so a pair counts exactly when it is within the radius. Padding
    // partners sit at NaN and never are.
    template <bool masked>
    [[gnu::always_inline]] static void rowWeights(const RepulsionTileData& s, int j0, int u, const RowCells& cells,
                                                  Chunk& c, vd& minDist)
    {
        vd unitMin = splat(__builtin_inf());
#pragma GCC unroll 8
        for (int q = 0; q < maskUnit; ++q) {
            const int j = j0 + q;
            const int k = u * maskUnit + q;
            vf d2f, df;
            __builtin_memcpy(&d2f, c.d2 + k * L, sizeof d2f);
            __builtin_memcpy(&df, c.d + k * L, sizeof df);
            const vd d2 = Lanes::widen(d2f);
            vm counts = d2 < s.radiusSquared;
            // A cell is not pushed by the dependent cells sitting on its own edges.
            if constexpr (masked)
                counts &= cells.takesPart & (cells.index != static_cast<double>(j)) &
                          ~(splat(s.parent1[j]) == cells.index) & ~(splat(s.parent2[j]) == cells.index);
            const vd d = Lanes::widen(df);
            const vd w = weight(d, d2, s.kk);
            const vd counted = counts ? d : splat(__builtin_inf());
            unitMin = counted < unitMin ? counted : unitMin;
            c.w[k] = w;
            c.rowCounts[k] = counts;
            if constexpr (Lanes::fused)
                c.reciprocalW[k] = splat(1.0) / w;
        }
        minDist = unitMin < minDist ? unitMin : minDist;
        c.reciprocal[u] = Lanes::fused && !Lanes::any(unitMin < s.reciprocalFrom);
    }

    // The row cells' terms with the partners of unit u, added in ascending partner order.
    template <bool reciprocal>
    [[gnu::always_inline]] static void rowTerms(int u, const Chunk& c, Row& row)
    {
#pragma GCC unroll 8
        for (int q = 0; q < maskUnit; ++q) {
            const int k = u * maskUnit + q;
            const vd ex = c.separation[3 * k];
            const vd ey = c.separation[3 * k + 1];
            const vd ez = c.separation[3 * k + 2];
            const vd w = c.w[k];
            vd tx, ty, tz;
            if constexpr (reciprocal) {
                tx = quotient(ex, w, c.reciprocalW[k]);
                ty = quotient(ey, w, c.reciprocalW[k]);
                tz = quotient(ez, w, c.reciprocalW[k]);
            } else {
                tx = ex / w;
                ty = ey / w;
                tz = ez / w;
            }
            const vm counts = c.rowCounts[k];
            row.x = row.x + countedTerm(tx, counts);
            row.y = row.y + countedTerm(ty, counts);
            row.z = row.z + countedTerm(tz, counts);
        }
    }

    // The term where the pair counts, +0.0 where it does not: one bitwise and instead of a
    // select. Adding or subtracting +0.0 leaves every sum that is not -0.0 as it was, and no
    // sum is: the sums start at +0.0, and a sum that is not -0.0 never becomes -0.0 (in
    // rounding to nearest, a + b is -0.0 only for a = b = -0.0, a - b only for a = -0.0,
    // b = +0.0).
    [[gnu::always_inline]] static vd countedTerm(vd term, vm counts)
    {
        return reinterpret_cast<vd>(reinterpret_cast<vm>(term) & counts);
    }

    // e / w, correctly rounded, from y, the correctly rounded 1 / w (see the top of the file).
    // A template only so that lanes without fused multiply-adds never compile it.
    template <class FusedLanes = Lanes>
    [[gnu::always_inline]] static vd quotient(vd e, vd w, vd y)
    {
        const vd q0 = e * y;
        return FusedLanes::fnmadd(FusedLanes::fmsub(q0, w, e), y, q0);
    }

    // Without `masked` a pair counts for both cells or for neither, as the masks say; with it the
    // masks are applied one by one. Without `reciprocal` each component is divided.
    template <bool diagonal, bool masked, bool reciprocal>
    [[gnu::always_inline]] static void groupTerms(const RepulsionTileData& s, int j0, const Chunk& c, int g,
                                                  Row& row)
    {
        Row column = diagonal ? row : loadSums(s, j0);
        // Row terms for the transposition; +0.0 where a pair does not count.
        vd tx[L], ty[L], tz[L];
#pragma GCC unroll 8
        for (int r = 0; r < L; ++r) {
            const int k = g * L + r;
            const vd w = c.w[k];
            const vd ex = c.separation[3 * k];
            const vd ey = c.separation[3 * k + 1];
            const vd ez = c.separation[3 * k + 2];
            vd termX, termY, termZ;
            if constexpr (reciprocal) {
                const vd y = c.reciprocalW[k];
                termX = quotient(ex, w, y);
                termY = quotient(ey, w, y);
                termZ = quotient(ez, w, y);
            } else {
                termX = ex / w;
                termY = ey / w;
                termZ = ez / w;
            }
            const vm rowCounts = c.rowCounts[k];
            tx[r] = countedTerm(termX, rowCounts);
            ty[r] = countedTerm(termY, rowCounts);
            tz[r] = countedTerm(termZ, rowCounts);
            if constexpr (masked) {
                const vm columnCounts = c.columnCounts[k];
                column.x = column.x - countedTerm(termX, columnCounts);
                column.y = column.y - countedTerm(termY, columnCounts);
                column.z = column.z - countedTerm(termZ, columnCounts);
            } else {
                column.x = column.x - tx[r];
                column.y = column.y - ty[r];
                column.z = column.z - tz[r];
            }
        }
        if (diagonal) {
            row = column;
        } else {
            storeSums(s, j0, column);
        }
        transpose<1>(tx);
        transpose<1>(ty);
        transpose<1>(tz);
#pragma GCC unroll 8
        for (int k = 0; k < L; ++k) {
            row.x = row.x + tx[k];
            row.y = row.y + ty[k];
            row.z = row.z + tz[k];
        }
    }
};
