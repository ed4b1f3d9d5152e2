// A CPtrList or CObList whose elements are read and written as pointers of one type.
#pragma once

#include "platform/mfc/Position.h"
#include "platform/win32/WinTypes.h"

// Puts a typed face on an untyped pointer list: elements go in as TYPE and convert implicitly to
// what BASE_CLASS stores, and they come out through the cast in Typed. It adds no data of its own;
// storage and positions are left to the base.
template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

    TYPE GetHead() const { return Typed(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return Typed(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return Typed(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return Typed(BASE_CLASS::RemoveTail()); }
    // The caller's position goes to the base by reference, so what the base writes to it reaches
    // the caller.
    TYPE GetNext(POSITION& position) const { return Typed(BASE_CLASS::GetNext(position)); }
    TYPE GetPrev(POSITION& position) const { return Typed(BASE_CLASS::GetPrev(position)); }
    TYPE GetAt(POSITION position) const { return Typed(BASE_CLASS::GetAt(position)); }

    POSITION AddHead(TYPE element) { return BASE_CLASS::AddHead(element); }
    POSITION AddTail(TYPE element) { return BASE_CLASS::AddTail(element); }
    POSITION InsertBefore(POSITION position, TYPE element)
    {
        return BASE_CLASS::InsertBefore(position, element);
    }
    POSITION InsertAfter(POSITION position, TYPE element)
    {
        return BASE_CLASS::InsertAfter(position, element);
    }
    void SetAt(POSITION position, TYPE element) { BASE_CLASS::SetAt(position, element); }
    POSITION Find(TYPE value, POSITION startAfter = nullptr) const
    {
        return BASE_CLASS::Find(value, startAfter);
    }

private:
    // STORED is deduced from the base's return type. The static_cast checks nothing at run time,
    // so an element added through the base class must really be a TYPE.
    template <class STORED> static TYPE Typed(STORED element) { return static_cast<TYPE>(element); }
};
