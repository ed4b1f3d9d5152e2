// A list of records borrowed from an owning definition list: emptying or refilling it frees nothing.
#pragma once

#include "platform/mfc/CPtrList.h"

namespace Vek::database
{
// Not an owning list type, so a view cannot be handed to DeleteAll or to an operation that fills an
// owning list.
template <class T> class RecordView : public CPtrList
{
public:
    T* GetRecord(POSITION& at) { return static_cast<T*>(GetNext(at)); }
};
} // namespace Vek::database
