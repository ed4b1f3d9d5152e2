#include "geo2/grids/tin/exact_predicates.h"

#include <boost/container/small_vector.hpp>

#include <cmath>
#include <cstddef>
#include <limits>

namespace Vek::geo2
{
namespace
{
// Half a unit in the last place: the largest relative rounding error of one operation.
constexpr double half_ulp = std::numeric_limits<double>::epsilon() / 2.0;
// Bounds of the rounding error of the plain determinants relative to the sums of the magnitudes of their
// terms: a determinant farther from 0 than this has its exact sign.
constexpr double orientation_bound = (3.0 + 16.0 * half_ulp) * half_ulp;
constexpr double in_circle_bound = (10.0 + 96.0 * half_ulp) * half_ulp;

// A sum of doubles of increasing magnitude that do not overlap, holding a value exactly: its sign is its
// last component's. Mostly a few components: on the stack, since grids of soundings on circles come here
// at every other test.
using expansion = boost::container::small_vector<double, 16>;

void two_sum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double b_part = sum - a;
    const double a_part = sum - b_part;
    error = (a - a_part) + (b - b_part);
}

expansion difference(double a, double b)
{
    double sum = 0.0, error = 0.0;
    two_sum(a, -b, sum, error);
    expansion e;
    if (error != 0.0)
        e.push_back(error);
    if (sum != 0.0)
        e.push_back(sum);
    return e;
}

// e + f, one component of f after another.
expansion add(const expansion& e, const expansion& f)
{
    expansion sum = e;
    expansion next;
    for (const double b : f)
    {
        next.clear();
        double carried = b;
        for (const double component : sum)
        {
            double error = 0.0;
            two_sum(carried, component, carried, error);
            if (error != 0.0)
                next.push_back(error);
        }
        if (carried != 0.0)
            next.push_back(carried);
        sum.swap(next);
    }
    return sum;
}

expansion negated(expansion e)
{
    for (double& component : e)
        component = -component;
    return e;
}

expansion scaled(const expansion& e, double b)
{
    expansion product;
    for (const double component : e)
    {
        const double high = component * b;
        const double low = std::fma(component, b, -high);
        expansion term;
        if (low != 0.0)
            term.push_back(low);
        if (high != 0.0)
            term.push_back(high);
        product = add(product, term);
    }
    return product;
}

expansion multiplied(const expansion& e, const expansion& f)
{
    expansion product;
    for (const double b : f)
        product = add(product, scaled(e, b));
    return product;
}

// Arithmetic that notes whether any step rounded: where none did (soundings on a grid of round spacing,
// whose points lie on circles at every other test), the plain determinant is exact without expansions.
struct noted
{
    bool exact = true;

    double minus(double a, double b)
    {
        double sum = 0.0, error = 0.0;
        two_sum(a, -b, sum, error);
        exact = exact && error == 0.0;
        return sum;
    }
    double plus(double a, double b) { return minus(a, -b); }
    double times(double a, double b)
    {
        const double product = a * b;
        exact = exact && std::fma(a, b, -product) == 0.0;
        return product;
    }
};

double sign_of(const expansion& e)
{
    return e.empty() ? 0.0 : e.back();
}
} // namespace

double orientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double determinant = left - right;
    if (std::abs(determinant) >= orientation_bound * (std::abs(left) + std::abs(right)))
        return determinant;
    noted step;
    const double unrounded = step.minus(step.times(step.minus(ax, cx), step.minus(by, cy)),
                                        step.times(step.minus(ay, cy), step.minus(bx, cx)));
    if (step.exact)
        return unrounded;
    const expansion acx = difference(ax, cx), bcy = difference(by, cy);
    const expansion acy = difference(ay, cy), bcx = difference(bx, cx);
    return sign_of(add(multiplied(acx, bcy), negated(multiplied(acy, bcx))));
}

double in_circle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
    const double determinant =
        alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::abs(bdxcdy) + std::abs(cdxbdy)) * alift +
                             (std::abs(cdxady) + std::abs(adxcdy)) * blift +
                             (std::abs(adxbdy) + std::abs(bdxady)) * clift;
    if (std::abs(determinant) > in_circle_bound * permanent)
        return determinant;
    noted step;
    const double sx = step.minus(ax, dx), sy = step.minus(ay, dy), tx = step.minus(bx, dx),
                 ty = step.minus(by, dy), ux = step.minus(cx, dx), uy = step.minus(cy, dy);
    const auto lifted = [&](double x, double y) { return step.plus(step.times(x, x), step.times(y, y)); };
    const auto crossed = [&](double x1, double y2, double x2, double y1)
    { return step.minus(step.times(x1, y2), step.times(x2, y1)); };
    const double unrounded = step.plus(step.plus(step.times(lifted(sx, sy), crossed(tx, uy, ux, ty)),
                                                 step.times(lifted(tx, ty), crossed(ux, sy, sx, uy))),
                                       step.times(lifted(ux, uy), crossed(sx, ty, tx, sy)));
    if (step.exact)
        return unrounded;
    const expansion eax = difference(ax, dx), eay = difference(ay, dy), ebx = difference(bx, dx),
                    eby = difference(by, dy), ecx = difference(cx, dx), ecy = difference(cy, dy);
    const auto lift = [](const expansion& x, const expansion& y)
    { return add(multiplied(x, x), multiplied(y, y)); };
    const auto cross = [](const expansion& x1, const expansion& y2, const expansion& x2, const expansion& y1)
    { return add(multiplied(x1, y2), negated(multiplied(x2, y1))); };
    const expansion exact = add(add(multiplied(lift(eax, eay), cross(ebx, ecy, ecx, eby)),
                                    multiplied(lift(ebx, eby), cross(ecx, eay, eax, ecy))),
                                multiplied(lift(ecx, ecy), cross(eax, eby, ebx, eay)));
    return sign_of(exact);
}
} // namespace Vek::geo2
