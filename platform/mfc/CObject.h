// The root of the MFC-style classes: run-time class information and the virtual hooks every class carries.
#pragma once

#include "platform/mfc/CRuntimeClass.h"

class CArchive;

// A derived class that uses the macros below has one static record linked to its base's record,
// and its GetRuntimeClass override returns that record. IsKindOf therefore starts from the
// object's real class, even when called through a CObject pointer.
class CObject
{
public:
    static const CRuntimeClass classCObject;

    // Virtual, so deleting a derived object through a CObject pointer runs the derived destructor.
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& archive);
    virtual void AssertValid() const {}

    BOOL IsKindOf(const CRuntimeClass* cls) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Token pasting builds the member name, so RUNTIME_CLASS(CObList) becomes &CObList::classCObList;
// cls must be a plain class name without a namespace prefix.
#define RUNTIME_CLASS(cls) (&cls::class##cls)

// In the class body; IMPLEMENT_DYNAMIC in one source file names the base class.
#define DECLARE_DYNAMIC(cls)                                                                                 \
public:                                                                                                      \
    static const CRuntimeClass class##cls;                                                                   \
    const CRuntimeClass* GetRuntimeClass() const override;

// As DECLARE_DYNAMIC, and RUNTIME_CLASS(cls)->CreateObject() builds a default-constructed object.
#define DECLARE_DYNCREATE(cls)                                                                               \
    DECLARE_DYNAMIC(cls)                                                                                     \
    static CObject* CreateObject();

// constinit has the record filled in before any code runs, so static constructors in other source
// files can already use it. The base needs a record of its own, since its address is stored here.
#define IMPLEMENT_RUNTIMECLASS_(cls, base, factory)                                                          \
    constinit const CRuntimeClass cls::class##cls = {#cls, sizeof(cls), 0xFFFF, factory,                     \
                                                     RUNTIME_CLASS(base)};                                   \
    const CRuntimeClass* cls::GetRuntimeClass() const                                                        \
    {                                                                                                        \
        return RUNTIME_CLASS(cls);                                                                           \
    }

// The null factory makes CRuntimeClass::CreateObject return null for such a class.
#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_(cls, base, nullptr)

// The class needs a default constructor that its own members can call. The object comes from new,
// so whoever asked for it has to delete it.
#define IMPLEMENT_DYNCREATE(cls, base)                                                                       \
    CObject* cls::CreateObject()                                                                             \
    {                                                                                                        \
        return new cls;                                                                                      \
    }                                                                                                        \
    IMPLEMENT_RUNTIMECLASS_(cls, base, cls::CreateObject)
