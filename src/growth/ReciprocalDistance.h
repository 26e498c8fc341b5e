// How close the cells of a pair may be for the repulsion tiles to share one reciprocal of w
// among the three components of its term.
#pragma once

// The smallest distance d such that every pair within the radius at distance d or more (the
// distance rounded to float, as the pair loop rounds it) has w = d d2 kk, rounded to float, in
// [2^-100, 2^100], where the shared reciprocal gives exactly the quotients of the division; +inf
// when there is no such distance (kk not positive or not finite, or so large that pairs near the
// radius leave the range). A little larger than the exact bound: it only has to be safe.
double reciprocalDistanceFloor(float radiusSquared, float kk);
