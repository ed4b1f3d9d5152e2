/*
 * Checks the run-time class records that the DECLARE and IMPLEMENT macros attach to classes
 * derived from CObject. A small hierarchy, an abstract shape with two concrete children, is
 * queried for its names, walked upwards by IsKindOf, and used to create objects from a record
 * alone. Each macro level adds to the one below: no macro leaves the parent's record, the dynamic
 * form gives a record, and the dyncreate form also lets that record make objects.
 */
#include "platform/mfc/CObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
class CPlain : public CObject
{
};

class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
public:
    virtual int Corners() const = 0;
};

class CSquare : public CShape
{
    DECLARE_DYNCREATE(CSquare)
public:
    int Corners() const override { return 4; }
};

class CCircle : public CShape
{
    DECLARE_DYNAMIC(CCircle)
public:
    int Corners() const override { return 0; }
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CSquare, CShape)
IMPLEMENT_DYNAMIC(CCircle, CShape)

TEST(CObject, ClassNamesAreReadableAtRunTime)
{
    const CSquare square;
    const CPlain plain;
    const CObject& asObject = square;
    EXPECT_STREQ(asObject.GetRuntimeClass()->m_lpszClassName, "CSquare");
    EXPECT_STREQ(asObject.GetRuntimeClass()->m_pBaseClass->m_lpszClassName, "CShape");
    // CPlain uses no macro, so the virtual call ends in CObject and names the root class.
    EXPECT_STREQ(plain.GetRuntimeClass()->m_lpszClassName, "CObject");
    EXPECT_EQ(RUNTIME_CLASS(CSquare)->m_nObjectSize, static_cast<int>(sizeof(CSquare)));
}

TEST(CObject, IsKindOfFollowsTheBaseChain)
{
    const CSquare square;
    const CCircle circle;
    struct Row
    {
        const char* label;
        const CObject& object;
        const CRuntimeClass* cls;
        BOOL want;
    } rows[] = {
        {"own class", square, RUNTIME_CLASS(CSquare), TRUE},
        {"direct base", square, RUNTIME_CLASS(CShape), TRUE},
        {"root", circle, RUNTIME_CLASS(CObject), TRUE},
        {"other sibling class", circle, RUNTIME_CLASS(CSquare), FALSE},
        {"sibling class", square, RUNTIME_CLASS(CCircle), FALSE},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.object.IsKindOf(r.cls), r.want) << r.label;
}

TEST(CObject, OnlyDynCreateClassesCanBeCreatedByRecord)
{
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CSquare)->CreateObject());
    ASSERT_NE(created, nullptr);
    // The static_cast below does no check of its own, so the test stops here if the object is of
    // another class.
    ASSERT_TRUE(created->IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_EQ(static_cast<CShape*>(created.get())->Corners(), 4);
    // A class with only the dynamic form gives null here, even a concrete one such as CCircle.
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
}
} // namespace
