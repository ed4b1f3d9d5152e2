#include "database/lists/ObjDef.h"

#include "database/DefinitionTypeCatalogue.h"
#include "database/lists/DefinitionListOps.h"

CString GetObjDefName(const sObjDef* record)
{
    return record ? Vek::database::FieldText(record->name, sizeof record->name) : CString();
}

CString GetObjDefNameOr(const sObjDef* record, const char* fallback)
{
    return record ? GetObjDefName(record) : CString(fallback);
}

CString GetObjectReferenceName(int reference, const sObjDef* object)
{
    if (!object)
        return "???";
    if (reference == 0 || reference == object->objectId)
        return GetObjDefName(object);
    if (reference >= 1)
    {
        CString text;
        text.Format("Vessel Object %d", reference);
        return text;
    }
    return GetVesselObjectChoiceName(reference);
}
