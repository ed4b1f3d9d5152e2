/*
 * Checks rotation matrices, attitude angles, skew offsets and lever arms against known matrices,
 * against each other and against numerical derivatives. The matrix classes work in place and many
 * setters return the object, so calls can be chained or passed straight to a comparison. Four
 * angle conventions, types 0 to 3, run through the tests: the same three angles give different
 * matrices under different types, so a type has to travel with its angles. Since different angle
 * triples can describe one attitude, several tests rebuild a matrix and compare that instead of
 * the angles. The trailing flag of the angle calls selects radians when true and degrees when
 * false.
 */
#include "navmath/AttitudeAngles.h"
#include "navmath/CAttMat3D.h"
#include "navmath/CRotMat3D.h"
#include "navmath/CSkewMat3D.h"
#include "navmath/NavConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Takes the nine wanted values row by row, so k = 5 is row 1, column 2. A tolerance of 0 demands
// equality.
void ExpectMatrixNear(const CRotMat3D& got, const double want[9], double tolerance, const std::string& label)
{
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(got.m[k / 3][k % 3], want[k], tolerance) << label << " element " << k;
}

// Passes the address of the first element as an array of nine, which relies on m holding its rows
// one after another without gaps.
void ExpectSame(const CRotMat3D& a, const CRotMat3D& b, double tolerance, const std::string& label)
{
    ExpectMatrixNear(a, &b.m[0][0], tolerance, label);
}

// SetAxisRotation turns the frame, not the vector: with z and 90 degrees the x axis comes out as
// (0, -1, 0). A negative axis number reverses the sense, which equals the active form. An axis
// outside 1 to 3 gives the identity, but its derivative gives the zero matrix.
TEST(CRotMat3D, AxisRotations)
{
    CRotMat3D m;
    m.SetAxisRotation(3, 90, false);
    const double z90[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    ExpectMatrixNear(m, z90, 1e-15, "frame rotation z 90");
    sPoint3D p{1, 0, 0};
    m.Apply(p);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, -1, 1e-15);

    CRotMat3D negative, active;
    negative.SetAxisRotation(-3, 90, false);
    active.SetAxisRotationActive(3, 90, false);
    EXPECT_TRUE(negative.Equals(active));

    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ExpectMatrixNear(m.SetAxisRotation(4, 30, false), identity, 0, "axis 4");
    ExpectMatrixNear(m.SetAxisRotation(1, 0, false), identity, 0, "angle 0");
    const double zero[9] = {};
    ExpectMatrixNear(m.AxisRotationDerivative(4, 30, false), zero, 0, "derivative axis 4");
}

// Compares each derivative with (f(theta + h) - f(theta - h)) / 2h. With h = 1e-6 the formula
// error is near 1e-13, but rounding divided by h reaches about 1e-10, so 1e-9 is as tight as is
// practical. Angles are radians here, because a derivative per degree would differ by a factor.
TEST(CRotMat3D, DerivativesMatchCentralDifferences)
{
    const double theta = 0.7, h = 1e-6;
    for (int axis : {1, 2, 3, -1, -2, -3})
        for (bool active : {false, true})
        {
            CRotMat3D plus, minus, d;
            if (active)
            {
                plus.SetAxisRotationActive(axis, theta + h, true);
                minus.SetAxisRotationActive(axis, theta - h, true);
                d.AxisRotationActiveDerivative(axis, theta, true);
            }
            else
            {
                plus.SetAxisRotation(axis, theta + h, true);
                minus.SetAxisRotation(axis, theta - h, true);
                d.AxisRotationDerivative(axis, theta, true);
            }
            for (int k = 0; k < 9; ++k)
                EXPECT_NEAR(d.m[k / 3][k % 3], (plus.m[k / 3][k % 3] - minus.m[k / 3][k % 3]) / (2 * h), 1e-9)
                    << "axis " << axis << (active ? " active" : " frame") << " element " << k;
        }
}

