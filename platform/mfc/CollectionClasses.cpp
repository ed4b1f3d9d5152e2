// Run-time class records of the named MFC-style collections.
#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CDWordArray.h"
#include "platform/mfc/CMapPtrToPtr.h"
#include "platform/mfc/CObArray.h"
#include "platform/mfc/CObList.h"
#include "platform/mfc/CPtrArray.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CUIntArray.h"
#include "platform/mfc/CWordArray.h"

// Gives each named collection its run-time class record, in one place for them all. Each record
// names CObject as the base, so the CArray template from which classes such as CStringArray derive
// does not appear in it.
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
