// The general affine transform, one 4x4 matrix on row vectors; the Helmert family, the tangent plane and
// the geographic chains are built from it.
#pragma once

#include "geo2/operations/affine/affine_matrix.h"
#include "geo2/operations/transforms/transform.h"

namespace Vek::geo2
{
class affine : public transform
{
public:
    affine() : matrix(identity_matrix()) {}
    explicit affine(const matrix4& m) : matrix(m) {}

    point3 apply(const point3& input) const override { return apply_matrix(matrix, input); }
    std::unique_ptr<transform> clone() const override { return std::make_unique<affine>(*this); }
    // Throws geo_error for a singular rotation-scale part.
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<affine>(inverse_matrix(matrix));
    }
    int32_t method_code() const override { return 9624; }
    std::string method_name() const override { return "Affine Parametric"; }
    uint32_t tag() const override { return make_tag("affp"); }

    matrix4 matrix;
};

// Runs b first, then a: the matrix b a.
inline affine compose(const affine& a, const affine& b)
{
    return affine(multiply(b.matrix, a.matrix));
}
} // namespace Vek::geo2