TEST(CRotMat3D, ProductsTransposesAndEcef)
{
    CAttMat3D start(10, -20, 200, 0, false);
    // Copies only the matrix part before the products below change start in place.
    const CRotMat3D original = start;
    CRotMat3D p;
    p.SetAxisRotation(2, 33, false);
    // The transpose of a rotation is its inverse, so multiplying by p and then by its transpose on
    // the same side restores the start.
    start.PostMultiply(p).PostMultiplyTransposed(p);
    EXPECT_TRUE(start.Equals(original));
    start.PreMultiply(p).PreMultiplyTransposed(p);
    EXPECT_TRUE(start.Equals(original));

    CRotMat3D ab, a, b;
    a.SetAxisRotation(1, 20, false);
    b.SetAxisRotation(3, 50, false);
    // Fixes the order of factors: Multiply(a, b) equals a followed by PostMultiply(b), that is a *
    // b and not b * a.
    ab.Multiply(a, b);
    CRotMat3D c = a;
    c.PostMultiply(b);
    EXPECT_TRUE(ab.Equals(c));
    CRotMat3D t;
    t.SetTransposeOf(ab).Transpose();
    EXPECT_TRUE(t.Equals(ab));
    const double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The array is read by rows and stored by columns: values[3] = 4 lands in m[0][1] and
    // values[2] = 3 in m[2][0].
    t.SetTransposeOfArray(values);
    EXPECT_EQ(t.m[0][1], 4);
    EXPECT_EQ(t.m[2][0], 3);
    // Assigning a matrix to itself has to leave it intact.
    t.Assign(t);
    EXPECT_EQ(t.m[2][0], 3);
    EXPECT_EQ(t.Scale(2).m[1][1], 10);
    const double swap[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    ExpectMatrixNear(t.SetEnuNedSwap(), swap, 0, "enu-ned");

    CRotMat3D exact, near;
    exact.SetIdentity();
    near.SetIdentity();
    // Equals works per element with an absolute limit of 1e-12 that still counts as equal; 1.1e-12
    // does not.
    near.m[1][2] = 1e-12;
    EXPECT_TRUE(exact.Equals(near));
    near.m[1][2] = 1.1e-12;
    EXPECT_FALSE(exact.Equals(near));

    CRotMat3D enu;
    // At latitude and longitude 0 the Earth-fixed x axis points up and the y axis east, so x ends
    // in z and y in x.
    enu.SetEcefToEnu(0, 0, false);
    sPoint3D x{1, 0, 0}, y{0, 1, 0};
    enu.Apply(x);
    enu.Apply(y);
    EXPECT_NEAR(x.z, 1, 1e-15);
    EXPECT_NEAR(y.x, 1, 1e-15);

    CRotMat3D local, turned;
    local.SetEcefToLocal(52, 4, 0, false);
    enu.SetEcefToEnu(52, 4, false);
    EXPECT_TRUE(local.Equals(enu));
    // The third angle is an active turn about z applied after the conversion to east-north-up,
    // which is why the check multiplies by gamma from the left.
    turned.SetEcefToLocal(52, 4, 1.5, false);
    CRotMat3D gamma;
    gamma.SetAxisRotationActive(3, 1.5, false);
    enu.PreMultiply(gamma);
    EXPECT_TRUE(turned.Equals(enu));
}

// The closed formulas have to match the products of single rotations for each type. The transposed
// closed form is compared with tolerance 0, so it has to produce the very same numbers as
// transposing afterwards.
TEST(CAttMat3D, ConventionsProductsAndDerivatives)
{
    const double r = 12.5, p = -7.25, h = 301.0;
    for (int type = 0; type < 4; ++type)
    {
        const std::string label = "type " + std::to_string(type);
        CRotMat3D closed, products, transposed, transposedProducts;
        closed.SetFromAngles(r, p, h, type, false);
        products.SetFromAnglesByProducts(r, p, h, type, false);
        transposed.SetFromAnglesTransposed(r, p, h, type, false);
        transposedProducts.SetFromAnglesTransposedByProducts(r, p, h, type, false);
        ExpectSame(closed, products, 1e-15, label + " products");
        CRotMat3D t = closed;
        t.Transpose();
        ExpectSame(transposed, t, 0, label + " transposed");
        ExpectSame(transposedProducts, t, 1e-15, label + " transposed products");

        const double step = 1e-6;
        for (int selector = 1; selector <= 3; ++selector)
        {
            double plus[3] = {r * NAV_RAD_PER_DEG, p * NAV_RAD_PER_DEG, h * NAV_RAD_PER_DEG};
            double minus[3] = {plus[0], plus[1], plus[2]};
            // Selectors do not follow the argument order: 1 stands for the second angle, 2 for the
            // first and 3 for the third.
            const int index = selector == 1 ? 1 : selector == 2 ? 0 : 2;
            plus[index] += step;
            minus[index] -= step;
            CRotMat3D a, b, d, dt;
            a.SetFromAngles(plus[0], plus[1], plus[2], type, true);
            b.SetFromAngles(minus[0], minus[1], minus[2], type, true);
            // The derivative is per radian even though the angles are passed in degrees, so the
            // numerical step is taken in radians.
            d.AnglesDerivative(selector, r, p, h, type, false);
            dt.AnglesTransposedDerivative(selector, r, p, h, type, false);
            for (int k = 0; k < 9; ++k)
            {
                const double numeric = (a.m[k / 3][k % 3] - b.m[k / 3][k % 3]) / (2 * step);
                EXPECT_NEAR(d.m[k / 3][k % 3], numeric, 1e-9) << label << " selector " << selector;
                // Row and column are swapped on the left because the transposed derivative is
                // checked against the untransposed difference.
                EXPECT_NEAR(dt.m[k % 3][k / 3], numeric, 1e-9)
                    << label << " transposed selector " << selector;
            }
        }
    }

    CRotMat3D untouched;
    // Zeros make it visible if either rejected call writes anything, even an identity.
    untouched.SetZero();
    untouched.SetFromAngles(1, 2, 3, 4, false);
    untouched.AnglesDerivative(4, 1, 2, 3, 0, false);
    const double zero[9] = {};
    ExpectMatrixNear(untouched, zero, 0, "type 4 and selector 4 leave the matrix");
}

TEST(CAttMat3D, RotatesVesselVectorsIntoTheLevelFrame)
{
    CAttMat3D m;
    double x = 0, y = 1, z = 0;
    // With heading 90 the forward axis y turns to east, which is x.
    m.RotateByAngles(x, y, z, 0, 0, 90, 0, false);
    EXPECT_NEAR(x, 1, 1e-15);
    EXPECT_NEAR(y, 0, 1e-15);

    // Roll positive starboard down: the starboard axis dips; pitch positive bow up.
    sPoint3D starboard{1, 0, 0}, forward{0, 1, 0};
    m.RotateByAngles(starboard, 10, 0, 0, 0, false);
    m.RotateByAngles(forward, 0, 10, 0, 0, false);
    EXPECT_LT(starboard.z, 0);
    EXPECT_GT(forward.z, 0);

    sPoint3D v{0.3, -2, 5};
    const sPoint3D original = v;
    m.RotateByAngles(v, 3, 40, 123, 2, false);
    m.RotateByAnglesInverse(v, 3, 40, 123, 2, false);
    EXPECT_NEAR(v.x, original.x, 1e-14);
    EXPECT_NEAR(v.y, original.y, 1e-14);
    EXPECT_NEAR(v.z, original.z, 1e-14);
    CRotMat3D expected;
    expected.SetFromAnglesTransposed(3, 40, 123, 2, false);
    // The object keeps the matrix of its work: after the two calls it holds the transposed one for
    // the same angles.
    EXPECT_TRUE(m.Equals(expected));
}

// An attitude has two angle triples. Without references the one whose middle angle lies within 90
// degrees is returned, and the rows respect that: pitch for types 0 and 2, roll for types 1 and 3.
// So roll 170 with pitch 10 comes back unchanged.
TEST(CAttMat3D, RecoversAnglesWithHintsAndReferences)
{
    struct Row
    {
        const char* label;
        int type;
        double r, p, h;
    } rows[] = {
        {"type 0", 0, -30, 45, 10},
        {"type 1", 1, 60, -170, 359},
        {"type 2", 2, 120, -80, 181},
        {"type 3", 3, -88, 135, 0.5},
        {"type 0 roll beyond 90", 0, 170, 10, 20},
    };
    for (const auto& row : rows)
    {
        const CAttMat3D m(row.r, row.p, row.h, row.type, false);
        double r = 0, p = 0, h = 0;
        ASSERT_TRUE(m.GetAngles(r, p, h, row.type, false));
        EXPECT_NEAR(r, row.r, 1e-11) << row.label;
        EXPECT_NEAR(p, row.p, 1e-11) << row.label;
        EXPECT_NEAR(h, row.h, 1e-11) << row.label;

        CRotMat3D t = m;
        t.Transpose();
        ASSERT_TRUE(t.GetAnglesTransposed(r, p, h, row.type, false));
        EXPECT_NEAR(r, row.r, 1e-11) << row.label << " transposed";
    }

    // Roll 170 with a reference roll of -170 stays: the alternative (-10, 170, 200) lies farther.
    const CAttMat3D m(170, 10, 20, 0, false);
    double r = 0, p = 0, h = 0;
    // The distance is measured around the circle: from -170 to 170 is 20 degrees, while the
    // alternative roll of -10 is 160 away. Null pointers leave the other two angles out of the
    // choice.
    const double refRoll = -170;
    m.GetAngles(r, p, h, &refRoll, nullptr, nullptr, 0, false);
    EXPECT_NEAR(r, 170, 1e-11);
    // A reference roll of -10 picks the alternative triple.
    const double refNear = -12;
    // Now -10 is 2 degrees away and 170 is 178 away, so all three angles switch together: roll
    // less 180, 180 minus pitch, heading plus 180.
    m.GetAngles(r, p, h, &refNear, nullptr, nullptr, 0, false);
    EXPECT_NEAR(r, -10, 1e-11);
    EXPECT_NEAR(p, 170, 1e-11);
    EXPECT_NEAR(h, 200, 1e-11);
    const CAttMat3D same(r, p, h, 0, false);
    EXPECT_TRUE(same.Equals(m));

    double bad = 7;
    // An unknown type returns false and has to leave the arguments as they were.
    EXPECT_FALSE(m.GetAngles(bad, bad, bad, 4, false));
    EXPECT_EQ(bad, 7);
}

// At a middle angle of 90 the first and third rotations act about the same line, so the matrix
// fixes only their combination. The heading passed in is kept, and the first angle takes up the
// rest.
TEST(CAttMat3D, GimbalLockKeepsTheHeadingHint)
{
    struct Row
    {
        const char* label;
        int type;
        double r, p, h;
        int middleIndex;
        double middle;
    } rows[] = {
        {"type 0 pitch +90", 0, 25, 90, 40, 1, 90},     {"type 0 pitch -90", 0, 25, -90, 40, 1, -90},
        {"type 1 roll -90", 1, -90, 33, 70, 0, -90},    {"type 1 roll +90", 1, 90, 33, 70, 0, 90},
        {"type 2 pitch -90", 2, -15, -90, 300, 1, -90}, {"type 3 roll 90", 3, 90, -60, 5, 0, 90},
    };
    for (const auto& row : rows)
    {
        const CAttMat3D m(row.r, row.p, row.h, row.type, false);
        // The 123 is the heading hint and differs from the row headings, so finding it unchanged
        // shows it was kept and not computed.
        double a[3] = {0, 0, 123.0};
        m.GetAngles(a[0], a[1], a[2], row.type, false);
        EXPECT_EQ(a[row.middleIndex], row.middle) << row.label;
        EXPECT_EQ(a[2], 123.0) << row.label;
        // The first angle can no longer equal the row's value, so only the rebuilt matrix can
        // confirm the result.
        const CAttMat3D rebuilt(a[0], a[1], a[2], row.type, false);
        EXPECT_TRUE(rebuilt.Equals(m)) << row.label;
    }

    // Half a degree from the lock the angles are still recovered exactly.
    const CAttMat3D nearLock(25, 89.5, 40, 0, false);
    double r = 0, p = 0, h = 0;
    nearLock.GetAngles(r, p, h, 0, false);
    // The incoming heading is 0, so getting 40 shows that the hint is not used here. The cosine of
    // 89.5 is about 0.009 and magnifies rounding in roll and heading, hence their looser
    // tolerances.
    EXPECT_NEAR(r, 25, 1e-9);
    EXPECT_NEAR(p, 89.5, 1e-12);
    EXPECT_NEAR(h, 40, 1e-9);

    double tilt = 0, azimuth = 0;
    // The azimuth points to the raised side: bow up gives 0, and starboard down gives 270, which
    // is port.
    CAttMat3D(0, 30, 0, 0, false).GetTilt(tilt, azimuth, false);
    EXPECT_NEAR(tilt, 30, 1e-12);
    EXPECT_NEAR(azimuth, 0, 1e-12);
    CAttMat3D(20, 0, 0, 0, false).GetTilt(tilt, azimuth, false);
    EXPECT_NEAR(tilt, 20, 1e-12);
    EXPECT_NEAR(azimuth, 270, 1e-12);
}

TEST(AttitudeAngles, ConversionsAndAlternatives)
{
    double r = 370, p = -200, h = 1000;
    // Equal types return the angles untouched, without even wrapping 370 or 1000 into range.
    EXPECT_TRUE(ConvertAngles(r, p, h, 1, 1, false));
    EXPECT_EQ(r, 370);
    EXPECT_EQ(p, -200);
    EXPECT_EQ(h, 1000);

    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
        {
            double a = 11, b = -23, c = 250;
            ASSERT_TRUE(ConvertAngles(a, b, c, from, to, false));
            EXPECT_TRUE(CAttMat3D(a, b, c, to, false).Equals(CAttMat3D(11, -23, 250, from, false)))
                << from << " -> " << to;
        }
    EXPECT_FALSE(ConvertAngles(r, p, h, 0, 5, false));

    double sr = 20, sp = 35, sh = 77;
    const CAttMat3D before(sr, sp, sh, 1, false);
    // The simple conversion keeps the heading and preserves only the third matrix row, the
    // vertical components. The other rows may differ, so they are not compared.
    ConvertAnglesSimple(sr, sp, sh, 1, 0, false);
    const CAttMat3D after(sr, sp, sh, 0, false);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(after.m[2][j], before.m[2][j], 1e-15);
    EXPECT_EQ(sh, 77);
    ConvertAnglesSimple(sr, sp, sh, 0, 1, false);
    EXPECT_NEAR(sr, 20, 1e-12);
    EXPECT_NEAR(sp, 35, 1e-12);

    // A pitch of 90 makes its cosine vanish, and the third row still has to survive the
    // conversion.
    double lr = 30, lp = 90, lh = 10;
    const CAttMat3D lockBefore(lr, lp, lh, 1, false);
    ConvertAnglesSimple(lr, lp, lh, 1, 0, false);
    const CAttMat3D lockAfter(lr, lp, lh, 0, false);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(lockAfter.m[2][j], lockBefore.m[2][j], 1e-15);

    double a = 0.4, b = -0.3, c = 5.9;
    const CAttMat3D start(a, b, c, 3, true);
    AlternativeAngles(a, b, c, 3);
    EXPECT_TRUE(CAttMat3D(a, b, c, 3, true).Equals(start));
    // The single-angle functions take the original values and have to agree with the triple just
    // changed in place.
    EXPECT_NEAR(AlternativeFirstAngle(0.4, 3), a, 1e-15);
    EXPECT_NEAR(AlternativeSecondAngle(-0.3, 3), b, 1e-15);
    EXPECT_NEAR(AlternativeThirdAngle(5.9), c, 1e-15);

    // The function answers with a sign or 0: 0.99995 is within its limit of 1, while 0.9998, which
    // is 2e-4 away, is not.
    EXPECT_EQ(NearUnit(0.99995), 1);
    EXPECT_EQ(NearUnit(-0.99995), -1);
    EXPECT_EQ(NearUnit(0.9998), 0);
    EXPECT_EQ(NearRightAngle(-NAV_HALF_PI + 5e-5), -1);
    EXPECT_EQ(WrapHalfTurn(190, false), -170);
    EXPECT_EQ(WrapAngleByIndex(3, -10, false), 350);
    double w1 = 190, w2 = -190, w3 = -10;
    // Roll and pitch wrap to half a turn either side of zero, heading to 0 up to 360.
    WrapAttitude(w1, w2, w3, false);
    EXPECT_EQ(w1, -170);
    EXPECT_EQ(w2, 170);
    EXPECT_EQ(w3, 350);
}

// The horizontal offset is length times ratio along a bearing: 10 * 0.5 at 90 gives (5, 0).
// GetParams works the angle out from the offset again, so it is compared with a tolerance while
// length and ratio are exact.
TEST(CSkewMat3D, OffsetsAndParameters)
{
    CSkewMat3D skew(10, 0.5, 90, false);
    EXPECT_NEAR(skew.Offset().x, 5, 1e-14);
    EXPECT_NEAR(skew.Offset().y, 0, 1e-14);
    double a = 0, b = 0, c = 0;
    skew.GetParams(a, b, c, false);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 0.5);
    EXPECT_NEAR(c, 90, 1e-13);

    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double offset[3] = {3, 4, 0};
    // The ratio is derived as offset size over length, 5 / 5 = 1, and the angle as the bearing of
    // (3, 4).
    skew.SetFromParts(identity, offset, 5.0);
    skew.GetParams(a, b, c, true);
    EXPECT_DOUBLE_EQ(b, 1);
    EXPECT_NEAR(c, std::atan2(3, 4), 1e-15);
    // Length 0 would divide by zero, so ratio and angle are both reported as 0.
    skew.SetLength(0.0);
    skew.GetParams(a, b, c, true);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);

    sPoint3D p{1, 2, 3};
    // The reversed offset is (0, -10), taking y from 2 to -8. SubtractOffset then removes that
    // stored offset and brings y back to 2.
    skew.SetReverseAndApply(p, 10, 1, 0, false);
    EXPECT_NEAR(p.x, 1, 1e-14);
    EXPECT_NEAR(p.y, -8, 1e-14);
    skew.SubtractOffset(p);
    EXPECT_NEAR(p.y, 2, 1e-14);
    double x = 0, y = 0, z = 0;
    skew.SetAndApply(x, y, z, 2, 3, 30, false);
    EXPECT_NEAR(x, 3, 1e-14);
    EXPECT_NEAR(y, 6 * std::cos(30 * NAV_RAD_PER_DEG), 1e-14);
}

TEST(LeverArmTransforms, RotateAndOffsetTheLeverArm)
{
    sPoint3D out;
    LeverArmToLevel(out, {100, 200, 0}, {0, 1, 0}, 0, 0, 90, 0, false);
    EXPECT_NEAR(out.x, 101, 1e-13);
    EXPECT_NEAR(out.y, 200, 1e-13);
    EXPECT_NEAR(out.z, 0, 1e-13);

    sPoint3D reference{100, 200, 0};
    // The reference is both input and output: it moves by 6 in x and 2 in z, and the lever arm is
    // then added to the moved point. With zero attitude angles the arm stays unrotated and adds 1
    // to y.
    SkewOffsetAndLeverArm(out, reference, {0, 1, 0}, 1, 4, 0.5, 2.5, 2, 90, 0, 0, 0, 0, false);
    EXPECT_NEAR(reference.x, 106, 1e-13);
    EXPECT_NEAR(reference.y, 200, 1e-13);
    EXPECT_NEAR(reference.z, 2, 1e-13);
    EXPECT_NEAR(out.x, 106, 1e-13);
    EXPECT_NEAR(out.y, 201, 1e-13);
}
} // namespace
